#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The program writes nothing and talks to no network: runs the real executable under strace on
# a virtual X display through a scripted session (start with a decoder's log named on the
# command line, paste beacon frames with Ctrl+V, type, "CLS", selector arrows, the three option
# buttons, the clipboard entries of the paste box's and the chart's context menus, a log and a
# recording opened through File -> Open, a minute of listening to an input of a PulseAudio server
# the check starts while a pass from our keyer plays into it, its frames checked as they arrive,
# File -> Exit, all by keyboard and mouse) and
# fails if it opened, created, renamed, removed or truncated any file for writing, opened any
# socket other than a local (AF_UNIX) one, or did not end with status 0 after Exit. The program
# runs in a session of the check's own (X server, runtime folder, an empty home) without a
# session bus, as on a machine without a desktop: it must start none (with dbus-x11 installed,
# D-Bus would start one through dbus-launch) and leave no process behind.
#
#   scripts/check-no-writes.sh [EXECUTABLE [KEYER]]
#                       (defaults: build/window/korvantel-decoder, build/cw/korvantel-cw-keyer)
#
# CHECK_NO_WRITES_TRACE=FILE keeps a copy of the trace; CHECK_NO_WRITES_LISTEN_SECONDS=N listens
# N seconds instead of a minute.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh

the_program "${1:-}"
keyer=$(realpath -m "${2:-build/cw/korvantel-cw-keyer}")
need strace xdotool xclip pulseaudio pactl pacat

make_work
{
    printf 'CQ CQ DE QX9ZT\r\n'
    for i in $(seq 1 12); do
        printf 'KORVANTEL S1 %02X %02X %02X\r\n' $((0x60 + 7 * i)) $((0x70 + 9 * i)) $((0xA8 + i))
    done
} >"$work/sample.txt"
# The check's own X server and runtime folder, and no session bus: the program must start none.
# Its home is an empty folder of the check's, where a bus started through dbus-launch would
# leave its address, and by which the processes it started are found.
session_start "$work/session" --no-bus
mkdir "$work/home"
launcher=without
command -v dbus-launch >/dev/null && launcher=with
# Two decoder logs to open: one named on the command line, one through File -> Open.
printf 'KORVANTEL S1 5A 6B 7C\r\n' >"$work/first.log"
printf 'KORVANTEL S1 4D 5E 6F\n' >"$work/second.log"
# A recording to open, and a pass to play into the audio server's input while listening.
"$keyer" "$work/pass.wav" seed=3 frames=2 chatter=0 snr=20 minwpm=22 maxwpm=24 >/dev/null
"$keyer" "$work/live.wav" seed=5 frames=4 chatter=1 snr=10 minwpm=20 maxwpm=24 >/dev/null
first_frame() { grep -m 1 -o 'KORVANTEL S1 .*' "$1.txt"; }
# An audio server of the check's own (its files in the work folder), with an input to listen
# to: a null sink's monitor remapped as a source, since Qt lists no monitor.
audio_server_start

strace -f -qq -o "$work/trace" \
    -e trace=open,openat,openat2,creat,truncate,mkdir,mkdirat,rename,renameat,renameat2,link,linkat,symlink,symlinkat,unlink,unlinkat,rmdir,mknod,mknodat,socket,connect,bind \
    env -u QT_QPA_PLATFORM HOME="$work/home" "$program" "$work/first.log" >"$work/output" 2>&1 &
