#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Installs, from Debian's packages, everything the project needs to build, run, test, benchmark
# and fuzz. Packages already present are skipped; nothing is fetched from anywhere else.
set -euo pipefail

packages=(
    # build
    cmake ninja-build g++ pkgconf
    # window
    qt6-base-dev qt6-charts-dev libgl-dev libxkbcommon-dev
    # fonts the window asks for (metric-compatible stand-ins) and a default sans
    fonts-liberation2 fonts-dejavu-core fontconfig
    # tests, benchmarks, fuzzing
    libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-dev
    # screenshots and checks of the real program; a platform theme for the dark-scheme picture
    xvfb xauth x11-apps imagemagick strace xdotool xclip qt6ct
    # real CW-decoder text for the test samples (scripts/cw-decoder-text.sh)
    ebook2cw sox multimon-ng
    # the Debian package: shlibdeps, validators, window check; the icon renderer
    dpkg-dev desktop-file-utils appstream x11-utils librsvg2-bin
)

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
    [[ "$status" == installed ]] || missing+=("$package")
done

if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    if [[ $(id -u) -ne 0 ]]; then
        sudo=sudo
    else
        sudo=
    fi
    $sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
