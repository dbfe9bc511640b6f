#!/usr/bin/env bash
# Builds the browser version into build-web/: installs the Emscripten toolchain (Debian's), builds SDL2,
# SDL2_ttf with FreeType, SDL2_image (stb), SDL2_mixer (stb_vorbis), Box2D and SQLite from Debian's source
# packages once (kept under build-web/deps), then the game.
#   scripts/web.sh                 build
#   scripts/web.sh --serve         build, then serve build-web/site on http://127.0.0.1:8027/
#   scripts/web.sh --serve --host  serve on every interface, to open the game from a phone on the same network
#   --port N                       another port
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
OUT=$ROOT/build-web
serve=0 bind=127.0.0.1 port=8027
while [ $# -gt 0 ]; do
  case "$1" in
    --serve) serve=1 ;;
    --host) bind=0.0.0.0 ;;
    --port) port=$2; shift ;;
    *) echo "scripts/web.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
JOBS=${QUIVER_JOBS:-$(nproc)}

# The desktop build renders the music and the icons the page ships.
bash scripts/deps.sh
[ -f build/icons/512.png ] && [ -x build/quiver_web_music ] || bash scripts/build.sh
# The browser tests need Chromium and Node's npm (Debian's, unless the machine has a Node of its own).
web_extra="emscripten node-acorn dpkg-dev tcl vorbis-tools chromium"
command -v npm >/dev/null || web_extra+=" nodejs npm"
QUIVER_DEPS_EXTRA="$web_extra ${QUIVER_DEPS_EXTRA:-}" bash scripts/deps.sh
export NODE_PATH=/usr/share/nodejs
mkdir -p "$OUT/src" "$OUT/deps" "$OUT/sysroot/include" "$OUT/sysroot/lib"
SYSROOT=$OUT/sysroot

