#!/usr/bin/env bash
# Builds the libraries the browser build links as static WebAssembly
# libraries, from Debian's source packages: SDL2, SDL2_image, SDL2_mixer,
# libdeflate and SQLite, installed into PREFIX (lib/, include/).
#   tools/web/build_libraries.sh PREFIX
# Each library is built once: PREFIX keeps a stamp per library, and the
# fetched sources stay in PREFIX/work until all are built; delete the folder
# to build again. Nothing of the machine's apt set-up is changed: the sources
# come through a private sources list written from the machine's own apt sources.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
prefix="$(mkdir -p "$1" && cd "$1" && pwd)"
stamp="$prefix/built"
libraries=(libsdl2 libsdl2-image libsdl2-mixer libdeflate sqlite3)
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "${libraries[*]}" ]; then
  exit 0
fi
built() { [ -f "$prefix/built-$1" ]; }

# Debian's node packages, which emscripten's tools require, may not be on the
# default path of the node the machine runs.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
work="$prefix/work"
mkdir -p "$work/apt/lists/partial" "$work/src"
python3 "$here/debian_sources.py" > "$work/apt/sources.list"
apt_options=(-o "Dir::Etc::SourceList=$work/apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
  -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache=$work/apt/cache" -o APT::Sandbox::User=root)
mkdir -p "$work/apt/cache/archives/partial"
if [ ! -f "$work/src/fetched" ]; then
  echo "web libraries: fetching ${libraries[*]} from Debian's source packages"
  rm -rf "$work/src" && mkdir -p "$work/src"
  apt-get "${apt_options[@]}" update > "$work/apt.log" 2>&1 || { cat "$work/apt.log"; exit 1; }
  (cd "$work/src" && apt-get "${apt_options[@]}" source "${libraries[@]}" >> "$work/apt.log" 2>&1) ||
    { cat "$work/apt.log"; exit 1; }
  touch "$work/src/fetched"
fi

jobs="$(nproc 2>/dev/null || echo 2)"
source_of() { find "$work/src" -maxdepth 1 -mindepth 1 -type d -name "$1-[0-9]*" | head -n 1; }
cmake_build() {  # name source-folder cmake-options...
  local name="$1" src="$2"
  shift 2
  built "$name" && return 0
  echo "web libraries: building $name"
  emcmake cmake -S "$src" -B "$work/build/$name" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" > "$work/$name.log" 2>&1 &&
    cmake --build "$work/build/$name" -j "$jobs" >> "$work/$name.log" 2>&1 &&
    cmake --install "$work/build/$name" >> "$work/$name.log" 2>&1 ||
    { tail -n 40 "$work/$name.log"; return 1; }
  touch "$prefix/built-$name"
}

build_sdl2() {
  cmake_build sdl2 "$(source_of libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
}

build_sdl2_image() {
  cmake_build sdl2_image "$(source_of libsdl2-image)" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF \
    -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF \
    -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF \
    -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
}

# Music and effects are MP3s: the mixer's bundled decoder, nothing else.
build_sdl2_mixer() {
  cmake_build sdl2_mixer "$(source_of libsdl2-mixer)" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF \
    -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF \
    -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
    -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON
}

# libdeflate's own Makefile, with the web's compiler.
build_libdeflate() {
  built libdeflate && return 0
  echo "web libraries: building libdeflate"
  local deflate
  deflate="$(source_of libdeflate)"
  emmake make -C "$deflate" -j "$jobs" CC=emcc AR=emar libdeflate.a > "$work/libdeflate.log" 2>&1 ||
    { tail -n 40 "$work/libdeflate.log"; return 1; }
  cp "$deflate/libdeflate.a" "$prefix/lib/" && cp "$deflate/libdeflate.h" "$prefix/include/"
  touch "$prefix/built-libdeflate"
}

# SQLite's source tree makes its one-file amalgamation with the host's tclsh,
# which is then compiled for the web.
build_sqlite3() {
  built sqlite3 && return 0
  echo "web libraries: building sqlite3"
  local sqlite host="$work/build/sqlite-host"
  sqlite="$(source_of sqlite3)"
  mkdir -p "$host"
  (cd "$host" && "$sqlite/configure" > "$work/sqlite3.log" 2>&1 && make sqlite3.c >> "$work/sqlite3.log" 2>&1) &&
    emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -c "$host/sqlite3.c" -o "$work/build/sqlite3.o" \
      >> "$work/sqlite3.log" 2>&1 ||
    { tail -n 40 "$work/sqlite3.log"; return 1; }
  emar rcs "$prefix/lib/libsqlite3.a" "$work/build/sqlite3.o"
  cp "$host/sqlite3.h" "$host/sqlite3ext.h" "$prefix/include/"
  touch "$prefix/built-sqlite3"
}

# emcc's configure checks are slow one by one, so the libraries build side by
# side: libdeflate and SQLite while SDL2 builds, then the two SDL libraries
# that build on SDL2.
mkdir -p "$prefix/include" "$prefix/lib" "$work/build"
failed=0
build_libdeflate & deflate_job=$!
build_sqlite3 & sqlite_job=$!
if build_sdl2; then
  build_sdl2_image & image_job=$!
  build_sdl2_mixer || failed=1
  wait "$image_job" || failed=1
else
  failed=1
fi
wait "$deflate_job" || failed=1
wait "$sqlite_job" || failed=1
if [ "$failed" -ne 0 ]; then
  echo "web libraries: a library did not build; its log is above" >&2
  exit 1
fi

rm -rf "$work"
echo "${libraries[*]}" > "$stamp"
echo "web libraries: ready in $prefix"
