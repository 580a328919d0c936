# SPDX-License-Identifier: GPL-3.0-or-later
#
# What the scripts share. Sourced: source "$(dirname "$0")/lib.sh". Messages begin with the
# script's name (`me`: the file's name without .sh, unless the script sets it before).
#
#   fail WORDS...             says what went wrong and exits with status 1
#   took STEP START           says how long STEP took since START (a value of $SECONDS)
#   need TOOL...              fails naming the first command that is missing
#   the_program [EXECUTABLE]  sets program to the real program's full path (default
#                             build/window/korvantel-decoder); fails if there is none
#   make_work                 a scratch folder in $work, removed when the script ends
#   on_exit 'COMMAND'         runs COMMAND when the script ends, before those given earlier
#   cache_folder NAME [VAR]   prints the cache folder for NAME: $VAR when set, /var/cache/NAME
#                             as root, ~/.cache/NAME otherwise
#   as_root 'COMMAND LINE'    runs the command line as root: directly, or through sudo; without
#                             sudo it prints the command line to run as root and exits with 1
#   session_start DIR [--no-bus]
#                             a desktop session of the script's own, in DIR: an X server (Xvfb,
#                             on a display no one uses), a runtime folder and a session bus
#                             (dbus-daemon with the session configuration, listening in the
#                             runtime folder only); exports DISPLAY and XDG_RUNTIME_DIR, and
#                             DBUS_SESSION_BUS_ADDRESS (unset with --no-bus). Ended when the
#                             script ends.
#   await_window TITLE PID [SECONDS]
#                             prints the id of a viewable top-level window whose name begins
#                             with TITLE once there is one; fails if process PID ends first or
#                             none is shown within SECONDS (default 30)
#   window_shown TITLE SECONDS COMMAND...
#                             runs COMMAND until its window is shown (await_window), says so
#                             and ends it; fails, with the end of its output, if it is not
#   in_window WINDOW          focuses the program's main window and takes its place: click X Y
#                             [BUTTON] then clicks at X, Y of the window's client area (below
#                             the menu bar); popup prints the id of another window of the
#                             program (a menu), if one is shown

me=${me:-$(basename "$0" .sh)}

fail() {
    echo "$me: $*" >&2
    exit 1
}

took() {
    echo "$me: $1 took $((SECONDS - $2)) s"
}

need() {
    local tool
    for tool; do
        command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps.sh installs it)"
    done
}

the_program() {
    program=$(realpath -m "${1:-build/window/korvantel-decoder}")
    [[ -x "$program" ]] || fail "no program at $program"
}

exit_actions=()
on_exit() {
    exit_actions+=("$1")
    trap 'for ((action = ${#exit_actions[@]} - 1; action >= 0; action--)); do
        eval "${exit_actions[action]}" || true
    done' EXIT
}

make_work() {
    work=$(mktemp -d)
    on_exit 'rm -rf "$work"'
}

cache_folder() {
    local name=$1 variable=${2:-}
    if [[ -n "$variable" && -n "${!variable:-}" ]]; then
        echo "${!variable}"
    elif [[ $(id -u) -eq 0 ]]; then
        echo "/var/cache/$name"
    else
        echo "${XDG_CACHE_HOME:-$HOME/.cache}/$name"
    fi
}

as_root() {
    if [[ $(id -u) -eq 0 ]]; then
        DEBIAN_FRONTEND=noninteractive sh -c "$1"
    elif command -v sudo >/dev/null; then
        sudo DEBIAN_FRONTEND=noninteractive sh -c "$1"
    else
        echo "$me: this step needs root, and sudo is not installed. As root, run:" >&2
        echo "    $1" >&2
        echo "$me: then try again." >&2
        exit 1
    fi
}

# waits up to $2 tenths of a second for file $1 to hold a line
await_line() {
    local i
    for ((i = 0; i < $2; i++)); do
        [[ -s "$1" && $(tail -c 1 "$1") == "" ]] && return 0
        sleep 0.1
    done
    return 1
}

session_start() {
    local dir=$1 bus=${2:-}
    need Xvfb dbus-daemon
    mkdir -p "$dir"
    mkdir -m 700 "$dir/runtime"
    export XDG_RUNTIME_DIR=$dir/runtime
    Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 -dpi 96 3>"$dir/display" \
        >"$dir/xvfb.log" 2>&1 &
    session_xvfb=$!
    on_exit 'kill "$session_xvfb" 2>/dev/null; wait "$session_xvfb" 2>/dev/null'
    await_line "$dir/display" 100 || fail "Xvfb did not start: $(tail -n 3 "$dir/xvfb.log")"
    export DISPLAY=:$(cat "$dir/display")
    if [[ "$bus" == --no-bus ]]; then
        unset DBUS_SESSION_BUS_ADDRESS
        return
    fi
    dbus-daemon --session --nofork --nopidfile --address="unix:path=$dir/runtime/bus" \
        --print-address=3 3>"$dir/bus" >"$dir/bus.log" 2>&1 &
    session_bus=$!
    on_exit 'kill "$session_bus" 2>/dev/null; wait "$session_bus" 2>/dev/null'
    await_line "$dir/bus" 100 || fail "the session bus did not start: $(tail -n 3 "$dir/bus.log")"
    DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$dir/bus")
    export DBUS_SESSION_BUS_ADDRESS
}

