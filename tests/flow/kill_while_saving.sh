#!/usr/bin/env bash
# The game killed with SIGKILL at random moments while it plays and stores progress: the
# headless game plays the four-train play-through (a first run, which stores the notice, each
# finished train and what the selection saw) with a fresh settings file and is killed somewhere
# in it, again and again. After every kill the file must be the old one or a newer one: absent
# only when nothing was stored yet, else a file the game reads without a word, never set aside
# as damaged, never empty, holding only what the whole play-through stores, with the progress
# in step (what the selection saw never ahead of the trains finished).
# Usage: kill_while_saving.sh HEADLESS SCENARIO KILLS WORK_DIR
set -euo pipefail
game=$1 scenario=$2 kills=$3 work=$4
rm -rf "$work" && mkdir -p "$work"
file=$work/settings.txt
printf '\n' >"$work/empty.scn"   # plays nothing: only reads the settings file

# One whole play-through: how long it takes here, so the kills land all over it, and the file
# it leaves, whose keys are all a killed one may hold.
start=$(date +%s%N)
"$game" --scenario "$scenario" --settings "$work/whole.txt" >/dev/null
span_us=$(( ($(date +%s%N) - start) / 1000 ))
keys=$(sed -n '2,$s/=.*//p' "$work/whole.txt" | sort | tr '\n' ' ')

value() { local v; v=$(sed -n "s/^$1=//p" "$file"); echo "${v:-0}"; }
fail() { echo "kill_while_saving: kill $k (after ${delay_us} us of ${span_us}): $1" >&2; cat "$file" >&2 2>/dev/null || true; exit 1; }
RANDOM=17
k=0 delay_us=0 landed=0
for ((k = 1; k <= kills; ++k)); do
  rm -f "$work"/settings.txt*
  "$game" --scenario "$scenario" --settings "$file" >/dev/null 2>&1 &
  pid=$!
  delay_us=$(( (RANDOM * 32768 + RANDOM) % (span_us + 1) ))
  sleep "$(printf '%d.%06d' $((delay_us / 1000000)) $((delay_us % 1000000)))"
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  [ -e "$file.damaged" ] && fail "the file was set aside as damaged"
  [ -e "$file" ] || continue            # killed before the first value was stored: the old state
  landed=$((landed + 1))
  [ -s "$file" ] || fail "the file is empty"
  said=$("$game" --scenario "$work/empty.scn" --settings "$file" 2>&1 >/dev/null) || fail "reading it failed: $said"
  [ -z "$said" ] || fail "reading the file said: $said"
  for key in $(sed -n '2,$s/=.*//p' "$file"); do
    [[ " $keys" == *" $key "* ]] || fail "the file holds $key, which the play-through never stores"
  done
  lp=$(value LevelPassed) pl=$(value PreviousLevel)
  ((0 <= pl && pl <= lp && lp <= 4)) || fail "LevelPassed $lp and PreviousLevel $pl are out of step"
done
echo "kill_while_saving: $kills kills during the play-through ($landed after something was stored), the settings file whole after every one"
