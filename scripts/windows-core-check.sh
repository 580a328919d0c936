#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The decoding core and its GoogleTest tests built for 64-bit Windows with MinGW-w64 (GoogleTest
# compiled from Debian's copy of its source in the same tree) and run under wine, headless. The
# programs carry the C++ runtime statically and need nothing but Windows' own DLLs. The CW
# decoder is left out: Debian has no MinGW builds of libsndfile and FFTW to link it with.
#
#   scripts/windows-core-check.sh
#
# KORVANTEL_WINEPREFIX=DIR keeps wine's Windows folder in DIR (default:
# /var/cache/korvantel-wineprefix as root, ~/.cache/korvantel-wineprefix otherwise); it is
# made on the first run and reused.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --other-machines

folder=build-windows
fail() {
    echo "windows core check: $*" >&2
    exit 1
}
took() {
    echo "windows core check: $1 took $((SECONDS - $2)) s"
}

for tool in x86_64-w64-mingw32-g++-posix wine cmake ninja; do
    command -v "$tool" >/dev/null ||
        fail "$tool is missing (Debian packages: g++-mingw-w64-x86-64-posix, wine, wine64, cmake, ninja-build)"
done
[[ -f /usr/src/googletest/googletest/CMakeLists.txt ]] ||
    fail "no GoogleTest source in /usr/src/googletest (Debian package: googletest)"

if [[ -n "${KORVANTEL_WINEPREFIX:-}" ]]; then
    WINEPREFIX=$KORVANTEL_WINEPREFIX
elif [[ $(id -u) -eq 0 ]]; then
    WINEPREFIX=/var/cache/korvantel-wineprefix
else
    WINEPREFIX=${XDG_CACHE_HOME:-$HOME/.cache}/korvantel-wineprefix
fi
# No display, no debug chatter, and no offer to install wine's .NET and HTML engines.
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=' WINEARCH=win64
unset DISPLAY WAYLAND_DISPLAY

start=$SECONDS
if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
    echo "windows core check: making the wine prefix $WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    wineboot --init >/dev/null 2>&1 || fail "wineboot could not make $WINEPREFIX"
    wineserver --wait
fi
# One wine server for the whole run (a cold start per program can outlast GoogleTest's
# five-second limit for listing a program's tests), ended when this script ends.
wineserver --persistent
trap 'wineserver --kill 2>/dev/null || true' EXIT
wine cmd /c exit >/dev/null 2>&1 || fail "wine cannot start a program in $WINEPREFIX"
took "wine prefix" "$start"

start=$SECONDS
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$folder" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/x86_64-w64-mingw32.cmake" \
    -DCMAKE_PROJECT_TOP_LEVEL_INCLUDES="$PWD/cmake/googletest-from-source.cmake" \
    -DKORVANTEL_BUILD_WINDOW=OFF -DKORVANTEL_BUILD_CW=OFF -DCMAKE_BUILD_TYPE=Release \
    "${launcher[@]}" >/dev/null
# Building runs each test program once under wine to list its tests.
cmake --build "$folder"
took "build" "$start"

start=$SECONDS
status=0
ctest --test-dir "$folder" --output-on-failure -j2 || status=$?
took "tests under wine" "$start"
((status == 0)) || fail "tests failed under wine (see above)"
echo "windows core check: passed"
