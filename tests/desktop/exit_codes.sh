#!/usr/bin/env bash
# The desktop program's exit codes: 2 for a bad option and for no display without --frames, 1
# with the file named when a picture or a sound it ships is broken.
# Usage: exit_codes.sh PATH_TO_LITTLE_LOCO BUILT_ASSETS_DIR
set -u
exe=$1
assets=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

"$exe" --no-such-option >/dev/null 2>"$scratch/err"
status=$?
[ "$status" -eq 2 ] || { echo "bad option: exit $status, expected 2"; cat "$scratch/err"; exit 1; }
grep -q -- "--no-such-option" "$scratch/err" || { echo "bad option not named:"; cat "$scratch/err"; exit 1; }

"$exe" --frames >/dev/null 2>"$scratch/err"
status=$?
[ "$status" -eq 2 ] || { echo "missing value: exit $status, expected 2"; exit 1; }

# No display: SDL's drivers that show nothing are refused unless the run is capped.
for driver in dummy offscreen; do
  SDL_VIDEODRIVER=$driver timeout 20 "$exe" --settings "$scratch/settings.txt" >/dev/null 2>"$scratch/err"
  status=$?
  [ "$status" -eq 2 ] || { echo "no display ($driver): exit $status, expected 2"; cat "$scratch/err"; exit 1; }
  grep -q "no display was found" "$scratch/err" || { echo "no display ($driver) not said:"; cat "$scratch/err"; exit 1; }
  grep -q -- "--frames N" "$scratch/err" || { echo "no display ($driver): the way out not named:"; cat "$scratch/err"; exit 1; }
done

# A copy of the program beside a copy of its assets with one picture damaged: it looks next
# to itself first.
cp "$exe" "$scratch/little-loco"
cp -r "$assets" "$scratch/assets"
printf 'not a picture' >"$scratch/assets/art/title.png"
"$scratch/little-loco" --frames 5 --settings "$scratch/settings.txt" >/dev/null 2>"$scratch/err"
status=$?
[ "$status" -eq 1 ] || { echo "broken picture: exit $status, expected 1"; cat "$scratch/err"; exit 1; }
grep -q "title" "$scratch/err" || { echo "broken picture not named:"; cat "$scratch/err"; exit 1; }
cp "$assets/art/title.png" "$scratch/assets/art/title.png"

# A broken sound recipe: the sounds are made after the first frame, and the game still stops,
# naming it, both in a short run and in a long one (which ends at once, not after its frames).
printf '{"voices":[' >"$scratch/assets/sounds/whoosh.json"
for frames in 1 100000; do
  timeout 60 "$scratch/little-loco" --frames "$frames" --settings "$scratch/settings.txt" >/dev/null 2>"$scratch/err"
  status=$?
  [ "$status" -eq 1 ] || { echo "broken sound ($frames frames): exit $status, expected 1"; cat "$scratch/err"; exit 1; }
  grep -q "whoosh.json" "$scratch/err" || { echo "broken sound not named:"; cat "$scratch/err"; exit 1; }
done
echo "exit codes as documented"
