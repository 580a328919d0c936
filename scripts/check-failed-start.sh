#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# A start that cannot open the window says what Qt said, in one line that begins with the
# program's name, and ends with status 1: runs the real executable with a platform plugin that
# does not exist (a broken install) and with the X11 plugin but no display.
#
#   scripts/check-failed-start.sh [EXECUTABLE [EMULATOR...]]
#
# EXECUTABLE defaults to build/window/korvantel-decoder; EMULATOR (such as qemu-aarch64 and its
# options) runs a program built for another processor. The program gets a runtime folder of
# the check's own and no session bus, whatever the machine has.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh

the_program "${1:-}"
shift || true
emulator=("$@")

make_work
mkdir -m 700 "$work/runtime"
failures=0

# expect NAME PLATFORM WORDS: the program started on PLATFORM without a display must end with
# status 1, print nothing on stdout and one line on stderr holding WORDS.
expect() {
    local name=$1 platform=$2 words=$3 status=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR="$work/runtime" \
        QT_QPA_PLATFORM="$platform" \
        timeout 30 "${emulator[@]}" "$program" >"$work/out" 2>"$work/err" || status=$?
    local lines
    lines=$(wc -l <"$work/err")
    local problem=
    if [[ $status != 1 ]]; then
        problem="status $status, not 1"
    elif [[ -s "$work/out" ]]; then
        problem="wrote to stdout"
    elif [[ $lines != 1 ]]; then
        problem="$lines lines on stderr, not 1"
    elif [[ $(head -c 19 "$work/err") != "korvantel-decoder: " ]]; then
        problem="the line does not begin with the program's name"
    elif ! grep -qF -- "$words" "$work/err"; then
        problem="Qt's words \"$words\" are missing"
    elif grep -qF 'DISPLAY set' "$work/err"; then
        problem="blames DISPLAY"
    fi
    if [[ -n $problem ]]; then
        echo "FAIL $name: $problem" >&2
        sed 's/^/    /' "$work/err" >&2
        failures=$((failures + 1))
    else
        echo "ok   $name: $(cat "$work/err")"
    fi
}

expect "missing platform plugin" doesnotexist 'Could not find the Qt platform plugin "doesnotexist"'
expect "X11 without a display" xcb 'could not connect to display'

exit $((failures > 0))
