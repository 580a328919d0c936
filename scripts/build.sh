#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Configures and builds into a build folder: scripts/build.sh [FOLDER [CMAKE OPTIONS...]].
set -euo pipefail
cd "$(dirname "$0")/.."

folder=${1:-build}
shift || true
cmake -S . -B "$folder" -G Ninja "$@" >/dev/null
cmake --build "$folder"