traced=$!
# The processes started for the program (found by its home) that are still running: each is
# named, then ended. Also when the check fails on the way.
leftovers() {
    grep -lzx "HOME=$work/home" /proc/[0-9]*/environ 2>/dev/null | while read -r file; do
        local pid=${file#/proc/}
        pid=${pid%/environ}
        echo "$me: still running: $pid $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)" >&2
        echo "$pid"
        kill "$pid" 2>/dev/null
    done
}
on_exit 'kill "$traced" 2>/dev/null; leftovers >/dev/null'
in_window "$(await_window 'KORVANTEL CW Beacon Telemetry Decoder' "$traced" 30)"
# The window grows while it listens; its menu bar stays where it is.
menubar=$(((window_menu + window_top) / 2))
box_holds 'KORVANTEL S1 5A 6B 7C'  # the log named on the command line

click 400 60  # into the paste box
xclip -selection clipboard -i "$work/sample.txt" 2>/dev/null  # serves the paste until the end
xdotool key --clearmodifiers ctrl+v
sleep 0.5
xdotool type --delay 30 'S1 0A 7F B4'
xdotool key Return
click 694 452  # selector: left arrow, then right arrow twice
click 763 452
click 763 452
click 200 448  # "Battery Current:"
click 400 448  # "Battery Voltage:"
click 30 448   # "RSSI:"
click 736 120  # "CLS"
click 400 60
xdotool type --delay 30 'KORVANTEL S1 10 20 30'
sleep 0.3

# The clipboard entries, from the keyboard in the paste box: Shift+F10 opens its context menu,
# whose last entry is "Copy chart as image"; the context-menu key opens it again for "Copy
# frames as table", the entry before. Then the chart's menu by a right click, first entry the
# table again. The clipboard is given another text before each, and what it offers after each
# is read back: the entries did run.
choose() {  # KEYS...: waits for a context menu, then presses the keys in it
    for _ in $(seq 1 50); do
        [[ -n "$(popup)" ]] && break
        sleep 0.1
    done
    [[ -n "$(popup)" ]] || fail "a context menu did not open"
    xdotool key "$@"
    for _ in $(seq 1 50); do
        [[ -z "$(popup)" ]] && return
        sleep 0.1
    done
    fail "a context menu did not close"
}
awaitClipboard() {  # TARGET FILE PATTERN: waits until the clipboard's TARGET matches PATTERN
    for _ in $(seq 1 30); do
        timeout 10 xclip -selection clipboard -o -t "$1" >"$2" 2>/dev/null || true
        LC_ALL=C grep -qaE "$3" "$2" && return
        sleep 0.2
    done
    fail "the clipboard did not get $1 matching $3"
}
erase() { printf 'none' | xclip -selection clipboard -i 2>/dev/null; }
erase
xdotool key shift+F10
choose Up Return
awaitClipboard image/png "$work/chart.png" '^.PNG'
erase
xdotool key Menu
choose Up Up Return
awaitClipboard text/plain "$work/table.txt" $'^1\t16\t'
erase
click 400 250 3
choose Down Return
awaitClipboard text/html "$work/table.html" '<td>16</td>'

# File -> Open, its first item: the chooser's name field takes the second log's path.
menu() {  # X KEYS...: opens the menu at X in the menu bar by a click, then presses the keys in it
    xdotool mousemove --sync $((window_left + $1)) "$menubar" click 1
    shift
    for _ in $(seq 1 50); do
        [[ -n "$(popup)" ]] && break
        sleep 0.1
    done
    [[ -n "$(popup)" ]] || fail "a menu did not open"
    xdotool key --delay 200 "$@"
    sleep 0.5
}
# open_file PATH: File -> Open, its first item; the chooser's name field takes the path. The
# name field's completer may open its list as the path is typed, and a Return then only takes
# the completion: Return is pressed again until the chooser has closed.
open_file() {
    menu 15 Down Return  # File
    timeout 10 xdotool search --sync --onlyvisible --name "^Open a decoder" >/dev/null ||
        fail "File -> Open showed no file chooser"
    sleep 0.5
    xdotool key ctrl+a
    xdotool type --delay 20 "$1"
    local try
    for try in $(seq 1 5); do
        xdotool key Return
        for _ in $(seq 1 20); do
            xdotool search --onlyvisible --name "^Open a decoder" >/dev/null 2>&1 || break 2
            sleep 0.1
        done
    done
    ! xdotool search --onlyvisible --name "^Open a decoder" >/dev/null 2>&1 ||
        fail "the file chooser did not close after the path $1 and Return ($try times)"
    click 400 60  # the window has the focus again
}
open_file "$work/second.log"
box_holds 'KORVANTEL S1 4D 5E 6F'
# File -> Open again: a recording, decoded on the decoder's thread.
open_file "$work/pass.wav"
box_holds "$(first_frame "$work/pass.wav")"

# A minute of listening to the server's one input, the first item of the Listen menu (right of
# File), with a pass played into it; its first frame must arrive. Then its Stop, the item after
# the inputs.
menu 54 Down Return  # Listen
sleep 1
pacat --playback --device=air --file-format=wav "$work/live.wav" &
player=$!
on_exit 'kill "$player" 2>/dev/null'
sleep "${CHECK_NO_WRITES_LISTEN_SECONDS:-60}"
click 400 60
box_holds "$(first_frame "$work/live.wav")"
menu 54 Down Down Return
kill "$player" 2>/dev/null || true

# File -> Exit: the menu opens as a window of its own; Exit is its second and last item.
xdotool mousemove --sync $((window_left + 15)) $(((window_menu + window_top) / 2)) click 1
menu=
for _ in $(seq 1 50); do
    menu=$(popup)
    [[ -n "$menu" ]] && break
    sleep 0.1
done
[[ -n "$menu" ]] || fail "the File menu did not open"
eval "$(xdotool getwindowgeometry --shell "$menu")"  # X Y WIDTH HEIGHT
xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT * 3 / 4)) click 1