await_window() {
    local title=$1 pid=$2 seconds=${3:-30} i window status
    # A pattern: the start of the title, its brackets and dots taken literally.
    local pattern
    pattern="^$(sed 's/[][\.*^$()+?{}|]/\\&/g' <<<"$title")"
    for ((i = 0; i < seconds * 5; i++)); do
        if ! kill -0 "$pid" 2>/dev/null; then
            status=0
            wait "$pid" 2>/dev/null || status=$?
            fail "the program ended (status $status) before its window was shown"
        fi
        window=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n 1 || true)
        if [[ -n "$window" ]]; then
            echo "$window"
            return 0
        fi
        sleep 0.2
    done
    fail "no window \"$title\" was shown within $seconds s"
}

window_shown() {
    local title=$1 seconds=$2 pid window
    shift 2
    "$@" >"$work/window-shown.log" 2>&1 &
    pid=$!
    on_exit "kill $pid 2>/dev/null"
    window=$(await_window "$title" "$pid" "$seconds") ||
        { tail -n 20 "$work/window-shown.log" >&2; exit 1; }
    echo "$me: the window \"$title\" is shown ($*):"
    xdotool getwindowname "$window"
    xdotool getwindowgeometry "$window"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
}

in_window() {
    window=$1
    timeout 10 xdotool windowfocus --sync "$window" || true
    sleep 0.5
    # The client area is 473 px high and starts below the menu bar; controls stand at their
    # twips / 15.
    local X Y WIDTH HEIGHT SCREEN
    eval "$(xdotool getwindowgeometry --shell "$window")"
    window_left=$X
    window_menu=$Y
    window_top=$((Y + HEIGHT - 473))
}
click() {
    xdotool mousemove --sync $((window_left + $1)) $((window_top + $2)) click "${3:-1}"
    sleep 0.3
}
popup() {
    local candidate
    for candidate in $(xdotool search --onlyvisible --class korvantel-decoder 2>/dev/null || true); do
        [[ "$candidate" != "$window" ]] && echo "$candidate" && return
    done
}

# audio_server_start: an audio server of the caller's own, its files in $work/pulse, with one
# input to listen to: a null sink "air", whose monitor is remapped as the source "receiver"
# (Qt lists no monitor). PULSE_SERVER points at it; it ends with the script.
audio_server_start() {
    need pulseaudio pactl
    mkdir -m 700 "$work/pulse"
    export PULSE_SERVER="unix:$work/pulse/native"
    HOME="$work/pulse" XDG_RUNTIME_DIR="$work/pulse" pulseaudio --daemonize=no -n \
        --exit-idle-time=-1 --log-level=error \
        --load="module-native-protocol-unix auth-anonymous=1 socket=$work/pulse/native" \
        --load="module-null-sink sink_name=air" \
        --load="module-remap-source master=air.monitor source_name=receiver" &
    audio_server=$!
    on_exit 'kill "$audio_server" 2>/dev/null; wait "$audio_server" 2>/dev/null'
    local _
    for _ in $(seq 1 50); do
        pactl info >/dev/null 2>&1 && return
        sleep 0.1
    done
    fail "the audio server did not start"
}

# box_holds PATTERN: the paste box's whole text, by Ctrl+A and Ctrl+C in it (the window has
# the keyboard), holds PATTERN; it is left in $work/box.txt.
box_holds() {
    # Copied again every second: text that is still arriving (a recording being decoded on a
    # loaded machine) is in a later copy.
    local turn
    for turn in $(seq 0 149); do
        ((turn % 5)) || xdotool key --clearmodifiers ctrl+a ctrl+c
        timeout 10 xclip -selection clipboard -o >"$work/box.txt" 2>/dev/null || true
        grep -q "$1" "$work/box.txt" && return
        sleep 0.2
    done
    fail "the paste box does not hold $1; it holds: $(head -c 300 "$work/box.txt");" \
        "the keyboard's focus: $(xdotool getwindowfocus getwindowname 2>/dev/null || echo none)"
}
