#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Makes (once, then reuses) a private arm64 Debian root holding what the program and its tests
# build and run against: Debian's arm64 packages of Qt, GoogleTest, libsndfile, FFTW, liquid-dsp,
# the C++ library and the fonts, with their dependencies, downloaded by apt with a configuration
# of its own (this machine's package sources, arm64 as the only architecture, its own lists and
# download cache) and unpacked with dpkg-deb. Nothing is installed on this machine and its dpkg
# learns of no new architecture. Prints the root's path as the last line; next to the root are each
# package's control files and list of files (control/) and apt's options (apt-options).
#
#   scripts/arm64-sysroot.sh [--refresh]
#
# KORVANTEL_ARM64_CACHE=DIR puts the root and apt's files in DIR (default:
# /var/cache/korvantel-arm64-sysroot as root, ~/.cache/korvantel-arm64-sysroot otherwise).
# --refresh fetches the package lists again and makes the root anew.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

packages=(
    libc6-dev libstdc++-12-dev
    qt6-base-dev qt6-charts-dev libqt6opengl6-dev libgl-dev libxkbcommon-dev
    libgtest-dev libgmock-dev
    # the CW decoder: recordings, spectra, decimation
    libsndfile1-dev libfftw3-dev libliquid-dev
    # the live receiver's audio input
    qt6-multimedia-dev
    # what the window's tests draw text with
    fonts-liberation2 fonts-dejavu-core fontconfig-config
)

cache=$(cache_folder korvantel-arm64-sysroot KORVANTEL_ARM64_CACHE)
refresh=
[[ "${1:-}" == --refresh ]] && refresh=1

sysroot=$cache/sysroot
stamp=$cache/sysroot.done
# The root is remade when the list of packages or this script's way of making it changes.
recipe=$(printf '%s\n' "${packages[@]}" layout-4 | sha256sum | cut -d' ' -f1)

# What installing the packages would also have set up: fontconfig's defaults for a new system
# (slight hinting, no bitmap fonts; hinting changes text widths). And a font cache inside the
# root: qemu shows programs the root's files under their usual paths, but files they create go
# to this machine's paths, so fontconfig would otherwise write its cache into this machine's
# /var/cache/fontconfig or home. Cheap, so done on every run.
finish_root() {
    for conf in 10-hinting-slight.conf 70-no-bitmaps.conf; do
        ln -sfn "../../../usr/share/fontconfig/conf.avail/$conf" "$sysroot/etc/fonts/conf.d/$conf"
    done
    mkdir -p "$sysroot/var/cache/fontconfig"
    sed -i -E -e "s|<cachedir>/var/cache/fontconfig</cachedir>|<cachedir>$sysroot/var/cache/fontconfig</cachedir>|" \
        -e '/<cachedir prefix="xdg">|<cachedir>~/d' "$sysroot/etc/fonts/fonts.conf"
}

if [[ -z "$refresh" && -f "$stamp" && $(cat "$stamp") == "$recipe" ]]; then
    finish_root
    echo "arm64 root: cached"
    echo "$sysroot"
    exit 0
fi

need apt-get dpkg-deb

# apt's private configuration: this machine's sources (copied now, so whatever mirror or proxy
# the machine uses is used), arm64 alone, lists, download cache and an empty dpkg status of
# its own.
apt_dir=$cache/apt
mkdir -p "$apt_dir"/etc/sources.list.d "$apt_dir"/etc/preferences.d \
    "$apt_dir"/state/lists/partial "$apt_dir"/cache/archives/partial
rm -f "$apt_dir"/etc/sources.list "$apt_dir"/etc/sources.list.d/*
[[ -f /etc/apt/sources.list ]] && cp /etc/apt/sources.list "$apt_dir"/etc/sources.list
for source in /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [[ -f "$source" ]] && cp "$source" "$apt_dir"/etc/sources.list.d/
done
# Sources limited to this machine's architecture would offer no arm64 packages.
sed -i -e '/^Architectures:/d' "$apt_dir"/etc/sources.list.d/*.sources 2>/dev/null || true
sed -i -E -e 's/ arch=[^] ]+//' "$apt_dir"/etc/sources.list "$apt_dir"/etc/sources.list.d/*.list \
    2>/dev/null || true
: >"$apt_dir"/state/status

apt_options=(
    -o APT::Architecture=arm64
    -o APT::Architectures::=arm64
    -o Dir::Etc="$apt_dir/etc"
    -o Dir::Etc::SourceList="$apt_dir/etc/sources.list"
    -o Dir::Etc::SourceParts="$apt_dir/etc/sources.list.d"
    -o Dir::Etc::Preferences="$apt_dir/etc/preferences"
    -o Dir::Etc::PreferencesParts="$apt_dir/etc/preferences.d"
    -o Dir::Etc::TrustedParts=/etc/apt/trusted.gpg.d
    -o Dir::Etc::Trusted=/etc/apt/trusted.gpg
    -o Dir::State="$apt_dir/state"
    -o Dir::State::Status="$apt_dir/state/status"
    -o Dir::Cache="$apt_dir/cache"
    -o Debug::NoLocking=true
    -o APT::Install-Recommends=false
    -o APT::Get::AllowUnauthenticated=false
)
# For other scripts asking apt about arm64 packages the same way, one option a line.
printf '%s\n' "${apt_options[@]}" >"$cache/apt-options"
if [[ -n "$refresh" || ! -d "$apt_dir/state/lists" ]] ||
    ! compgen -G "$apt_dir/state/lists/*_Packages*" >/dev/null; then
    echo "arm64 root: fetching the arm64 package lists"
    apt-get "${apt_options[@]}" -q update
fi
echo "arm64 root: downloading ${packages[*]} and their dependencies"
apt-get "${apt_options[@]}" -q -y --download-only install "${packages[@]}" >"$cache/download.log" ||
    { tail -n 30 "$cache/download.log" >&2; fail "apt could not download the packages"; }

# The set of packages apt chose, at the versions it chose, unpacked into a fresh root.
mapfile -t chosen < <(apt-get "${apt_options[@]}" -q -y -s install "${packages[@]}" |
    awk '/^Inst /{ v=$3; gsub(/[()\[\]]/, "", v); print $2 "_" v }')
((${#chosen[@]})) || fail "apt chose no packages"
rm -rf "$sysroot" "$stamp" "$cache/control"
mkdir -p "$sysroot" "$cache/control"
for name in "${chosen[@]}"; do
    package=${name%%_*}
    version=${name#*_}
    version=${version//:/%3a}
    debs=("$apt_dir"/cache/archives/"${package}"_"${version}"_*.deb)
    [[ -f "${debs[0]}" ]] || fail "no download of $name"
    # Each package's control files (shlibs, symbols) and list of files, for working out the
    # dependencies of the program's arm64 package.
    dpkg-deb -X "${debs[0]}" "$sysroot" >"$cache/control/$package.list"
    dpkg-deb -e "${debs[0]}" "$cache/control/$package"
done

# Links that point at an absolute path (/usr/lib/..., /etc/alternatives/...) would lead out of
# the root: point them at the same place inside it.
while IFS= read -r -d '' link; do
    target=$(readlink "$link")
    [[ "$target" == /* ]] || continue
    ln -sfn "$(realpath -m --relative-to="$(dirname "$link")" "$sysroot$target")" "$link"
done < <(find "$sysroot" -type l -print0)

finish_root
echo "$recipe" >"$stamp"
echo "arm64 root: ${#chosen[@]} packages unpacked, $(du -sh "$sysroot" | cut -f1)"
echo "$sysroot"
