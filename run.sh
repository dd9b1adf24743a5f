#!/usr/bin/env bash
# ./run.sh play   installs what is missing, builds the game and starts it.
# ./run.sh test   installs what is missing, builds and runs every test, then
#                 builds with the sanitizers and runs every test again, then
#                 cross-builds the Windows program and its tests with MinGW-w64
#                 and runs those under Wine.
set -euo pipefail
cd "$(dirname "$0")"

# libwayland-dev: the header of the library the window meets Wayland
# compositors through (the library itself comes with Qt's Wayland plugin);
# libdbus-1-dev: the bus library, to ask the session bus with a time limit.
play_packages=(cmake make g++ qt6-base-dev libwayland-dev libdbus-1-dev fonts-comic-neue fonts-liberation2)
test_packages=("${play_packages[@]}" binutils-mingw-w64-x86-64 desktop-file-utils appstream)
# The stand-in font tests: DejaVu Sans, a face wider than the design's.
test_packages+=(fonts-dejavu-core)
# The packaging tests: the manual page, the icons, the Debian package and lintian.
test_packages+=(man-db python3 librsvg2-bin dpkg-dev file lintian)
# The tests also need Qt's private accessibility interface, a session bus, a Wayland
# compositor and an X server with a window manager to run the window on;
# xdotool presses weston's own keys, on a weston that runs in an Xvfb.
test_packages+=(qt6-base-private-dev weston qt6-wayland xvfb openbox x11-utils dbus-daemon xdotool)
# The rules' tests are on GoogleTest, built from its sources; the Windows
# build uses MinGW-w64's compiler, and its tests run under Wine in an Xvfb.
# (Debian 12 and 13 name these packages alike.)
test_packages+=(googletest g++-mingw-w64-x86-64 wine wine64)
# The Windows program file's icon and header are read back with pefile.
test_packages+=(python3-pefile)
# Wine's X11 driver loads the X extensions' libraries at run time (the
# screens' work areas, input, rendering); Wine only recommends them.
test_packages+=(libxi6 libxrandr2 libxinerama1 libxcomposite1 libxrender1)

missing() {
    local package
    for package in "$@"; do
        dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -q ' installed$' || echo "$package"
    done
}

install() {
    if ! command -v dpkg-query >/dev/null; then
        echo "run.sh: this is not a Debian system; install by hand: $*" >&2
        exit 1
    fi
    local need
    need=($(missing "$@"))
    [ ${#need[@]} -eq 0 ] && return 0
    local as=()
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null; then
            as=(sudo)
        else
            echo "run.sh: these packages are missing; as root, run:" >&2
            echo "  apt-get update && apt-get install -y --no-install-recommends ${need[*]}" >&2
            exit 1
        fi
    fi
    echo "run.sh: installing ${need[*]}"
    "${as[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    "${as[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${need[@]}"
}

jobs=$(nproc 2>/dev/null || echo 2)

build() { # build <dir> <cmake options>...
    local dir=$1
    shift
    cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release "$@"
    cmake --build "$dir" --parallel "$jobs" ${target:+--target "$target"}
}

case "${1:-}" in
play)
    install "${play_packages[@]}"
    # Just the game: no tests, no benchmark.
    target=nubo build build -DBUILD_TESTING=OFF
    exec build/qt/nubo
    ;;
test)
    install "${test_packages[@]}"
    build build -DNUBO_WERROR=ON -DBUILD_TESTING=ON -DNUBO_BENCHMARK=ON
    ctest --test-dir build --output-on-failure --parallel "$jobs"
    # The whole suite once more under AddressSanitizer, LeakSanitizer and
    # UndefinedBehaviorSanitizer.
    cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNUBO_WERROR=ON -DNUBO_SANITIZE=ON \
        -DBUILD_TESTING=ON
    cmake --build build-sanitize --parallel "$jobs"
    ctest --test-dir build-sanitize --output-on-failure --parallel "$jobs"
    # The Windows program and its tests, cross-built and run under Wine.
    build build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DNUBO_WERROR=ON -DBUILD_TESTING=ON
    ctest --test-dir build-windows --output-on-failure --parallel "$jobs"
    ;;
*)
    echo "usage: ./run.sh play | ./run.sh test" >&2
    exit 2
    ;;
esac
