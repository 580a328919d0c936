#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Installs what is missing, builds the program alone (not the tests) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DKORVANTEL_BUILD_WINDOW=ON >/dev/null
cmake --build build --target korvantel-decoder
exec build/window/korvantel-decoder "$@"
