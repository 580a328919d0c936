#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The CW decoder's sensitivity beside a generic decoder: for each condition (clean timing,
# keying jitter of 10 %, 8 Hz of drift, fading of 10 dB at 0.3 Hz, all three; and fading of
# 15 dB at 0.5 Hz, the deepest and fastest a pass is keyed with here) recordings of a
# beacon pass (28 frames and 6 chatter lines each, 12-25 wpm, a tone of 500-900 Hz, sample rates
# 8000/11025/48000 Hz in turn) are keyed at a sweep of SNRs (white noise, SNR in 2500 Hz of the
# unfaded tone) by our seeded keyer, the same texts, speeds and tones at every SNR of a
# condition (three recordings a point, each of its own seed: one recording of 28 frames moves
# the 90 % point by a dB or more from seed to seed), decoded by korvantel-cw and by multimon-ng behind a sox sinc band-pass of +-100 Hz around the
# tone, and scored as the paste box reads frames. Prints each point and then, per condition,
# the SNR at which 90 % of the frames come out exact (interpolated between the points; "never"
# when no point reaches it), the most frames shown readable but wrong at any SNR and those frames
# over all its SNRs (at a point of 84 frames one wrong frame is already 1.2 %), and the frames
# that show a wrong byte, readable or not (for multimon-ng's run-on text, whose frames are all
# readable, the same as those readable but wrong); then korvantel-cw
# alone on audio from a keyer that is not ours (ebook2cw, bench/cw/ebook2cw-pass.py; without and
# with fading, 0 to -12 dB); and the decode speed of a 9-minute 48 kHz recording.
#
#   scripts/cw-sensitivity.sh [SNR...]      (default: 4 2 0 -2 ... -14)
#
# CW_BENCH_BUILD names the build folder (default build-bench); CW_BENCH_JOBS how many recordings
# are decoded at once (default 2); CW_BENCH_RECORDINGS how many recordings make a point
# (default 3).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${CW_BENCH_BUILD:-build-bench}
jobs=${CW_BENCH_JOBS:-2}
recordings=${CW_BENCH_RECORDINGS:-3}
here=$PWD

# One point: CONDITION SNR INDEX SEED; prints CONDITION SNR DECODER SENT EXACT WRONG UNREADABLE
# WRONG-SHOWN (bench/cw/score.py).
if [[ "${1:-}" == --point ]]; then
    condition=$2 snr=$3 index=$4 seed=$5 work=$CW_BENCH_WORK
    rates=(8000 11025 48000)
    rate=${rates[$((index % 3))]}
    # The condition's tone, 500-900 Hz, from its seed.
    tone=$(awk -v s="$seed" 'BEGIN { srand(s); print 500 + int(rand() * 400) }')
    settings=(seed="$seed" rate="$rate" tone="$tone" snr="$snr")
    case $condition in
        clean) ;;
        jitter) settings+=(jitter=0.1) ;;
        drift) settings+=(drift=8) ;;
        fading) settings+=(fade=10 fadehz=0.3) ;;
        all) settings+=(jitter=0.1 drift=8 fade=10 fadehz=0.3) ;;
        fastfade) settings+=(fade=15 fadehz=0.5) ;;
    esac
    audio=$work/$condition$snr-$seed.wav
    "$here/$build/cw/korvantel-cw-keyer" "$audio" "${settings[@]}"
    "$here/$build/cw/korvantel-cw" "$audio" >"$audio.ours"
    sox "$audio" -t raw -r 22050 -e signed -b 16 -c 1 - sinc $((tone - 100))-$((tone + 100)) \
        2>/dev/null | multimon-ng -q -c -a MORSE_CW -t raw - >"$audio.multimon" 2>/dev/null || true
    echo "$condition $snr ours $(python3 "$here/bench/cw/score.py" "$audio.txt" "$audio.ours")"
    echo "$condition $snr multimon $(python3 "$here/bench/cw/score.py" "$audio.txt" \
        "$audio.multimon" --stream)"
    rm -f "$audio"
    exit 0
fi

# One recording from ebook2cw: KIND (clean or fading) SNR SEED; prints KIND SNR ours SENT EXACT
# WRONG UNREADABLE WRONG-SHOWN.
if [[ "${1:-}" == --foreign ]]; then
    kind=$2 snr=$3 seed=$4 work=$CW_BENCH_WORK
    audio=$work/ebook2cw-$kind$snr-$seed.wav
    fade=()
    [[ $kind == fading ]] && fade=(fade)
    python3 "$here/bench/cw/ebook2cw-pass.py" "$audio" "$snr" "$seed" "${fade[@]}"
    "$here/$build/cw/korvantel-cw" "$audio" >"$audio.ours"
    echo "$kind $snr ours $(python3 "$here/bench/cw/score.py" "$audio.txt" "$audio.ours")"
    rm -f "$audio"
    exit 0
fi

bash scripts/install-deps.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target korvantel-cw korvantel-cw-keyer >/dev/null

