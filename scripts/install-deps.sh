#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Installs, from Debian's packages, everything the project needs to build, run, test, benchmark
# and fuzz. Packages already present are skipped; nothing is fetched from anywhere else.
# Installing needs root: run as root, or as a user who may use sudo. Without sudo it installs
# nothing, prints the apt-get command to run as root and exits with status 1.
set -euo pipefail
source "$(dirname "$0")/as-root.sh"

packages=(
    # build
    cmake ninja-build g++ pkgconf
    # window
    qt6-base-dev qt6-charts-dev libgl-dev libxkbcommon-dev
    # Qt Charts needs Qt OpenGL's CMake files, only a recommendation of qt6-base-dev
    libqt6opengl6-dev
    # fonts the window asks for (metric-compatible stand-ins) and a default sans
    fonts-liberation2 fonts-dejavu-core fontconfig
    # tests, benchmarks, fuzzing
    libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-dev
    # screenshots and checks of the real program
    xvfb xauth x11-apps imagemagick strace xdotool xclip
    # the fresh-machine check's Debian root
    debootstrap
    # the Debian package: shlibdeps, CPack's file type check, validators, window check; the icon
    # renderer
    dpkg-dev file desktop-file-utils appstream x11-utils librsvg2-bin
)

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
    [[ "$status" == installed ]] || missing+=("$package")
done

((${#missing[@]})) || exit 0
echo "Installing: ${missing[*]}"
as_root "apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
