#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Installs, from Debian's packages, everything the project needs to build, run, test, benchmark
# and fuzz. Packages already present are skipped; nothing is fetched from anywhere else.
# Installing needs root: run as root, or as a user who may use sudo. Without sudo it installs
# nothing, prints the apt-get command to run as root and exits with status 1.
#
#   scripts/install-deps.sh                    what building, running and testing need
#   scripts/install-deps.sh --other-machines   also the cross compilers, qemu, wine and libc++ for
#                                               the arm64, Windows and libc++ checks
set -euo pipefail
source "$(dirname "$0")/lib.sh"

packages=(
    # build
    cmake ninja-build g++ pkgconf
    # window
    qt6-base-dev qt6-charts-dev libgl-dev libxkbcommon-dev
    # Qt Charts needs Qt OpenGL's CMake files, only a recommendation of qt6-base-dev
    libqt6opengl6-dev
    # the live receiver's audio input, and the audio server its tests start
    qt6-multimedia-dev pulseaudio pulseaudio-utils
    # fonts the window asks for (metric-compatible stand-ins) and a default sans
    fonts-liberation2 fonts-dejavu-core fontconfig
    # the CW decoder: recordings, spectra, decimation
    libsndfile1-dev libfftw3-dev libliquid-dev
    # tests, benchmarks, fuzzing
    libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-dev
    # screenshots and checks of the real program (their own X server and session bus); a
    # platform theme for the dark-scheme picture
    xvfb xauth x11-apps imagemagick strace xdotool xclip xsel dbus-daemon qt6ct
    # real CW-decoder text for the test samples (scripts/cw-decoder-text.sh)
    ebook2cw sox multimon-ng
    # what an ideal decoder of the beacon's digits reaches (bench/cw/ideal.py)
    python3-numpy python3-scipy
    # the fresh-machine check's Debian root
    debootstrap
    # the Debian package: shlibdeps, CPack's file type check, validators, window check; the icon
    # renderer
    dpkg-dev file desktop-file-utils appstream x11-utils librsvg2-bin
)
if [[ "${1:-}" == --other-machines ]]; then
    packages+=(
        # arm64: cross compiler, emulator, Qt's build tools of this machine
        g++-aarch64-linux-gnu qemu-user qt6-base-dev-tools ccache
        # Windows: MinGW-w64, GoogleTest's source, wine
        g++-mingw-w64-x86-64-posix googletest wine wine64
        # LLVM's C++ library
        libc++-dev libc++abi-dev
    )
fi

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
    [[ "$status" == installed ]] || missing+=("$package")
done

((${#missing[@]})) || exit 0
echo "Installing: ${missing[*]}"
as_root "apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
