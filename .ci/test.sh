#!/usr/bin/env bash
# Checks the include layers, builds everything and runs every test; then once more under
# AddressSanitizer and UndefinedBehaviorSanitizer. Usage: .ci/test.sh [--no-sanitizers]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
# Includes run down the layer order of docs/architecture.md.
bash tools/check_layers.sh
# The scene -> scripts -> files table of docs/architecture.md is up to date.
bash tools/scene_scripts.sh --check
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLL_BUILD_TESTS=ON -DLL_BUILD_BENCH=ON
ninja -C build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs" --timeout 300
if [ "${1:-}" != "--no-sanitizers" ]; then
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLL_SANITIZE=ON -DLL_BUILD_BENCH=OFF
  ninja -C build-asan -j"$jobs"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j"$jobs" --timeout 600
fi

# The browser build in headless chromium (docs/browser.md). Without its toolchain this fails and
# says what is missing; only an explicit LL_NO_WEB=1 leaves it out.
if [ "${LL_NO_WEB:-0}" = "1" ]; then
  echo "browser test SKIPPED: LL_NO_WEB=1 leaves the browser build out"
else
  bash .ci/web.sh test
fi
