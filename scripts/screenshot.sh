#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Starts the window on a virtual X display, pastes a dozen sample frames into it as a user
# would (clipboard, then Ctrl+V) and saves a PNG of the window:
#   scripts/screenshot.sh [OUTPUT.png [BUILD-FOLDER]]   (defaults: docs/screenshot.png, build)
set -euo pipefail
cd "$(dirname "$0")/.."

output=$(realpath -m "${1:-docs/screenshot.png}")
folder=${2:-build}
bash scripts/install-deps.sh
bash scripts/build.sh "$folder"
mkdir -p "$(dirname "$output")"

sample=$(mktemp)
trap 'rm -f "$sample"' EXIT
{
    printf 'CQ CQ DE QX9ZT\r\n'
    for i in $(seq 1 12); do
        case $i in
            5) printf 'KORVANTEL S1 %02X 8 %02X\r\n' $((0x60 + 7 * i)) $((0xA8 + i)) ;;  # a dropped digit
            9) printf 'korvantel s1 %02X %02X B\r\n' $((0x60 + 7 * i)) $((0x70 + 9 * i)) ;; # copy cut short
            *) printf 'KORVANTEL S1 %02X %02X %02X\r\n' $((0x60 + 7 * i)) $((0x70 + 9 * i)) $((0xA8 + i)) ;;
        esac
        [[ $i == 6 ]] && printf 'KORVAN TEL EE T 5NN\r\n'
    done
} >"$sample"

xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" bash -s "$sample" "$output" "$folder" <<'SCRIPT'
set -euo pipefail
sample=$1 output=$2 folder=$3
"$folder/window/korvantel-decoder" &
program=$!
trap 'kill "$program" 2>/dev/null || true' EXIT
window=$(timeout 20 xdotool search --sync --name 'KORVANTEL CW Beacon Telemetry Decoder' | head -n 1)
xdotool windowfocus --sync "$window"
xclip -selection clipboard -i "$sample"
xdotool key --window "$window" --clearmodifiers ctrl+v
sleep 1
import -window "$window" "$output"
SCRIPT
echo "Saved $output"
