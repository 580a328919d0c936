#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# A paste never costs the operator the text: runs the real executable with the X11 platform on
# a session of the check's own (X server, session bus, runtime folder), types a frame line into
# the paste box, and takes the clipboard and the primary selection away as X does once the
# program that copied has closed (a client becomes their owner, then sets no owner). Then
# Ctrl+V, Shift+Insert and a middle click must leave the program running and the text as it
# was. A clipboard holding only HTML pastes its text; one holding only an image pastes nothing.
# The paste box's text is read by selecting it all and copying it.
#
#   scripts/check-paste.sh [EXECUTABLE]        (default: build/window/korvantel-decoder)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh

the_program "${1:-}"
need xdotool xclip xsel

make_work
session_start "$work/session"
env -u QT_QPA_PLATFORM QT_QPA_PLATFORM=xcb "$program" >"$work/output" 2>&1 &
running=$!
on_exit 'kill "$running" 2>/dev/null'
in_window "$(await_window 'KORVANTEL CW Beacon Telemetry Decoder' "$running" 30)"

alive() {  # WHAT: the program is still running after WHAT
    sleep 0.5
    kill -0 "$running" 2>/dev/null && return
    local status=0
    wait "$running" || status=$?
    sed 's/^/    /' "$work/output" >&2
    fail "the program died (status $status) on $1, and the paste box's text with it"
}
# The paste box's text: all of it selected and copied, read from the clipboard, the selection
# dropped again (the cursor at the end).
box_text() {
    xsel --clipboard --clear
    xdotool key --clearmodifiers ctrl+a ctrl+c
    local _
    for _ in $(seq 1 25); do
        timeout 5 xclip -selection clipboard -o -t UTF8_STRING 2>/dev/null && break
        sleep 0.2
    done
    xdotool key --clearmodifiers ctrl+End
}
# Takes SELECTION (clipboard or primary) away: xclip becomes its owner, then xsel sets no
# owner, and nobody offers anything.
take_away() {
    local _
    printf 'taken' | xclip -selection "$1" -i 2>/dev/null
    for _ in $(seq 1 25); do
        [[ $(timeout 5 xclip -selection "$1" -o 2>/dev/null) == taken ]] && break
        sleep 0.2
    done
    xsel "--$1" --clear
    for _ in $(seq 1 25); do
        timeout 5 xclip -selection "$1" -o -t TARGETS >/dev/null 2>&1 || return 0
        sleep 0.2
    done
    fail "the $1 still has an owner"
}
expect_text() {  # WHAT EXPECTED
    local text
    text=$(box_text)
    [[ "$text" == "$2" ]] || fail "after $1 the paste box holds \"$text\", not \"$2\""
    echo "ok   $1: the text is \"$text\""
}

line='KORVANTEL S1 10 20 30'
click 400 60  # into the paste box
xdotool type --delay 30 "$line"
expect_text "typing" "$line"

take_away clipboard
take_away primary
xdotool key --clearmodifiers ctrl+v
alive "Ctrl+V with no clipboard owner"
xdotool key --clearmodifiers shift+Insert
alive "Shift+Insert with no clipboard owner"
click 400 60 2
alive "a middle click with no primary selection"
expect_text "pastes from an empty clipboard and primary selection" "$line"

# What other programs put on the clipboard, one kind each, served until taken away.
offer() {  # TYPE FILE
    xclip -selection clipboard -t "$1" -i "$2" 2>/dev/null
    xdotool key --clearmodifiers ctrl+v
    alive "Ctrl+V of $1 alone"
}
printf '<p><b>S1 11 22 33</b></p>' >"$work/paste.html"
offer text/html "$work/paste.html"
expect_text "a paste of HTML alone" "$line"$'S1 11 22 33'
convert -size 8x8 xc:red "$work/paste.png"
offer image/png "$work/paste.png"
expect_text "a paste of an image alone" "$line"$'S1 11 22 33'
take_away clipboard
echo "$me: passed (the program kept running and its text through every paste)"
