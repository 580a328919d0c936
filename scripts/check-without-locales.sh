#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Shows that the decoding core decodes the same on a machine without the C library's locale
# data (Windows, macOS and minimal Linux systems have no C.UTF-8): builds the core's tests twice,
# with its SSE2 shortcuts and with the plain path alone (KORVANTEL_SIMD=OFF), and runs both in a
# private mount namespace where an empty folder hides the locale folders. The tests hold the
# expected frames and upper cases, so passing here and in the usual build is the same result.
# Needs root, or unprivileged user namespaces: scripts/check-without-locales.sh
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/build.sh build-core -DKORVANTEL_BUILD_WINDOW=OFF -DKORVANTEL_SIMD=ON
bash scripts/build.sh build-core-plain -DKORVANTEL_BUILD_WINDOW=OFF -DKORVANTEL_SIMD=OFF

namespace=(unshare --mount)
[[ $(id -u) -eq 0 ]] || namespace=(unshare --user --map-root-user --mount)

"${namespace[@]}" bash -euo pipefail -c '
    mount --make-rprivate /
    empty=$(mktemp -d)
    trap "rmdir \"$empty\"" EXIT
    hidden=0
    for folder in /usr/lib/locale /usr/share/i18n/locales; do
        if [[ -d $folder ]]; then
            mount --bind "$empty" "$folder"
            echo "Hidden in this namespace: $folder (now empty: $(ls -A "$folder" | wc -l) entries)"
            hidden=1
        fi
    done
    ((hidden)) || { echo "No locale folder found to hide"; exit 1; }
    if LC_ALL=C.UTF-8 locale 2>&1 | grep -q "Cannot set"; then
        echo "C.UTF-8 is gone: the C library has no Unicode locale here"
    else
        echo "C.UTF-8 is still available; the check would prove nothing" >&2
        exit 1
    fi
    for build in build-core build-core-plain; do
        echo "== decoding tests of $build without locale data"
        ctest --test-dir "$build" --output-on-failure -j2
    done
'
echo "The decoding core passed its tests with the C library's locale data hidden, on both paths."
