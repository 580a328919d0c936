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

source scripts/lib.sh

bash scripts/install-deps.sh --other-machines
folder=build-windows
need x86_64-w64-mingw32-g++-posix wine cmake ninja
[[ -f /usr/src/googletest/googletest/CMakeLists.txt ]] ||
    fail "no GoogleTest source in /usr/src/googletest (Debian package: googletest)"

WINEPREFIX=$(cache_folder korvantel-wineprefix KORVANTEL_WINEPREFIX)
# No display, no debug chatter, and no offer to install wine's .NET and HTML engines.
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=' WINEARCH=win64
unset DISPLAY WAYLAND_DISPLAY

start=$SECONDS
if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
    echo "$me: making the wine prefix $WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    wineboot --init >/dev/null 2>&1 || fail "wineboot could not make $WINEPREFIX"
    wineserver --wait
fi
# One wine server for the whole run (a cold start per program can outlast GoogleTest's
# five-second limit for listing a program's tests), ended when this script ends.
wineserver --persistent
on_exit 'wineserver --kill 2>/dev/null'
wine cmd /c exit >/dev/null 2>&1 || fail "wine cannot start a program in $WINEPREFIX"
took "wine prefix" "$start"

start=$SECONDS
cmake -S . -B "$folder" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/x86_64-w64-mingw32.cmake" \
    -DCMAKE_PROJECT_TOP_LEVEL_INCLUDES="$PWD/cmake/googletest-from-source.cmake" \
    -DKORVANTEL_BUILD_WINDOW=OFF -DKORVANTEL_BUILD_CW=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
# Building runs each test program once under wine to list its tests.
cmake --build "$folder"
took "build" "$start"

start=$SECONDS
status=0
ctest --test-dir "$folder" --output-on-failure -j2 || status=$?
took "tests under wine" "$start"
((status == 0)) || fail "tests failed under wine (see above)"
echo "$me: passed"
