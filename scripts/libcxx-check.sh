#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Compiles the decoding core, the CW decoder and the window's library with clang and LLVM's C++
# library (libc++, as on macOS and FreeBSD) instead of GCC's: every object must compile, warnings
# as errors. Nothing is linked or run: Debian's Qt is built against GCC's C++ library, so programs
# mixing the two would not be a fair test; compiling shows the code asks for nothing libc++
# lacks (such as std::from_chars for double).
#
#   scripts/libcxx-check.sh
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/lib.sh

bash scripts/install-deps.sh --other-machines
folder=build-libcxx
need clang++ cmake ninja
echo '#include <version>' | clang++ -stdlib=libc++ -x c++ -fsyntax-only - 2>/dev/null ||
    fail "clang++ cannot use libc++ (Debian packages: libc++-dev, libc++abi-dev)"

start=$SECONDS
cmake -S . -B "$folder" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS=-stdlib=libc++ \
    -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$folder" --target decoding cw window
echo "$me: $(clang++ --version | head -n 1) with libc++ $(
    echo _LIBCPP_VERSION | clang++ -stdlib=libc++ -include version -E -P -x c++ - | tail -n 1)"
took "compiling" "$start"
echo "$me: passed"
