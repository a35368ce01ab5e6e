#!/usr/bin/env bash
# The X server dies under the running game: the game ends within seconds, saying so, instead of
# crashing or hanging on its way out.
# Usage: xvfb_display_lost.sh GAME WORK_DIR
set -euo pipefail
game=$1 work=$2
rm -rf "$work" && mkdir -p "$work"

source "$(dirname "$0")/xvfb_screen.sh"
start_xvfb 1280x720 "$work/xvfb.log"
game_pid=""
cleanup() {
  if [ -n "$game_pid" ]; then kill -9 "$game_pid" 2>/dev/null || true; fi
  kill -9 "$xvfb" 2>/dev/null || true
}
trap cleanup EXIT

SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
  "$game" --settings "$work/settings.txt" --frames 3000 >"$work/game.log" 2>&1 &
game_pid=$!
timeout 60 xdotool search --sync --onlyvisible --name '^Little Loco$' >/dev/null || {
  echo "xvfb_display_lost: no window" >&2; cat "$work/game.log" >&2; exit 1; }
sleep 1  # playing its menu
kill -9 "$xvfb"
wait "$xvfb" 2>/dev/null || true
for _ in $(seq 1 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$game_pid" 2>/dev/null; then
  echo "xvfb_display_lost: the game still runs 10 s after its display died" >&2; exit 1
fi
status=0; wait "$game_pid" || status=$?
game_pid=""
grep -q "the display went away" "$work/game.log" || {
  echo "xvfb_display_lost: the game ended (status $status) without saying why:" >&2; cat "$work/game.log" >&2; exit 1; }
[ "$status" = 1 ] || { echo "xvfb_display_lost: status $status, not 1" >&2; exit 1; }
echo "xvfb_display_lost: the game ended with status 1 once its display died"