snrs=("$@")
((${#snrs[@]})) || snrs=(4 2 0 -2 -4 -6 -8 -10 -12 -14)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
start=$SECONDS
seed=1000
for condition in clean jitter drift fading all fastfade; do
    index=0
    for snr in "${snrs[@]}"; do
        for ((k = 0; k < recordings; ++k)); do
            echo "$condition $snr $index $((seed + 100 * k))"
        done
        index=$((index + 1))
    done
    seed=$((seed + 1))
done | CW_BENCH_WORK=$work xargs -P "$jobs" -L 1 bash "$0" --point >"$work/recordings"
# A point: its recordings' counts summed.
points() {
    awk '{ key = $1 " " $2 " " $3; sent[key] += $4; exact[key] += $5; wrong[key] += $6
           unreadable[key] += $7; shown[key] += $8 }
         END { for (key in sent)
                   print key, sent[key], exact[key], wrong[key], unreadable[key], shown[key] }' \
        "$1"
}
points "$work/recordings" >"$work/points"
echo "Sweep of ${#snrs[@]} SNRs x 6 conditions x $recordings recordings took" \
    "$((SECONDS - start)) s on $jobs jobs"
echo
echo "condition  SNR  decoder   sent exact wrong unreadable wrong-shown"
sort -k1,1 -k3,3 -k2,2gr "$work/points" |
    awk '{ printf "%-9s %4s  %-8s %4d %5d %5d %10d %11d\n", $1, $2, $3, $4, $5, $6, $7, $8 }'

echo
echo "SNR (dB in 2500 Hz) where 90 % of the frames are exact;" \
    "worst share of frames readable but wrong at a point; frames readable but wrong of all sent;" \
    "frames showing a wrong byte, readable or not (wrong-shown)"
# The table of a sweep's points (CONDITION SNR DECODER SENT EXACT WRONG UNREADABLE WRONG-SHOWN,
# summed):
# thresholds POINTS "CONDITION..." "DECODER..." "HEADING..."
thresholds() {
    awk -v conditionList="$2" -v decoderList="$3" -v headingList="$4" '
    { key = $1 " " $3; snr[key, ++n[key]] = $2; share[key, n[key]] = $5 / $4
      wrong = $6 / $4; if (wrong > worst[key]) worst[key] = wrong
      wrongs[key] += $6; sent[key] += $4; shown[key] += $8 }
    END {
        nc = split(conditionList, conditions, " ")
        nd = split(decoderList, decoders, " ")
        split(headingList, headings, ",")
        heading = sprintf("%-9s", "condition")
        for (d = 1; d <= nd; ++d)
            heading = heading sprintf(" %38s", headings[d])
        print heading
        for (c = 1; c <= nc; ++c) {
            line = sprintf("%-9s", conditions[c])
            for (d = 1; d <= nd; ++d) {
                key = conditions[c] " " decoders[d]
                # Points from the highest SNR down; the threshold is where the share first falls
                # below 90 %, interpolated with the point above it.
                count = n[key]
                for (i = 1; i <= count; ++i) for (j = i + 1; j <= count; ++j)
                    if (snr[key, j] + 0 > snr[key, i] + 0) {
                        t = snr[key, i]; snr[key, i] = snr[key, j]; snr[key, j] = t
                        t = share[key, i]; share[key, i] = share[key, j]; share[key, j] = t
                    }
                result = "never"
                if (share[key, 1] >= 0.9) {
                    result = sprintf("<= %.1f dB", snr[key, count])
                    for (i = 2; i <= count; ++i)
                        if (share[key, i] < 0.9) {
                            s1 = snr[key, i - 1]; s0 = snr[key, i]
                            f1 = share[key, i - 1]; f0 = share[key, i]
                            result = sprintf("%+.1f dB", s0 + (0.9 - f0) / (f1 - f0) * (s1 - s0))
                            break
                        }
                } else {
                    best = 0
                    for (i = 1; i <= count; ++i) if (share[key, i] > best) best = share[key, i]
                    result = sprintf("never (best %d %%)", best * 100)
                }
                line = line sprintf(" %15s %5.1f%% %5d/%-5d %3d", result, worst[key] * 100,
                                    wrongs[key], sent[key], shown[key])
            }
            print line
        }
    }' "$1"
}
thresholds "$work/points" "clean jitter drift fading all fastfade" "multimon ours" \
    "multimon-ng + sinc,korvantel-cw"

# The same on audio from a keyer that is not ours.
echo
echo "On audio keyed by ebook2cw (bench/cw/ebook2cw-pass.py: 28 frames and 5 chatter lines, 11025 Hz," \
    "$recordings recordings a point), korvantel-cw:"
for kind in clean fading; do
    for snr in 0 -2 -4 -6 -8 -10 -12; do
        for ((k = 1; k <= recordings; ++k)); do
            echo "$kind $snr $k"
        done
    done
done | CW_BENCH_WORK=$work xargs -P "$jobs" -L 1 bash "$0" --foreign >"$work/foreign-recordings"
points "$work/foreign-recordings" >"$work/foreign-points"
thresholds "$work/foreign-points" "clean fading" "ours" "korvantel-cw"

# Speed: a 9-minute recording at 48 kHz, decoded whole.
echo
"$build/cw/korvantel-cw-keyer" "$work/long.wav" seed=7 rate=48000 snr=-6 frames=36 chatter=8 \
    jitter=0.1 drift=8 fade=10 fadehz=0.3
"$build/cw/korvantel-cw" --speed "$work/long.wav" >/dev/null
