#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Installs what is missing, builds, and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/build.sh build -DKORVANTEL_BUILD_WINDOW=ON
if [[ -x build/window/korvantel-decoder ]]; then
    exec build/window/korvantel-decoder "$@"
fi
echo "Built the decoding core; the window is not part of this build yet."
