#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Makes real CW-decoder text from beacon lines, as an operator's decoder would write it: each
# line is sent as Morse audio (ebook2cw) at a speed of its own, white noise is mixed in (sox,
# repeatable), and the audio is decoded by a real CW decoder (multimon-ng).
#
#   scripts/cw-decoder-text.sh OUTPUT-FOLDER [FRAMES [NOISE]]     (defaults: 24 frames, 0.15)
#
# Writes to OUTPUT-FOLDER:
#   sent.txt      the beacon lines that were sent, CR LF after each
#   lines.txt     each line's audio decoded on its own, CR LF after each decoded line
#   run-on.txt    the whole pass as one recording, decoded in one go: the decoder writes one
#                 long line, as it does when it never breaks lines
# Speeds cycle through 12, 15, 18, 20, 22 and 25 words per minute, so the decoder's timing has
# to catch up at the start of many lines, which garbles those starts. Every run with the same
# arguments writes the same files (the noise is seeded).
#
# The window tests' samples in window/tests/data/cw/ were made with
#   scripts/cw-decoder-text.sh window/tests/data/cw/noise-0.30 24 0.30
#   scripts/cw-decoder-text.sh window/tests/data/cw/noise-0.45 24 0.45
# (ebook2cw 0.8.4, sox 14.4.2, multimon-ng 1.2.0). At 0.30 only line starts are garbled; at
# 0.45 fields are too.
set -euo pipefail

out=${1:?usage: scripts/cw-decoder-text.sh OUTPUT-FOLDER [FRAMES [NOISE]]}
frames=${2:-24}
noise=${3:-0.15}
for tool in ebook2cw sox multimon-ng; do
    command -v "$tool" >/dev/null || {
        echo "cw-decoder-text: $tool is missing (scripts/install-deps.sh installs it)" >&2
        exit 1
    }
done

mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rate=22050
speeds=(12 15 18 20 22 25)

# ebook2cw reads and writes its configuration under HOME; keep that in the scratch folder.
export HOME="$work"

: >"$out/sent.txt"
: >"$out/lines.txt"
raw=(-t raw -r "$rate" -e signed -b 16 -c 1)
for ((i = 1; i <= frames; i++)); do
    line=$(printf 'KORVANTEL S1 %02X %02X %02X' $((0x60 + (7 * i) % 64)) \
        $((0x70 + (9 * i) % 40)) $((0xA8 + i % 16)))
    printf '%s\r\n' "$line" >>"$out/sent.txt"
    printf '%s\n' "$line" >"$work/line.txt"
    speed=${speeds[$((i % ${#speeds[@]}))]}
    (cd "$work" && ebook2cw -O -w "$speed" -s "$rate" -o "part$i-" line.txt >/dev/null 2>&1)
    sox "$work/part$i-0000.ogg" -r "$rate" -c 1 -b 16 -e signed "$work/part$i.raw"
done

# The whole pass as one recording, with one noise track over all of it (the same on every run:
# -R), so that every line gets noise of its own.
for ((i = 1; i <= frames; i++)); do cat "$work/part$i.raw"; done >"$work/pass-clean.raw"
sox "${raw[@]}" "$work/pass-clean.raw" "$work/pass-clean.wav"
sox -R -m "$work/pass-clean.wav" "|sox -R $work/pass-clean.wav -p synth whitenoise vol $noise" \
    "${raw[@]}" "$work/pass.raw"
multimon-ng -q -c -a MORSE_CW -t raw "$work/pass.raw" | tr -d '\r\n' >"$out/run-on.txt"

# Each line's stretch of the noisy pass, decoded on its own.
offset=0
for ((i = 1; i <= frames; i++)); do
    bytes=$(stat -c %s "$work/part$i.raw")
    dd if="$work/pass.raw" of="$work/noisy.raw" iflag=skip_bytes,count_bytes skip="$offset" \
        count="$bytes" status=none
    offset=$((offset + bytes))
    decoded=$(multimon-ng -q -c -a MORSE_CW -t raw "$work/noisy.raw" | tr -d '\r\n')
    printf '%s\r\n' "${decoded% }" >>"$out/lines.txt"
done
echo "cw-decoder-text: $frames beacon lines, noise $noise: $out/{sent,lines,run-on}.txt"
