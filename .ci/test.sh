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

# The browser build in headless chromium, when .ci/setup-web.sh has installed its toolchain.
if command -v emcmake >/dev/null && command -v chromium >/dev/null && [ -f build-web/deps/prefix/.built-v1 ] &&
   [ -d build-web/node/node_modules/puppeteer-core ]; then
  bash .ci/web.sh test
else
  echo "browser test SKIPPED: its toolchain is not installed (bash .ci/setup-web.sh installs it)"
fi
