#!/usr/bin/env bash
# Sets up a Debian 12 machine for the zoo game, builds it, and plays it,
# tests it or measures it:
#   ./zoo.sh play [game options]   build and start the game in a window
#   ./zoo.sh test                  build with the sanitizers and run every test
#   ./zoo.sh bench                 build optimised and print the benchmark table
#   ./zoo.sh install [PREFIX]      build and install the game (default prefix ~/.local)
#   ./zoo.sh package               build a Debian package in build/package
#   ./zoo.sh web                   build the browser game's page in build/web
#   ./zoo.sh serve [PORT]          build the page and serve it (default port 8000)
#   ./zoo.sh bench-web [--runs N]  the page against the desktop program, side by side
#   ./zoo.sh bench-offline [--runs N]  the page on a throttled line: first visit against kept files
set -euo pipefail
cd "$(dirname "$0")"

# What each command needs from Debian: building and playing need only the first list.
PLAY_PACKAGES=(
  cmake make g++ pkg-config
  libsqlite3-dev
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libdeflate-dev libspng-dev
  python3 python3-pil espeak-ng sox libsox-fmt-mp3 lame
  fonts-wqy-microhei fonts-dejavu-core
)
# A Debian package: Depends from dpkg-shlibdeps, which CPack finds programs with `file` for.
PACKAGE_PACKAGES=(dpkg-dev file)
# The tests drive the game in X servers with a window manager, check the desktop files
# and the package (lintian), and read the store with sqlite3.
TEST_PACKAGES=(
  libgtest-dev libgmock-dev sqlite3
  xvfb imagemagick openbox python3-xlib
  desktop-file-utils appstream lintian
  "${PACKAGE_PACKAGES[@]}"
)
# The window rows of the benchmark table draw into an X server, and tap it through XTest.
BENCH_PACKAGES=(libbenchmark-dev xvfb libxtst-dev)

# Only the browser build and its tests need these (web, serve and test install them):
# the compiler, apt-get source's unpacker, SQLite's source generator, the test browser.
WEB_PACKAGES=(emscripten dpkg-dev tcl chromium)
# The browser tests drive Chromium with this, from the npm registry.
PLAYWRIGHT=playwright-core@1.64.1

install_missing() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=900 install -y --no-install-recommends "${missing[@]}"
}

# The page, from the same sources as build/zoo, with libraries built for the
# browser once into build/web-libs; the page itself goes to build/web.
build_web() {
  install_missing "${WEB_PACKAGES[@]}"
  # Debian's emscripten needs Debian's node packages, wherever node came from.
  export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
  tools/web/build_libraries.sh build/web-libs
  emcmake cmake -S . -B build/web-build -DCMAKE_BUILD_TYPE=Release -DZOO_TESTS=OFF -DZOO_BENCH=OFF \
    -DZOO_WERROR=ON -DZOO_WEB_LIBRARIES="$PWD/build/web-libs" -DZOO_WEB_OUTPUT="$PWD/build/web" > /dev/null
  cmake --build build/web-build -j "$(jobs)"
}

# Playwright's driver for the browser tests, into build/web-test.
install_web_test_driver() {
  [ -d build/web-test/node_modules/playwright-core ] && return 0
  command -v npm > /dev/null || install_missing npm
  mkdir -p build/web-test
  npm install --prefix build/web-test --no-save --no-audit --no-fund "$PLAYWRIGHT" > /dev/null
}

jobs() { nproc 2>/dev/null || echo 2; }

cmd="${1:-play}"
shift || true
case "$cmd" in
  play)
    install_missing "${PLAY_PACKAGES[@]}"
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOO_TESTS=OFF -DZOO_BENCH=OFF
    cmake --build build -j "$(jobs)"
    exec ./build/zoo "$@"
    ;;
  test)
    install_missing "${PLAY_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
    build_web
    install_web_test_driver
    cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOO_SANITIZE=ON -DZOO_BENCH=OFF -DZOO_WERROR=ON \
      -DZOO_WEB_PAGE="$PWD/build/web" -DZOO_WEB_TEST_MODULES="$PWD/build/web-test/node_modules"
    cmake --build build/sanitize -j "$(jobs)"
    ctest --test-dir build/sanitize --output-on-failure -j "$(jobs)" --timeout 600
    ;;
  bench)
    install_missing "${PLAY_PACKAGES[@]}" "${BENCH_PACKAGES[@]}"
    cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DZOO_TESTS=OFF -DZOO_BENCH=ON
    cmake --build build/bench -j "$(jobs)"
    exec ./build/bench/bench/zoo_bench "$@"
    ;;
  install)
    install_missing "${PLAY_PACKAGES[@]}"
    prefix="${1:-$HOME/.local}"
    cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DZOO_TESTS=OFF -DZOO_BENCH=OFF
    cmake --build build/release -j "$(jobs)"
    cmake --install build/release --prefix "$prefix"
    echo "Installed; start it with $prefix/games/zoo or from the desktop's menu."
    ;;
  package)
    install_missing "${PLAY_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"
    cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DZOO_TESTS=OFF -DZOO_BENCH=OFF
    cmake --build build/release -j "$(jobs)"
    (cd build/release && cpack -B "$PWD/../package")
    ls build/package/*.deb
    ;;
  web)
    install_missing "${PLAY_PACKAGES[@]}"
    build_web
    echo "The page is in build/web/; ./zoo.sh serve shows it on this machine's network."
    ;;
  serve)
    install_missing "${PLAY_PACKAGES[@]}"
    build_web
    port="${1:-8000}"
    echo "Open http://localhost:$port/ here, or this machine's address and port $port on a tablet."
    exec python3 -m http.server "$port" --directory build/web
    ;;
  bench-web)
    install_missing "${PLAY_PACKAGES[@]}" "${BENCH_PACKAGES[@]}"
    build_web
    install_web_test_driver
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZOO_TESTS=OFF -DZOO_BENCH=OFF
    cmake --build build -j "$(jobs)"
    NODE_PATH="$PWD/build/web-test/node_modules" exec node bench/web/page_bench.js --page build/web \
      --zoo build/zoo --assets build/assets "$@"
    ;;
  bench-offline)
    install_missing "${PLAY_PACKAGES[@]}"
    build_web
    install_web_test_driver
    NODE_PATH="$PWD/build/web-test/node_modules" exec node bench/web/offline_bench.js --page build/web \
      --assets build/web-build/assets "$@"
    ;;
  *)
    echo "usage: $0 play [game options] | test | bench | install [PREFIX] | package | web | serve [PORT] | bench-web | bench-offline" >&2
    exit 2
    ;;
esac
