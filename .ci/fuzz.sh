#!/usr/bin/env bash
# Builds the libFuzzer programs with clang and runs each for a bounded time from the shipped
# files. Usage: .ci/fuzz.sh [SECONDS_PER_TARGET] (default 45). Two run at a time. A finding
# is left in build-fuzz/findings/<target>/ and fails the run; keep it in fuzz/findings/<target>/
# (tests/fuzz replays it) once it is mended. docs/testing.md says how to run them longer.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-45}
jobs=$(nproc)
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLL_FUZZ=ON -DLL_BUILD_TESTS=OFF -DLL_BUILD_BENCH=OFF >/dev/null
ninja -C build-fuzz -j"$jobs" fuzzers

# The seeds of each target: the files the game ships (and the kept findings).
seeds_of() {
  case "$1" in
    scene_file) ls scenes/*.json scenes/prefabs/*.json tools/mutation-seeds/*.json 2>/dev/null || true ;;
    settings) ls fuzz/seeds/settings/* ;;
    scenario) ls scenarios/*.scn ;;
    sound_recipe) ls assets/sounds/*.json ;;
  esac
  ls fuzz/findings/"$1"/* 2>/dev/null || true
}

run_one() {
  local target=$1 work=build-fuzz/run/$1
  rm -rf "$work" && mkdir -p "$work/corpus" "build-fuzz/findings/$target"
  seeds_of "$target" | while read -r f; do cp "$f" "$work/corpus/"; done
  # Scene files are large; inputs may grow to twice the largest seed.
  local max_len=$(( $(du -b "$work"/corpus/* | sort -n | tail -1 | cut -f1) * 2 ))
  ((max_len < 4096)) && max_len=4096
  set +e
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "build-fuzz/fuzz/${target}_fuzzer" "$work/corpus" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -max_len="$max_len" -print_final_stats=1 \
    -artifact_prefix="build-fuzz/findings/$target/" >"$work/log" 2>&1
  local rc=$?
  set -e
  local execs
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/log" | grep -o '[0-9]*$' || echo 0)
  if ((rc != 0)); then
    echo "fuzz: $target FAILED after $execs executions (rc $rc); the log's end:"
    tail -40 "$work/log"
    return 1
  fi
  echo "fuzz: $target: $execs executions in ${seconds} s, no finding"
}

targets=(scene_file settings scenario sound_recipe)
pids=()
failed=0
for t in "${targets[@]}"; do
  run_one "$t" &
  pids+=($!)
  # Two at a time (one on a single core), whatever the machine.
  if ((${#pids[@]} >= (jobs < 2 ? 1 : 2))); then
    wait "${pids[0]}" || failed=$((failed + 1))
    pids=("${pids[@]:1}")
  fi
done
for p in "${pids[@]}"; do wait "$p" || failed=$((failed + 1)); done
echo "fuzz: $(( ${#targets[@]} - failed )) passed, $failed failed"
((failed == 0))
