#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Configures and builds into a build folder: scripts/build.sh [FOLDER [CMAKE OPTIONS...]].
set -euo pipefail
cd "$(dirname "$0")/.."

folder=${1:-build}
shift || true
# With ccache on the machine, builds of any checkout of the project share one cache: paths inside
# the checkout are hashed relative to it.
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    export CCACHE_BASEDIR=$PWD
fi
cmake -S . -B "$folder" -G Ninja "${launcher[@]}" "$@" >/dev/null
cmake --build "$folder"
