#!/usr/bin/env bash
# The browser build (docs/browser.md), after .ci/setup-web.sh has installed its toolchain:
#   .ci/web.sh build         builds the site into build-web/game/site
#   .ci/web.sh serve [PORT]  builds it and serves it on http://127.0.0.1:PORT/ (8080)
#   .ci/web.sh test          builds it and plays it in headless chromium (tests/web)
#   .ci/web.sh bench [WHAT]  builds it and prints its phone figures (bench/web_phone.js: frames,
#                            heap or all; frames by default)
# Set LL_JOBS to limit the build's parallel jobs (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
what=${1:-build}
jobs=${LL_JOBS:-$(nproc)}
export NODE_PATH=/usr/share/nodejs  # emscripten's optimiser needs Debian's shared node modules

# Everything the browser build needs, named when it is missing (with set-up's own failure, if
# it left one), and the run fails.
missing=()
for tool in emcmake chromium node; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
[ -f build-web/deps/prefix/.built-v1 ] || missing+=("the browser libraries (build-web/deps/prefix)")
[ "$what" != test ] && [ "$what" != bench ] || [ -d build-web/node/node_modules/puppeteer-core ] ||
  missing+=("the test driver puppeteer-core (build-web/node)")
if ((${#missing[@]})); then
  echo "web: FAILED: the browser toolchain is not set up; missing: $(IFS=,; echo "${missing[*]}" | sed 's/,/, /g')" >&2
  [ ! -f build-web/setup-web.failed ] || sed 's/^/web:   /' build-web/setup-web.failed >&2
  echo "web: bash .ci/setup-web.sh sets it up; LL_NO_WEB=1 bash .ci/test.sh leaves the browser test out" >&2
  exit 3
fi

emcmake cmake -S . -B build-web/game -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C build-web/game -j"$jobs"
site=$root/build-web/game/site

case $what in
  build) ;;
  serve) exec node web/serve.js "$site" "${2:-8080}" ;;
  test)
    shots=$root/build-web/screenshots
    rm -rf "$shots"
    echo "web: playing the site in headless chromium; screenshots go to $shots"
    SITE=$site SHOTS=$shots NODE_PATH=$root/build-web/node/node_modules:$NODE_PATH \
      node --test --test-concurrency=1 tests/web/
    ;;
  bench)
    SITE=$site NODE_PATH=$root/build-web/node/node_modules:$NODE_PATH node bench/web_phone.js "${2:-frames}"
    ;;
  *) echo "usage: .ci/web.sh build | serve [PORT] | test | bench [frames|heap|all]" >&2; exit 2 ;;
esac
