#!/usr/bin/env bash
# The desktop game in a real X server on a 20 : 9 phone-shaped screen (2340 x 1080 by default),
# its window made as large as the screen: the picture reaches the window's side edges with no
# bars (nor bare screen). Xvfb keeps its screen in a file (-fbdir, XWD format); the side columns are read from it.
# Usage: xvfb_wide_screen.sh GAME WORK_DIR [WIDTHxHEIGHT]
set -euo pipefail
game=$1 work=$2 size=${3:-2340x1080}
w=${size%x*} h=${size#*x}
rm -rf "$work" && mkdir -p "$work/fb"

source "$(dirname "$0")/xvfb_screen.sh"
start_xvfb "$size" "$work/xvfb.log" -fbdir "$work/fb"
game_pid=""
# The game is asked to quit and given a few seconds before the X server goes; either is
# killed outright if it lingers, so the test never hangs on its way out.
stop() {
  local pid=$1
  kill "$pid" 2>/dev/null || return 0
  for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}
cleanup() {
  [ -n "$game_pid" ] && stop "$game_pid"
  stop "$xvfb"
}
trap cleanup EXIT

SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$game" --settings "$work/settings.txt" --frames 1500 >"$work/game.log" 2>&1 &
game_pid=$!
win=$(timeout 60 xdotool search --sync --onlyvisible --name '^Little Loco$' | head -1) || {
  echo "xvfb_wide_screen: no window" >&2; cat "$work/game.log" >&2; exit 1; }
# No window manager: the window is moved and sized by hand to cover the screen.
xdotool windowmove --sync "$win" 0 0 || true
xdotool windowsize --sync "$win" "$w" "$h" || true
sleep 4  # a few hundred frames at the new size

python3 - "$work/fb/Xvfb_screen0" "$w" "$h" <<'EOF'
import struct, sys
path, w, h = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
data = open(path, 'rb').read()
fields = struct.unpack('>25I', data[:100])
header, width, height, byte_order, bpp, stride, ncolors = fields[0], fields[4], fields[5], fields[7], fields[11], fields[12], fields[19]
assert bpp == 32, 'expected 32 bits a pixel, got %d' % bpp
pixels = header + ncolors * 12
def rgb(x, y):
    p = pixels + y * stride + x * 4
    b0, b1, b2, b3 = data[p:p + 4]
    return (b2, b1, b0) if byte_order == 0 else (b1, b2, b3)
bar = (0x2B, 0x2D, 0x42)
# A bar, or the bare X screen (black) where the window does not reach.
def is_bar(c): return all(abs(a - b) <= 2 for a, b in zip(c, bar)) or c == (0, 0, 0)
bad = []
for x in (0, 1, 2, w - 3, w - 2, w - 1):
    for y in range(0, h, 8):
        if is_bar(rgb(x, y)): bad.append((x, y))
# Something of the game is drawn at all: the middle is not black nor a bar.
middle = rgb(w // 2, h // 2)
if middle == (0, 0, 0) or is_bar(middle):
    print('xvfb_wide_screen: nothing drawn in the middle of the screen', middle); sys.exit(1)
if bad:
    print('xvfb_wide_screen: %d side pixels show a bar, first at %s' % (len(bad), bad[0])); sys.exit(1)
colours = len({rgb(x, y) for x in (0, w - 1) for y in range(0, h, 8)})
print('xvfb_wide_screen: %dx%d: art in every side pixel checked (%d colours at the edges)' % (w, h, colours))
EOF
