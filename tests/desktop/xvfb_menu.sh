#!/usr/bin/env bash
# The desktop game in a real X server (Xvfb) with its real renderer, played by mouse and keys
# through the menu: accept the privacy notice, Play into the selection through the loading
# screen, Escape to close the advert card there, Escape back to the menu through another
# loading screen, then Escape and Yes in the exit pop-up.
# Passes when every step showed in the game's log, the game ended by itself with status 0
# (no sanitizer report), and the stored settings hold the accepted notice.
# Usage: xvfb_menu.sh GAME WORK_DIR
set -euo pipefail
game=$1 work=$2
rm -rf "$work" && mkdir -p "$work"
source "$(dirname "$0")/xvfb_screen.sh"
start_xvfb 1280x720 "$work/xvfb.log"
trap 'kill -9 "$xvfb" 2>/dev/null || true' EXIT

log=$work/game.log settings=$work/settings.txt
# Under the sanitizers the graphics driver is loaded for the whole process (after the
# sanitizer's own runtime, which must come first), so that its leaks at exit still name its
# library and the suppression list can excuse them; SDL would otherwise unload it first.
preload=""
asan=$(ldd "$game" | grep -o '/[^ ]*libasan\.so[^ ]*' || true)
if [ -n "$asan" ]; then
  preload=$asan
  for lib in libGLX_mesa.so.0 dri/swrast_dri.so; do
    found=$(ls /usr/lib/*/"$lib" 2>/dev/null | head -1 || true)
    [ -n "$found" ] && preload="$preload:$found"
  done
fi
LD_PRELOAD=$preload SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$game" --log --settings "$settings" --frames 20000 >"$log" 2>&1 &
pid=$!
fail() {
  echo "xvfb_menu: $1" >&2
  echo "--- the game's log:" >&2
  tail -40 "$log" >&2
  kill "$pid" 2>/dev/null || true
  exit 1
}
# Waits until the log holds LINE at least N times.
wait_for() {
  local line=$1 n=${2:-1}
  for _ in $(seq 1 600); do
    (( $(grep -cxF -- "$line" "$log" || true) >= n )) && return 0
    kill -0 "$pid" 2>/dev/null || fail "the game ended before the log said \"$line\""
    sleep 0.1
  done
  fail "the log never said \"$line\" ($n times)"
}

win=$(timeout 60 xdotool search --sync --onlyvisible --name '^Little Loco$' | head -1) || fail "no window"
xdotool windowfocus --sync "$win" 2>/dev/null || true
# The game fits its window to the desktop (1152 x 648 on the 1280 x 720 screen), with its 3 : 2
# picture between bars. Points are the buttons' centres on the game's 1500 x 1000 layout, mapped
# into the window as it is.
geometry=$(xdotool getwindowgeometry "$win" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')
read -r ww wh <<<"$geometry"
[ -n "${ww:-}" ] && [ -n "${wh:-}" ] || fail "no window geometry"
click() {
  local x y
  read -r x y < <(awk -v w="$ww" -v h="$wh" -v x="$1" -v y="$2" 'BEGIN {
    s = w / 1500; if (h / 1000 < s) s = h / 1000
    printf "%d %d\n", (w - 1500 * s) / 2 + x * s, (h - 1000 * s) / 2 + y * s }')
  xdotool mousemove --window "$win" "$x" "$y" click 1
}
key() { xdotool key --window "$win" "$1"; }

wait_for "Not initialize"             # the first run: the notice is up, no adverts yet
sleep 0.5
click 610 670                         # the notice's accept button
wait_for "initialize"
sleep 0.5
click 750 480                         # Play
wait_for ".....................Loading The Desired Scene....................."
wait_for "0" 2                        # the selection reads "LevelPassed" and "PreviousLevel"
sleep 1
# The selection is the run's second counted scene start: the advert card is up over it (for
# 5 s). Escape closes the card and nothing else; the next one goes back.
key Escape
sleep 1
(( $(grep -cxF -- ".....................Loading The Desired Scene....................." "$log") == 1 )) ||
  fail "Escape over the advert card reached the selection under it"
key Escape                            # back to the menu through the loading screen
wait_for ".....................Loading The Desired Scene....................." 2
sleep 2                               # the fade into the menu
key Escape                            # the exit question
wait_for "Exit Button Pressed"
sleep 0.5
click 1020 645                        # Yes, the door
for _ in $(seq 1 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "the game did not quit after Yes"
set +e
wait "$pid"
status=$?
set -e
((status == 0)) || fail "the game ended with status $status"
grep -qx "PRIVACY=1" "$settings" || fail "the accepted notice was not stored"
grep -q "ERROR: \(Address\|Leak\)Sanitizer\|runtime error:" "$log" && fail "a sanitizer report"
echo "xvfb_menu: menu, selection and exit played through in a real window"
