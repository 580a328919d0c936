#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Starts the window on a virtual X display, pastes beacon text into it as a user would
# (clipboard, then Ctrl+V) and saves PNGs of it into a folder:
#   screenshot.png       a dozen sample frames, two of them garbled
#   screenshot-marks.png the paste box, enlarged: a frame with an unreadable field, then frames
#                        whose fields touch their neighbours or are missing, as CW decoders
#                        write them when they drop spaces
#   screenshot-dark.png  the sample under a dark colour scheme, given to Qt as desktops give it:
#                        the qt6ct platform theme with its "darker" colours (the program itself
#                        has no settings; the scheme lives in a throw-away config folder)
#   screenshot-log.png   a decoder's text log opened from the command line
#   screenshot-recording.png
#                        a recording from our keyer opened from the command line, decoded, its
#                        chart on the time axis (the chart's context menu, "Time on the x axis")
#   screenshot-live.png  listening to the input of an audio server of the script's own, a pass
#                        from our keyer played into it as it comes: the strip with the level,
#                        the waterfall, the speed heard and the time
#
# The window runs in a session of the script's own: X server (1024x768, 96 dpi), session bus
# and runtime folder.
#
#   scripts/screenshot.sh [FOLDER [BUILD-FOLDER]]   (defaults: docs, build)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh

folder=$(realpath -m "${1:-docs}")
build=${2:-build}
bash scripts/install-deps.sh
bash scripts/build.sh "$build"
mkdir -p "$folder"

make_work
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
} >"$work/sample"
printf '%s\r\n' 'KORVANTEL S1 8A 7F BZ' 'KORVANTEL S18A7FBZ' 'KORVANTEL S1 8A 7FBZ' \
    'KORVANTEL S1 8A7Z B4' 'KORVANTEL S18Z7FB4' 'KORVANTEL S1 8A 7F' 'KORVANTEL S1' >"$work/marks"

mkdir -p "$work/config/qt6ct"
cat >"$work/config/qt6ct/qt6ct.conf" <<CONF
[Appearance]
color_scheme_path=/usr/share/qt6ct/colors/darker.conf
custom_palette=true
style=Fusion
CONF

# shoot SAMPLE OUTPUT [KEYS [VARIABLE=VALUE ...]]: the window after a paste of SAMPLE with
# Ctrl+V, then the KEYS, if any, the program started with the variables given.
shoot() {
    local sample=$1 output=$2 keys=${3:-} program
    shift 2
    shift || true
    env "$@" "$build/window/korvantel-decoder" >/dev/null 2>&1 &
    program=$!
    in_window "$(await_window 'KORVANTEL CW Beacon Telemetry Decoder' "$program" 20)"
    xclip -selection clipboard -i "$sample" 2>/dev/null
    xdotool key --window "$window" --clearmodifiers ctrl+v
    [[ -z "$keys" ]] || xdotool key --window "$window" --clearmodifiers "$keys"
    sleep 1
    import -window "$window" "$output"
    kill "$program"
    wait "$program" || true
}

session_start "$work/session"
shoot "$work/sample" "$folder/screenshot.png"
shoot "$work/marks" "$work/marks.png" ctrl+Home
# The menu bar and the paste box: the top 155 pixels of the window, twice as large.
convert "$work/marks.png" -crop 776x155+0+0 +repage -scale 200% "$folder/screenshot-marks.png"
shoot "$work/sample" "$folder/screenshot-dark.png" "" \
    QT_QPA_PLATFORMTHEME=qt6ct XDG_CONFIG_HOME="$work/config"

# Listening. start PROGRAM-ARGUMENTS...: the program, its window found.
start() {
    env -u QT_QPA_PLATFORM "$build/window/korvantel-decoder" "$@" >/dev/null 2>&1 &
    program=$!
    in_window "$(await_window 'KORVANTEL CW Beacon Telemetry Decoder' "$program" 20)"
}
stop() {
    kill "$program"
    wait "$program" || true
}
cp "$work/sample" "$work/pass.log"
start "$work/pass.log"
sleep 1
import -window "$window" "$folder/screenshot-log.png"
stop

"$build/cw/korvantel-cw-keyer" "$work/pass.flac" seed=4 rate=48000 frames=12 chatter=3 snr=-3 \
    drift=4 >/dev/null
start "$work/pass.flac"
sleep 3
click 500 250 3  # the chart's menu: copy table, copy image, then the x axis
sleep 0.5
xdotool key Down Down Down Return
sleep 1
import -window "$window" "$folder/screenshot-recording.png"
stop

audio_server_start
"$build/cw/korvantel-cw-keyer" "$work/live.wav" seed=6 frames=8 chatter=2 snr=0 >/dev/null
start
xdotool mousemove --sync $((window_left + 54)) $(((window_menu + window_top) / 2)) click 1
sleep 0.5
xdotool key Down Return  # Listen: the server's one input
pacat --playback --device=air --file-format=wav "$work/live.wav" &
player=$!
on_exit 'kill "$player" 2>/dev/null'
sleep 40
import -window "$window" "$folder/screenshot-live.png"
stop
kill "$player" 2>/dev/null || true
echo "Saved in $folder: screenshot.png, screenshot-marks.png, screenshot-dark.png," \
    "screenshot-log.png, screenshot-recording.png, screenshot-live.png"
