#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The program and all its tests cross-built for arm64 (64-bit ARM: Raspberry Pi OS 64-bit,
# Debian arm64) against Debian's arm64 packages, the tests run under qemu-aarch64 (the window's
# tests offscreen), and an arm64 Debian package built whose dependencies dpkg-shlibdeps works
# out from the arm64 packages' own symbols and shlibs files. Each step says how long it took.
#
#   scripts/cross-arm64.sh
#
# The arm64 root comes from scripts/arm64-sysroot.sh (made once, then reused; see there for
# where it is kept). Needs, on this machine: g++-aarch64-linux-gnu, qemu-user, Qt's build tools
# (qt6-base-dev-tools, of the same version as the arm64 Qt), cmake, ninja-build, dpkg-dev.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/lib.sh

bash scripts/install-deps.sh --other-machines
folder=build-arm64
package=korvantel-decoder
need aarch64-linux-gnu-g++ aarch64-linux-gnu-objdump qemu-aarch64 cmake ninja cpack dpkg-deb \
    dpkg-shlibdeps apt-get
[[ -x /usr/lib/qt6/libexec/moc ]] || fail "this machine's Qt tools are missing (qt6-base-dev-tools)"

start=$SECONDS
# Its last line names the root. (Not `tee /dev/stderr`: where standard error is a file, opening
# /dev/stderr again truncates it, and a CI log would lose all that came before.)
sysroot_output=$(bash scripts/arm64-sysroot.sh)
echo "$sysroot_output" >&2
sysroot=$(tail -n 1 <<<"$sysroot_output")
cache=$(dirname "$sysroot")
took "arm64 root" "$start"

# The same Qt on both sides: moc's output must suit the arm64 Qt headers.
host_qt=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)
target_qt=$(awk '/^Package: qt6-base-dev-tools$/{p=1} p&&/^Version:/{print $2; exit}' \
    "$cache/control/qt6-base-dev-tools/control")
[[ "$host_qt" == "$target_qt" ]] ||
    fail "this machine's Qt tools are $host_qt, the arm64 Qt is $target_qt: they must match"

start=$SECONDS
cmake -S . -B "$folder" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/aarch64-linux-gnu.cmake" \
    -DKORVANTEL_ARM64_SYSROOT="$sysroot" -DCMAKE_BUILD_TYPE=Release >/dev/null
# Building runs each GoogleTest program once under qemu to list its tests.
nice -n 5 cmake --build "$folder"
file_type=$(aarch64-linux-gnu-objdump -f "$folder/window/$package" | sed -n 's/.*file format //p')
[[ "$file_type" == elf64-littleaarch64 ]] || fail "the program is $file_type, not arm64"
took "cross-build" "$start"

start=$SECONDS
status=0
QT_QPA_PLATFORM=offscreen ctest --test-dir "$folder" --output-on-failure -j2 || status=$?
took "tests under qemu" "$start"
((status == 0)) || fail "tests failed under qemu (see above)"

# The package. Its library dependencies: dpkg-shlibdeps, given for each library the program
# needs a tree holding that library and its arm64 package's symbols and shlibs files, as it
# would be given the trees of packages being built alongside.
start=$SECONDS
program=$folder/window/$package
work=$folder/shlibdeps
rm -rf "$work"
mkdir -p "$work/debian"
trees=()
for soname in $(aarch64-linux-gnu-objdump -p "$program" | awk '$1 == "NEEDED" {print $2}'); do
    path=
    for dir in usr/lib/aarch64-linux-gnu lib/aarch64-linux-gnu; do
        [[ -e "$sysroot/$dir/$soname" ]] && { path=$dir/$soname; break; }
    done
    [[ -n "$path" ]] || fail "$soname, needed by the program, is not in the arm64 root"
    list=$(grep -lxF -e "./$path" "$cache"/control/*.list | head -n 1) ||
        fail "no arm64 package ships /$path"
    owner=$(basename "$list" .list)
    tree=$work/$owner
    mkdir -p "$tree/DEBIAN" "$tree/$(dirname "$path")"
    for control in symbols shlibs; do
        [[ -f "$cache/control/$owner/$control" ]] && cp "$cache/control/$owner/$control" "$tree/DEBIAN/"
    done
    ln -sfn "$sysroot/$path" "$tree/$path"
    trees+=("-S$(realpath "$tree")")
done
printf 'Source: %s\n\nPackage: %s\nArchitecture: arm64\n' "$package" "$package" >"$work/debian/control"
# (It warns that the program is not inside a package tree; CPack's own call gets the same.)
shlibs=$(cd "$work" && DEB_HOST_ARCH=arm64 dpkg-shlibdeps -O "${trees[@]}" \
    -e "$(realpath "../../$program")" 2>shlibdeps.log) ||
    { cat "$work/shlibdeps.log" >&2; fail "dpkg-shlibdeps failed"; }
grep -v "should already be installed in their package's directory" "$work/shlibdeps.log" >&2 || true
shlibs=${shlibs#shlibs:Depends=}
[[ -n "$shlibs" ]] || fail "dpkg-shlibdeps found no dependencies"
# Dependencies the project names itself (such as fonts) stay.
named=$(sed -n 's/^set(CPACK_DEBIAN_PACKAGE_DEPENDS "\(.*\)")$/\1/p' "$folder/CPackConfig.cmake")
depends=$shlibs${named:+, $named}

rm -rf "$folder/deb"
cpack --config "$folder/CPackConfig.cmake" -B "$folder/deb" \
    -D CPACK_DEBIAN_PACKAGE_ARCHITECTURE=arm64 \
    -D CPACK_DEBIAN_PACKAGE_SHLIBDEPS=OFF \
    -D "CPACK_DEBIAN_PACKAGE_DEPENDS=$depends" >/dev/null
debs=("$folder"/deb/"$package"_*_arm64.deb)
[[ -f "${debs[0]}" ]] || fail "cpack made no arm64 package in $folder/deb"
deb=$(realpath "${debs[0]}")
[[ $(dpkg-deb -f "$deb" Architecture) == arm64 ]] || fail "the package's architecture is not arm64"
for library in libc6 libstdc++6 libqt6widgets6 libqt6charts6; do
    [[ "$(dpkg-deb -f "$deb" Depends)" == *"$library "* ]] ||
        fail "Depends lacks $library: $(dpkg-deb -f "$deb" Depends)"
done
make_work
tree=$work/tree
dpkg-deb -x "$deb" "$tree"
[[ $(aarch64-linux-gnu-objdump -f "$tree/usr/bin/$package" | sed -n 's/.*file format //p') == \
    elf64-littleaarch64 ]] || fail "the packaged program is not an arm64 program"
# apt, asked as an arm64 Debian system with nothing installed, finds everything the package
# depends on (a simulation: nothing is installed anywhere).
mapfile -t apt_options <"$cache/apt-options"
apt-get "${apt_options[@]}" -q -s install "$deb" >"$folder/deb/apt-simulation.txt" ||
    { cat "$folder/deb/apt-simulation.txt" >&2; fail "apt cannot install the package on arm64"; }
grep -q "^Inst $package " "$folder/deb/apt-simulation.txt" ||
    fail "apt's simulation does not install $package"
echo "Built $deb"
echo "  Architecture: $(dpkg-deb -f "$deb" Architecture)"
echo "  Depends: $(dpkg-deb -f "$deb" Depends)"
took "package" "$start"
echo "$me: passed (cross-built, tested under qemu, packaged)"
