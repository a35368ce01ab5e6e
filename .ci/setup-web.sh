#!/usr/bin/env bash
# Installs the browser build's toolchain and builds the libraries it links, once.
#   Debian's emscripten and chromium (apt), the browser test's driver (npm, no browser
#   download), and SDL2, SDL2_image, SDL2_ttf, freetype and Box2D built with
#   emcmake from Debian's source packages into build-web/deps (kept there; delete it to rebuild).
# Usage: .ci/setup-web.sh [DEPS_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
deps=${1:-$root/build-web/deps}
prefix=$deps/prefix
jobs=$(nproc)
export NODE_PATH=/usr/share/nodejs  # emscripten's optimiser needs Debian's shared node modules

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

# --- Debian packages ------------------------------------------------------------------------
packages=(emscripten chromium dpkg-dev xz-utils)
command -v npm >/dev/null || packages+=(npm)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# --- The browser test's driver: puppeteer-core drives the chromium above -------------------
driver=$root/build-web/node
if [ ! -d "$driver/node_modules/puppeteer-core" ]; then
  mkdir -p "$driver"
  cp tests/web/package.json "$driver/package.json"
  (cd "$driver" && npm install --no-audit --no-fund --loglevel=error)
fi

# --- Libraries from Debian's source packages -------------------------------------------------
stamp=$prefix/.built-v1
if [ -f "$stamp" ]; then
  echo "setup-web: libraries already built in $prefix"
  exit 0
fi
mkdir -p "$deps/apt/lists/partial" "$deps/src"
# A private apt configuration with deb-src entries copied from the system's Debian entries.
srclist=$deps/apt/sources
mkdir -p "$srclist"
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "$f" ] && grep -q "debian" "$f" || continue
  sed 's/^Types:.*/Types: deb-src/' "$f" > "$srclist/$(basename "$f")"
done
# Machines with the older one-line format.
if [ -f /etc/apt/sources.list ] && grep -q "^deb .*debian" /etc/apt/sources.list; then
  grep "^deb .*debian" /etc/apt/sources.list | sed 's/^deb /deb-src /' > "$srclist/system.list"
fi
aptopts=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$srclist"
  -o "Dir::State::Lists=$deps/apt/lists" -o Debug::NoLocking=1 -o APT::Sandbox::User=root)
apt-get "${aptopts[@]}" update -qq
cd "$deps/src"
for pkg in libsdl2 box2d libsdl2-image freetype libsdl2-ttf; do
  if ! ls "${pkg}"_*.orig.tar.* >/dev/null 2>&1; then
    apt-get "${aptopts[@]}" source --download-only -qq "$pkg"
  fi
done

# Unpacks one source package's original tarball into src/NAME and prints that folder.
unpack() {
  local pkg=$1 tarball
  tarball=$(ls "$deps/src/${pkg}"_*.orig.tar.* | head -n1)
  rm -rf "$deps/src/$pkg"
  mkdir -p "$deps/src/$pkg"
  tar -xf "$tarball" -C "$deps/src/$pkg" --strip-components=1
  echo "$deps/src/$pkg"
}

# Builds one library with emcmake and installs it into the prefix.
build() {
  local pkg=$1
  shift
  local src
  src=$(unpack "$pkg")
  rm -rf "$deps/build/$pkg"
  emcmake cmake -S "$src" -B "$deps/build/$pkg" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" "$@" > "$deps/build-$pkg.log"
  ninja -C "$deps/build/$pkg" -j"$jobs" install >> "$deps/build-$pkg.log"
  echo "setup-web: built $pkg"
}
sdl_opts=(-DSDL2_DIR="$prefix/lib/cmake/SDL2" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix")

build libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
build box2d -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
build libsdl2-image -DBUILD_SHARED_LIBS=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_VENDORED=OFF \
  -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF \
  -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_JPG=OFF "${sdl_opts[@]}"
build freetype -DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
build libsdl2-ttf -DBUILD_SHARED_LIBS=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
  -DSDL2TTF_SAMPLES=OFF "${sdl_opts[@]}"

# nlohmann-json is header-only: the desktop's copy serves the browser build too.
mkdir -p "$prefix/include"
cp -r /usr/include/nlohmann "$prefix/include/"
touch "$stamp"
