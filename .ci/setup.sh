#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need (idempotent): clang and
# its runtime libraries for the fuzzers, Xvfb and xdotool for the desktop game in a real X server,
# then the browser build's toolchain (setup-web.sh).
#   .ci/setup.sh          everything: what `bash .ci/test.sh` needs
#   .ci/setup.sh --play   only what building and playing the desktop game needs (no test
#                         libraries, no clang, no X server, no browser toolchain)
set -euo pipefail
play=0
case "${1:-}" in
  --play) play=1 ;;
  "") ;;
  *) echo "usage: .ci/setup.sh [--play]" >&2; exit 2 ;;
esac
# The desktop game: compiler, build tools, SDL2 and its image and text libraries, Box2D,
# JSON, the SVG rasteriser for the art and the font.
packages=(g++ cmake ninja-build pkg-config libsdl2-dev libsdl2-image-dev
  libsdl2-ttf-dev libbox2d-dev nlohmann-json3-dev librsvg2-bin fonts-quicksand)
if [ "$play" -eq 0 ]; then
  packages+=(libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-dev xvfb xauth xdotool)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

# The browser build's toolchain and libraries (cached in build-web/; LL_NO_WEB=1 skips them).
# If they cannot be set up, the desktop game still can: a warning here, and the browser test
# (.ci/web.sh test) fails with the reason, kept in build-web/setup-web.failed.
if [ "$play" -eq 0 ] && [ "${LL_NO_WEB:-0}" != "1" ]; then
  web=$(cd "$(dirname "$0")/.." && pwd)/build-web
  mkdir -p "$web"
  rm -f "$web/setup-web.failed"
  set +e
  bash "$(dirname "$0")/setup-web.sh" 2>&1 | tee "$web/setup-web.log"
  status=${PIPESTATUS[0]}
  set -e
  if [ "$status" -ne 0 ]; then
    { echo "bash .ci/setup-web.sh failed (exit $status); its last lines:"; tail -n 15 "$web/setup-web.log"; } \
      > "$web/setup-web.failed"
    echo "setup: WARNING: the browser toolchain could not be set up (see above); the browser test" \
      "will fail until it is (LL_NO_WEB=1 leaves the browser build out)" >&2
  fi
fi
