#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Files dropped onto the real program as from a file manager: runs the executable with the X11
# platform on a session of the check's own, and a second program that drags files with the mouse
# (text/uri-list, copy) over the X drag-and-drop protocol. A decoder's text log dropped on the
# paste box lands in it; a recording (from our keyer) is decoded and its frames land below.
# The paste box's text is read by selecting it all and copying it.
#
#   scripts/check-drop.sh EXECUTABLE DRAG_SOURCE KEYER
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh

the_program "${1:-}"
drag_source=$(realpath -m "${2:-build/window/tests/drop/drag_source}")
keyer=$(realpath -m "${3:-build/cw/korvantel-cw-keyer}")
need xdotool xclip

make_work
printf 'CQ CQ DE QX9ZT\r\nKORVANTEL S1 5A 6B 7C\r\n' >"$work/pass.log"
"$keyer" "$work/pass.wav" seed=3 frames=2 chatter=0 snr=20 minwpm=22 maxwpm=24 >/dev/null
first_frame=$(grep -m 1 -o 'KORVANTEL S1 .*' "$work/pass.wav.txt")

session_start "$work/session"
env -u QT_QPA_PLATFORM QT_QPA_PLATFORM=xcb "$program" >"$work/output" 2>&1 &
running=$!
on_exit 'kill "$running" 2>/dev/null'
in_window "$(await_window 'KORVANTEL CW Beacon Telemetry Decoder' "$running" 30)"

# The drag source stays until the dropped file has been checked: the program reads the dragged
# data from it after the drop, as from a file manager, which does not go away either.
drop() {  # FILE: drags the file from the drag source onto the paste box and lets go there
    env -u QT_QPA_PLATFORM QT_QPA_PLATFORM=xcb "$drag_source" "$1" >"$work/drag.out" 2>&1 &
    source=$!
    on_exit 'kill "$source" 2>/dev/null'
    local sx sy
    local X Y WIDTH HEIGHT SCREEN
    eval "$(xdotool getwindowgeometry --shell "$(await_window 'drag source' "$source" 30)")"
    sx=$((X + WIDTH / 2)) sy=$((Y + HEIGHT / 2))
    xdotool mousemove --sync "$sx" "$sy" mousedown 1
    sleep 0.3
    xdotool mousemove --sync $((sx + 20)) $((sy - 20))
    sleep 0.3
    xdotool mousemove --sync $((window_left + 380)) $((window_top + 60))
    sleep 0.5
    xdotool mousemove --sync $((window_left + 400)) $((window_top + 60))
    sleep 0.5
    xdotool mouseup 1
    for _ in $(seq 1 50); do
        grep -q 'dropped\|refused' "$work/drag.out" && break
        sleep 0.1
    done
    grep -q dropped "$work/drag.out" ||
        fail "the program did not take the drop of $1: $(cat "$work/drag.out")"
    kill -0 "$running" 2>/dev/null || fail "the program died on the drop of $1"
}

# The paste box's text, read with the keyboard: the window is given the focus again first (the
# drag source's window took it, and without a window manager nobody gives it back).
box_text_holds() {
    timeout 10 xdotool windowfocus --sync "$window" || true
    click 400 60
    box_holds "$1"
    kill "$source" 2>/dev/null
    wait "$source" 2>/dev/null || true
}
drop "$work/pass.log"
box_text_holds 'KORVANTEL S1 5A 6B 7C'
drop "$work/pass.wav"
box_text_holds "$first_frame"
echo "$me: a text log and a recording dropped onto the paste box land in it"
