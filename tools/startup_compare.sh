#!/usr/bin/env bash
# Cold start, exit and peak memory of the game's main menu beside two yardsticks, plain SDL
# programs (tools/plain-window) that open the same window with the same renderer:
#   light:        draws one sprite, what any SDL game waits for before its first frame;
#   all-pictures: also decodes and draws every picture the menu's first frame uses.
# Each runs as a whole process, interleaved, several times; the medians and ratios are printed.
# Runs in a real X window on Xvfb (installed here when missing), 1280 x 720, with whatever OpenGL
# the machine has. The game starts with the privacy notice accepted, as every start after the first.
#
#   bash tools/startup_compare.sh [BUILD_DIR] [RUNS]     (defaults: build-rel, 9)
#
# First present: process start (the shell's clock) to the first presented frame (the program's
# clock, --timing). Exit: the last presented frame to the process's end. Both with --frames 1.
# Peak memory: the largest resident size over 3 seconds of frames (--frames 180), so what the
# menu loads after its first frame counts too.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build-rel}"
runs="${2:-9}"
game="$build/app/little-loco"
plain="$build/tools/plain-window"
art="$build/assets/art"
for f in "$game" "$plain"; do
  [ -x "$f" ] || { echo "startup_compare: $f is not built (cmake --build $build)" >&2; exit 1; }
done

need=()
command -v Xvfb >/dev/null || need+=(xvfb)
[ -x /usr/bin/time ] || need+=(time)
if ((${#need[@]})); then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${need[@]}" >/dev/null
fi

# A display of our own, ended however the script ends.
display=""
for n in $(seq 90 140); do
  [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || { display=":$n"; break; }
done
[ -n "$display" ] || { echo "startup_compare: no free X display number" >&2; exit 1; }
work="$(mktemp -d)"
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 50); do
  [ -e "/tmp/.X11-unix/X${display#:}" ] && break
  sleep 0.1
done
export DISPLAY="$display"

# The pictures the game loads before its first frame: those its first scene file names.
mapfile -t pictures < <(grep -o '"[a-z0-9_]*"' "$here/scenes/MainMenu.json" | tr -d '"' | sort -u |
  while read -r n; do [ -f "$art/$n.png" ] && echo "$n"; done)
sprite=menu_train  # the light yardstick's one sprite

# One run: first present and exit in us, peak RSS in KB, appended to the file $1.
measure() {
  local out="$1"
  shift
  local t0 t1
  t0=$(date +%s%N)
  /usr/bin/time -f "%M" -o "$work/time" "$@" --timing >"$work/stdout" 2>"$work/stderr" || {
    echo "startup_compare: failed: $*" >&2
    cat "$work/stderr" >&2
    exit 1
  }
  t1=$(date +%s%N)
  local first last
  first=$(sed -n 's/^first present: \([0-9]*\) us$/\1/p' "$work/stdout")
  last=$(sed -n 's/^last present: \([0-9]*\) us$/\1/p' "$work/stdout")
  [ -n "$first" ] && [ -n "$last" ] || { echo "startup_compare: no present times from $1" >&2; exit 1; }
  echo "$((first - t0 / 1000)) $((t1 / 1000 - last)) $(tail -n 1 "$work/time")" >>"$out"
}

game_run() {
  printf 'little-loco-settings 1\nPRIVACY=1\n' >"$work/settings.txt"
  measure "$1" "$game" --frames "$2" --settings "$work/settings.txt"
}
light_run() { measure "$1" "$plain" "$art" --frames "$2" "$sprite"; }
full_run() { measure "$1" "$plain" "$art" --frames "$2" "${pictures[@]}"; }

# Warm the file cache and the drivers once, then interleave.
game_run "$work/warm" 1
light_run "$work/warm" 1
full_run "$work/warm" 1
for _ in $(seq "$runs"); do
  game_run "$work/game_start" 1
  light_run "$work/light_start" 1
  full_run "$work/full_start" 1
done
for _ in $(seq "$runs"); do
  light_run "$work/light_mem" 180
  full_run "$work/full_mem" 180
  game_run "$work/game_mem" 180
done

median() { sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
col() { cut -d' ' -f"$2" "$work/$1" | median; }
libs() { ldd "$1" | grep -c '=>' || true; }
"$plain" "$art" --frames 1 | head -n 1
echo "pictures in the all-pictures yardstick: ${#pictures[@]}; runs: $runs each, interleaved; medians"
echo "shared libraries: game $(libs "$game"), plain SDL $(libs "$plain")"
printf '%-14s %18s %10s %12s\n' "" "first present" "exit" "peak memory"
for who in game light full; do
  name=$who
  [ "$who" = light ] && name="light plain"
  [ "$who" = full ] && name="all-pictures"
  awk -v n="$name" -v f="$(col ${who}_start 1)" -v e="$(col ${who}_start 2)" -v m="$(col ${who}_mem 3)" \
    'BEGIN {printf "%-14s %15.1f ms %7.1f ms %9.1f MB\n", n, f / 1000, e / 1000, m / 1024}'
done
awk -v g="$(col game_start 1)" -v l="$(col light_start 1)" -v p="$(col full_start 1)" 'BEGIN {
  printf "first present: game / light %.2f (goal <= 1.25): %s; game / all-pictures %.2f (goal <= 1.5): %s\n",
    g / l, g / l <= 1.25 ? "met" : "NOT MET", g / p, g / p <= 1.5 ? "met" : "NOT MET"}'
awk -v e="$(col game_start 2)" 'BEGIN {
  printf "exit after the last frame: game %.1f ms (goal <= 30): %s\n", e / 1000, e <= 30000 ? "met" : "NOT MET"}'
awk -v g="$(col game_mem 3)" -v l="$(col light_mem 3)" -v p="$(col full_mem 3)" 'BEGIN {
  printf "peak memory: game / light %.2f (goal <= 1.12): %s; game / all-pictures %.2f (goal <= 1.3): %s\n",
    g / l, g / l <= 1.12 ? "met" : "NOT MET", g / p, g / p <= 1.3 ? "met" : "NOT MET"}'
