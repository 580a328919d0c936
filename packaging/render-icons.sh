#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Renders the hicolor PNG icons from the scalable SVG (needs rsvg-convert from librsvg2-bin).
# The PNGs are committed, so a build needs no converter; run this after changing the SVG.
set -euo pipefail
cd "$(dirname "$0")/icons/hicolor"

id=io.github.korvantel_decoder.KorvantelDecoder
for size in 48 128 256; do
    mkdir -p "${size}x${size}/apps"
    rsvg-convert -w "$size" -h "$size" "scalable/apps/$id.svg" -o "${size}x${size}/apps/$id.png"
done
