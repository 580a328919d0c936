#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Runs every test again, the window's and the chart's included, in a build with
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/build.sh build-sanitized -DCMAKE_BUILD_TYPE=Debug -DKORVANTEL_SANITIZE=ON \
    -DKORVANTEL_BUILD_WINDOW=ON
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-sanitized --output-on-failure -j2
