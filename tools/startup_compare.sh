#!/usr/bin/env bash
# Cold start and peak memory of the game's main menu beside a plain SDL program (plain-window)
# that opens the same window with the same renderer and presents one frame with the same
# pictures. Both run as whole processes under /usr/bin/time, interleaved, several times; the
# medians and their ratios are printed. Runs in a real X window on Xvfb (installed here when
# missing), 1280 x 720, with whatever OpenGL the machine has.
#
#   bash tools/startup_compare.sh [BUILD_DIR] [RUNS]     (defaults: build-rel, 9)
#
# Cold start: process start to its exit right after the first presented frame (--frames 1).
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

# One run: wall time in ms (from the shell's clock around the whole process) and peak RSS in KB.
measure() {
  local out="$1"
  shift
  local t0 t1
  t0=$(date +%s%N)
  /usr/bin/time -f "%M" -o "$work/time" "$@" >/dev/null 2>"$work/stderr" || {
    echo "startup_compare: failed: $*" >&2
    cat "$work/stderr" >&2
    exit 1
  }
  t1=$(date +%s%N)
  echo "$(((t1 - t0) / 1000)) $(tail -n 1 "$work/time")" >>"$out"
}

game_run() {
  rm -f "$work/settings.txt"
  measure "$1" "$game" --frames "$2" --settings "$work/settings.txt"
}
plain_run() { measure "$1" "$plain" "$art" --frames "$2" "${pictures[@]}"; }

# Warm the file cache and the drivers once, then interleave.
game_run "$work/warm" 1
plain_run "$work/warm" 1
for _ in $(seq "$runs"); do
  game_run "$work/game_start" 1
  plain_run "$work/plain_start" 1
done
for _ in $(seq "$runs"); do
  plain_run "$work/plain_mem" 180
  game_run "$work/game_mem" 180
done

median() { sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
gs=$(cut -d' ' -f1 "$work/game_start" | median)
ps=$(cut -d' ' -f1 "$work/plain_start" | median)
gm=$(cut -d' ' -f2 "$work/game_mem" | median)
pm=$(cut -d' ' -f2 "$work/plain_mem" | median)
"$plain" "$art" --frames 1 | head -n 1
echo "pictures in the first frame: ${#pictures[@]}; runs: $runs each, interleaved; medians"
awk -v g="$gs" -v p="$ps" 'BEGIN {r = g / p; printf "cold start to the first presented menu frame: game %.1f ms, plain SDL %.1f ms, ratio %.2f (goal <= 1.5): %s\n", g / 1000, p / 1000, r, r <= 1.5 ? "met" : "NOT MET"}'
awk -v g="$gm" -v p="$pm" 'BEGIN {r = g / p; printf "peak memory of the menu (3 s of frames):      game %.1f MB, plain SDL %.1f MB, ratio %.2f (goal <= 1.3): %s\n", g / 1024, p / 1024, r, r <= 1.3 ? "met" : "NOT MET"}'