ended=1
timeout 20 tail --pid="$traced" -f /dev/null || ended=
[[ -z "$(leftovers)" ]] || fail "processes started by the program are running after Exit"
[[ -n "$ended" ]] || fail "the program did not end after Exit"
status=0
wait "$traced" || status=$?
[[ $status == 0 ]] || { cat "$work/output" >&2; fail "the program ended with status $status"; }
[[ ! -e "$work/home/.dbus" ]] || fail "a session bus was started: $(find "$work/home/.dbus")"

# What is not a file the program writes, and so allowed:
# - /dev/null, opened read-write by libraries as a sink: it holds nothing.
# - /dev/zero, the audio client's cookie where the user has none (opened read-write, only
#   read): it holds nothing either.
# Everything else opened for writing or created, and every rename, removal, link or new
# directory is a write. Attempts count too, whether they succeeded or not.
allowed='"/dev/(null|zero)"'
writes=$(grep -E '\b(open|openat|openat2)\(' "$work/trace" |
    grep -E 'O_WRONLY|O_RDWR|O_CREAT|O_TRUNC' | grep -Ev "$allowed" || true)
# Qt looks at the runtime folder with a mkdir that finds it there (EEXIST): that makes nothing.
changes=$(grep -E '\b(creat|truncate|mkdir|mkdirat|rename|renameat|renameat2|link|linkat|symlink|symlinkat|unlink|unlinkat|rmdir|mknod|mknodat)\(' \
    "$work/trace" | grep -Ev "$allowed" | grep -Ev '\bmkdir(at)?\(.*= -1 EEXIST' || true)
sockets=$(grep -E '\bsocket\(' "$work/trace" | grep -Ev 'socket\((AF_UNIX|AF_LOCAL),' || true)

[[ -z "${CHECK_NO_WRITES_TRACE:-}" ]] || cp "$work/trace" "$CHECK_NO_WRITES_TRACE"
status=0
for finding in "files opened for writing:$writes" "files changed:$changes" \
    "sockets other than local ones:$sockets"; do
    if [[ -n "${finding#*:}" ]]; then
        echo "$me: ${finding%%:*}" >&2
        echo "${finding#*:}" | head -n 20 >&2
        status=1
    fi
done
opened=$(grep -cE '\b(open|openat|openat2)\(' "$work/trace" || true)
((opened > 0)) || {
    echo "$me: the trace holds no file opens: was the program traced?" >&2
    status=1
}
((status == 0)) && echo "$me: passed ($opened opens traced, none for writing;" \
    "local sockets only; status 0 after Exit; no session bus given and none started," \
    "$launcher dbus-launch on this machine)"
exit "$status"
