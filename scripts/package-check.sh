#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Builds the Debian package, checks what it ships (paths, version, dependencies), validates its
# desktop entry and AppStream metainfo, then INSTALLS IT SYSTEM-WIDE with apt-get, starts the
# installed program under Xvfb until its window is shown, and REMOVES IT AGAIN.
#
#   scripts/package-check.sh [--no-install]
#
# Installing and removing need root: run as root or as a user who may use sudo. The check never
# touches a copy of the program that was there before it ran: if the package is installed, or
# /usr/bin/korvantel-decoder exists, it stops after building and validating. --no-install builds
# and validates only (no root needed). scripts/fresh-machine-check.sh runs this script inside a
# throwaway Debian root, where installing and removing touch nothing of this machine.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh

folder=build-package
package=korvantel-decoder
app_id=io.github.korvantel_decoder.KorvantelDecoder
title='KORVANTEL CW Beacon Telemetry Decoder  [QX9ZT]'

install=1
case "${1:-}" in
    --no-install) install= ;;
    "") ;;
    *) fail "unknown option $1 (usage: scripts/package-check.sh [--no-install])" ;;
esac
if [[ -n "$install" && $(id -u) -ne 0 ]] && ! command -v sudo >/dev/null; then
    fail "installing and removing the package system-wide needs root, and sudo is not" \
        "installed. As root, run: bash scripts/package-check.sh" \
        "(or, to build and validate only: bash scripts/package-check.sh --no-install)"
fi

bash scripts/install-deps.sh
bash scripts/build.sh "$folder" -DKORVANTEL_BUILD_WINDOW=ON -DBUILD_TESTING=OFF \
    -DCMAKE_BUILD_TYPE=Release
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$folder/CMakeCache.txt")
[[ -n "$version" ]] || fail "no project version in $folder/CMakeCache.txt"

rm -rf "$folder/deb"
cpack --config "$folder/CPackConfig.cmake" -B "$folder/deb" >/dev/null
debs=("$folder"/deb/"${package}"_*.deb)
((${#debs[@]} == 1)) && [[ -f "${debs[0]}" ]] || fail "expected one .deb in $folder/deb"
deb=$(realpath "${debs[0]}")
echo "Built $deb"

# What the package says about itself; Depends comes from dpkg-shlibdeps.
[[ $(dpkg-deb -f "$deb" Version) == "$version" ]] ||
    fail "package version $(dpkg-deb -f "$deb" Version), project version $version"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6 libqt6widgets6 fonts-liberation2; do
    [[ "$depends" == *"$library"* ]] || fail "Depends lacks $library: $depends"
done

# What it ships.
contents=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for path in \
    usr/bin/korvantel-decoder \
    "usr/share/applications/$app_id.desktop" \
    "usr/share/metainfo/$app_id.metainfo.xml" \
    "usr/share/icons/hicolor/scalable/apps/$app_id.svg" \
    "usr/share/icons/hicolor/48x48/apps/$app_id.png" \
    "usr/share/icons/hicolor/128x128/apps/$app_id.png" \
    "usr/share/icons/hicolor/256x256/apps/$app_id.png" \
    "usr/share/doc/$package/copyright"; do
    grep -qxF "./$path" <<<"$contents" || fail "the package lacks /$path"
done

# The shipped desktop entry and metainfo, alone and as an installed tree.
make_work
tree=$work/tree
installed_by_us=
on_exit '[[ -z "$installed_by_us" ]] || as_root "apt-get remove -y -q $package" >/dev/null'
dpkg-deb -x "$deb" "$tree"
desktop-file-validate "$tree/usr/share/applications/$app_id.desktop"
appstreamcli validate --no-net "$tree/usr/share/metainfo/$app_id.metainfo.xml"
appstreamcli validate-tree --no-net "$tree"
grep -qF "<release version=\"$version\"" "$tree/usr/share/metainfo/$app_id.metainfo.xml" ||
    fail "the metainfo names no release $version"

if [[ -z "$install" ]]; then
    echo "package check: passed (built and validated $package $version; not installed:" \
        "--no-install)"
    exit 0
fi

# Install it as a user would, start it, remove it: system-wide, on this machine. A copy that was
# there before is left alone.
if dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null |
    grep -qvE '^(not-installed|config-files)$' ||
    [[ -e /usr/bin/korvantel-decoder ]]; then
    fail "$package is already installed here ($(dpkg-query -W -f='${Version}' "$package" \
        2>/dev/null || echo "/usr/bin/korvantel-decoder, not from the package")). This check" \
        "installs and removes the package system-wide, so it stops here and leaves that copy" \
        "alone. The package is built and validated: $deb. To check installing it, remove" \
        "the installed copy first (apt-get remove $package) or run" \
        "scripts/fresh-machine-check.sh, which installs it in a throwaway root."
fi
echo "Installing $package system-wide to start it; it is removed again at the end"
installed_by_us=1
as_root "apt-get install -y -qq --no-install-recommends $(printf %q "$deb")" >/dev/null
[[ $(dpkg-query -W -f='${Version}' "$package") == "$version" ]] || fail "installed version"
[[ -x /usr/bin/korvantel-decoder ]] || fail "no /usr/bin/korvantel-decoder after install"

# In a session of the check's own (X server, session bus, runtime folder), without a window
# manager: the window is shown once a top-level window with the program's title is viewable.
session_start "$work/session"
/usr/bin/korvantel-decoder >/dev/null 2>&1 &
program=$!
on_exit 'kill "$program" 2>/dev/null'
await_window "$title" "$program" 20 >/dev/null
echo "The installed program showed its window \"$title\""

as_root "apt-get remove -y -q $package" >/dev/null
installed_by_us=
[[ ! -e /usr/bin/korvantel-decoder ]] || fail "/usr/bin/korvantel-decoder is left after removal"
echo "package check: passed (built, validated, installed, started and removed $package $version)"