# Debian's sources need a deb-src entry.
if ! apt-get source --print-uris -qq libsdl2 >/dev/null 2>&1 || [ -z "$(apt-get source --print-uris -qq libsdl2 2>/dev/null)" ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "adding a deb-src entry for Debian's source packages"
  $SUDO tee /etc/apt/sources.list.d/quiver-web-src.sources >/dev/null <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  $SUDO apt-get update -qq
fi

# fetch PACKAGE: unpacks Debian's source package into build-web/src/PACKAGE (once); prints the folder.
fetch() {
  local pkg=$1 dir=$OUT/src/$1
  if [ ! -f "$dir/.unpacked" ]; then
    rm -rf "$dir" && mkdir -p "$dir"
    (cd "$dir" && apt-get source -qq "$pkg" >/dev/null 2>&1) || { echo "apt-get source $pkg failed" >&2; exit 1; }
    touch "$dir/.unpacked"
  fi
  find "$dir" -mindepth 1 -maxdepth 1 -type d | head -n1
}

# cmake_dep NAME PACKAGE [cmake options...]: builds and installs one library into the sysroot (once).
cmake_dep() {
  local name=$1 pkg=$2
  shift 2
  [ -f "$OUT/deps/$name.done" ] && return 0
  local src
  src=$(fetch "$pkg")
  echo "building $name for the browser"
  emcmake cmake -S "$src" -B "$OUT/deps/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$SYSROOT" -DCMAKE_PREFIX_PATH="$SYSROOT" -DCMAKE_FIND_ROOT_PATH="$SYSROOT" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$OUT/deps/$name.log" 2>&1 || { tail -30 "$OUT/deps/$name.log"; exit 1; }
  cmake --build "$OUT/deps/$name" -j "$JOBS" >>"$OUT/deps/$name.log" 2>&1 || { tail -30 "$OUT/deps/$name.log"; exit 1; }
  cmake --install "$OUT/deps/$name" >>"$OUT/deps/$name.log" 2>&1
  touch "$OUT/deps/$name.done"
}

cmake_dep sdl2 libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
cmake_dep freetype freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
cmake_dep sdl2_ttf libsdl2-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
cmake_dep sdl2_image libsdl2-image -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_SAMPLES=OFF \
  -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF
cmake_dep sdl2_mixer libsdl2-mixer -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
  -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
  -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_CMD=OFF
cmake_dep box2d box2d -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF

# SQLite: the amalgamation is generated from Debian's source tree with the host's tools, then compiled.
if [ ! -f "$OUT/deps/sqlite.done" ]; then
  src=$(fetch sqlite3)
  echo "building sqlite for the browser"
  mkdir -p "$OUT/deps/sqlite"
  (cd "$OUT/deps/sqlite" && "$src/configure" >/dev/null && make -j "$JOBS" sqlite3.c >/dev/null) \
    >"$OUT/deps/sqlite.log" 2>&1 || { tail -30 "$OUT/deps/sqlite.log"; exit 1; }
  emcc -O2 -c "$OUT/deps/sqlite/sqlite3.c" -o "$OUT/deps/sqlite/sqlite3.o" -DSQLITE_OMIT_LOAD_EXTENSION \
    -DSQLITE_THREADSAFE=0 -DSQLITE_DEFAULT_LOCKING_MODE=1
  emar rcs "$SYSROOT/lib/libsqlite3.a" "$OUT/deps/sqlite/sqlite3.o"
  cp "$OUT/deps/sqlite/sqlite3.h" "$OUT/deps/sqlite/sqlite3ext.h" "$SYSROOT/include/"
  touch "$OUT/deps/sqlite.done"
fi

# Header-only libraries come from the Debian packages the desktop build uses (fmt and spdlog header-only).
for d in nlohmann CLI spdlog fmt; do
  [ -d "$SYSROOT/include/$d" ] || cp -r "/usr/include/$d" "$SYSROOT/include/"
done

# The page's file system: the assets, the fonts, and the music rendered by the desktop synthesiser.
DATA=$OUT/data
rm -rf "$DATA" && mkdir -p "$DATA/fonts" "$DATA/music"
cp -r assets "$DATA/assets"
cp /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf \
  /usr/share/fonts/truetype/wqy/wqy-microhei.ttc "$DATA/fonts/"
mkdir -p "$OUT/music"
SDL_VIDEODRIVER=dummy build/quiver_web_music "$OUT/music" >/dev/null
for wav in "$OUT"/music/*.wav; do
  oggenc -Q -q 3 -o "$DATA/music/$(basename "$wav" .wav).ogg" "$wav"
done

# The game itself.
mkdir -p "$OUT/site"
rm -f "$OUT/site/quiver.js" "$OUT/site/quiver.wasm" "$OUT/site/quiver.data"  # a failed link leaves none
emcmake cmake -S . -B "$OUT/game" -G Ninja -DCMAKE_BUILD_TYPE=Release >"$OUT/game.log" 2>&1 ||
  { tail -30 "$OUT/game.log"; exit 1; }
cmake --build "$OUT/game" -j "$JOBS" -- -k 0 2>&1 | grep -v "^\[" || true
[ -f "$OUT/site/quiver.wasm" ] || { echo "the browser build failed" >&2; exit 1; }
cp web/index.html web/manifest.webmanifest "$OUT/site/"
cp build/icons/256.png "$OUT/site/icon-256.png"
cp build/icons/512.png "$OUT/site/icon-512.png"
# Each build gets its own offline copy: the worker's version is the digest of the files it keeps.
version=$(cat "$OUT/site/quiver.js" "$OUT/site/quiver.wasm" "$OUT/site/quiver.data" "$OUT/site/index.html" |
  sha256sum | cut -c1-16)
sed "s/@VERSION@/$version/" web/service-worker.js >"$OUT/site/service-worker.js"
echo "built $OUT/site ($(du -sh "$OUT/site" | cut -f1))"
if [ "$serve" = 1 ]; then
  echo "serving Quiver on http://$bind:$port/ (Ctrl-C stops)"
  [ "$bind" = 0.0.0.0 ] && echo "from a phone on the same network: http://<this machine's address>:$port/"
  exec python3 -m http.server --bind "$bind" --directory "$OUT/site" "$port"
fi
