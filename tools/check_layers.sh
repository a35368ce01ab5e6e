#!/usr/bin/env bash
# Checks the includes of the product code (platform/, game/, app/) and of tools/ against the
# rules of docs/architecture.md and prints each include that breaks one:
# - the layer order: a folder includes its own files and those of lower layers, never a folder
#   beside it or above it;
# - only the engine's drivers (the loop, pointer picking, the host, app/) include
#   platform/loop/engine.h; everything else, tools/ too, uses platform/loop/world.h;
# - product code includes nothing from tests/, bench/, tools/ or fuzz/;
# - SDL, Box2D and emscripten headers are included only by their backend files
#   (platform/**/sdl_*, box2d_*, web_*) and by app/;
# - inside game/, a screen's folder includes another's files only where the allow-list below
#   says so.
# Relative includes ("../loop/engine.h", "sibling.h") are resolved against the including file's
# folder first, as the compiler does. Exits 1 if any include breaks a rule.
# Usage: tools/check_layers.sh [repository root]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

roots=()
for d in platform game app tools; do [ -d "$d" ] && roots+=("$d"); done
[ ${#roots[@]} -eq 0 ] && { echo "layer check: no platform/, game/, app/ or tools/ here" >&2; exit 1; }
files=$(find "${roots[@]}" -type f \( -name '*.h' -o -name '*.cpp' \) | sort)
[ -z "$files" ] && { echo "layer check passed: no sources"; exit 0; }

# The first input is the list of files (to resolve relative includes), the second every include
# line as FILE:LINE:TEXT.
awk '
BEGIN {
  # Layer of each folder, lowest first. Keep in step with docs/architecture.md.
  layer["platform/base"] = 0; layer["platform/log"] = 0
  layer["platform/scene"] = 1
  layer["platform/input"] = 2; layer["platform/tween"] = 2
  layer["platform/loop"] = 3
  layer["platform/audio"] = 4; layer["platform/physics"] = 4
  layer["platform/render"] = 5
  layer["platform/pointer"] = 6; layer["platform/services"] = 6
  layer["platform/host"] = 7
  layer["game"] = 8
  layer["app"] = 9

  # The engine class is for the code that runs frames.
  drives["platform/loop"] = 1; drives["platform/pointer"] = 1; drives["platform/host"] = 1
  drives["app"] = 1

  # Cross-screen includes inside game/: FROM (a screen folder, or * for any) and the file or
  # folder (ending in /) it may include. A new one is a design decision: add it here with why.
  n = 0
  # The game state (progress, the chosen train) that every screen reads; it is no screen.
  allow[++n] = "* game/state/"
  # The shell around the scenes: the fader, adverts, the rate prompt and its parental gate.
  allow[++n] = "* game/flow/shell/"
  # The loading screen, which every scene goes through to the next.
  allow[++n] = "* game/flow/loading/loading_scene.h"
  # The menu banner flag (whether the menu has shown its banner this run).
  allow[++n] = "game/flow/loading game/flow/menu/main_scriot_main_menu.h"
  allow[++n] = "game/flow/selection game/flow/menu/main_scriot_main_menu.h"
  # The car body scene welds its seams with the welding scripts.
  allow[++n] = "game/assembly game/welding/"
}

function folder_of(p,   rest) {
  if (p ~ /^platform\/[^\/]+\//) { rest = substr(p, 10); return "platform/" substr(rest, 1, index(rest, "/") - 1) }
  if (p ~ /^(game|app|tools|tests|bench|fuzz)\//) return substr(p, 1, index(p, "/") - 1)
  return ""
}
# The screen folder of a file in game/: game/flow/<screen> or game/<folder>.
function screen_of(p,   parts, k) {
  k = split(p, parts, "/")
  if (parts[2] == "flow" && k > 3) return "game/flow/" parts[3]
  if (k > 2) return "game/" parts[2]
  return "game"
}
# Lexically resolves "." and ".." in a path.
function normal(p,   parts, k, i, out, m) {
  k = split(p, parts, "/"); m = 0
  for (i = 1; i <= k; i++) {
    if (parts[i] == "" || parts[i] == ".") continue
    if (parts[i] == ".." && m > 0 && out[m] != "..") { m--; continue }
    out[++m] = parts[i]
  }
  p = ""
  for (i = 1; i <= m; i++) p = p (i > 1 ? "/" : "") out[i]
  return p
}
function allowed(from, target,   i, a) {
  for (i = 1; i <= n; i++) {
    split(allow[i], a, " ")
    if (a[1] != "*" && a[1] != from) continue
    if (a[2] ~ /\/$/ ? index(target, a[2]) == 1 : target == a[2]) return 1
  }
  return 0
}
function fail(msg) { print msg > "/dev/stderr"; bad = 1 }

FNR == NR { known[$0] = 1; next }
{
  c1 = index($0, ":"); file = substr($0, 1, c1 - 1); rest = substr($0, c1 + 1)
  c2 = index(rest, ":"); line = substr(rest, 1, c2 - 1); text = substr(rest, c2 + 1)
  where = file ":" line
  from = folder_of(file)
  base = file; sub(/.*\//, "", base)
  dir = file; sub(/\/[^\/]*$/, "", dir)

  if (from != "tools" && !(from in layer)) {
    if (!(from in reported)) { fail(file ": folder " from " has no layer in tools/check_layers.sh"); reported[from] = 1 }
    next
  }

  if (match(text, /<[^>]+>/)) {
    # An outside header: SDL, Box2D and emscripten stay in their backends.
    if (from == "tools" || from == "app") next
    header = substr(text, RSTART + 1, RLENGTH - 2)
    lib = ""
    if (header ~ /^(SDL2\/)?SDL/) { lib = "SDL"; backend = "sdl_" }
    else if (header ~ /^box2d\//) { lib = "Box2D"; backend = "box2d_" }
    else if (header ~ /^emscripten/) { lib = "emscripten"; backend = "web_" }
    if (lib != "" && !(from ~ /^platform\// && index(base, backend) == 1))
      fail(where ": " from " includes <" header ">; " lib " headers belong in the " backend "* backend files and app/ only")
    next
  }
  if (!match(text, /"[^"]+"/)) next
  target = substr(text, RSTART + 1, RLENGTH - 2)
  if (target ~ /^\.\.?\// || ((dir "/" target) in known)) target = normal(dir "/" target)
  else target = normal(target)
  to = folder_of(target)

  if (target == "platform/loop/engine.h" && !(from in drives))
    fail(where ": " from " includes platform/loop/engine.h; only the engine'\''s drivers do (use platform/loop/world.h)")
  if (from == "tools") next

  if (to == "tests" || to == "bench" || to == "tools" || to == "fuzz") {
    fail(where ": " from " includes " target "; product code never includes " to "/")
    next
  }
  if (to == "" ) next
  if (to == from) {
    if (from == "game" && screen_of(file) != screen_of(target) && !allowed(screen_of(file), target))
      fail(where ": " screen_of(file) " includes " target " from another screen; not in the allow-list of tools/check_layers.sh")
    next
  }
  if (!(to in layer)) { fail(where ": includes " target ", in folder " to " that has no layer"); next }
  if (layer[to] >= layer[from])
    fail(where ": " from " includes " target " (" to " is " (layer[to] == layer[from] ? "beside it" : "above it") " in the layer order)")
}
END { exit bad }
' <(printf '%s\n' "$files") \
  <(grep -Hn -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]' $files || true) || {
  echo "layer check failed: see docs/architecture.md for the rules" >&2
  exit 1
}
echo "layer check passed: every include keeps the layer rules"
