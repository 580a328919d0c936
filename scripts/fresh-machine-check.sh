#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Tries the README on a fresh Debian 12: in a minimal Debian 12 root made with debootstrap
# (variant minbase) from this machine's own apt sources, it
#   1. copies the work tree in (the files git tracks, as they are in the work tree now, so
#      uncommitted edits are included; files not yet added to git are not) for a user without
#      sudo, and runs the README's test command as that user: it must install nothing and print
#      the apt-get command to run as root;
#   2. runs that printed command as root;
#   3. runs the README's test command, then its start command with the window on a virtual X
#      display, until a window with the program's title is viewable;
#   4. runs scripts/package-check.sh as root there (a throwaway root: installing and removing
#      the package touch nothing of this machine);
#   5. installs the built .deb into a second clean root with apt-get install ./FILE.deb (without
#      recommended packages: its dependencies alone must do) and sees its window there.
# When a step fails it names the step, shows the end of its log and names the Debian package
# that ships what was missing (looked up with dpkg -S among this machine's packages).
#
#   sudo bash scripts/fresh-machine-check.sh
#
# Needs root (debootstrap, chroot, mounts), debootstrap and git. Everything it makes lives in
# KORVANTEL_FRESH_CACHE (default /var/cache/korvantel-fresh-machine), outside the work tree:
#   bookworm-minbase.tar   the clean root, made once; every run starts from fresh copies of it
#                          (KORVANTEL_FRESH_REBUILD=1 makes it again)
#   debootstrap/, debs/    downloaded packages, reused; the packages are still installed by
#                          the project's own scripts, by name
#   logs/                  the last run's log of each step
#   run/                   the roots of the running check, removed at the end; in memory
#                          (tmpfs) when there is room, unless KORVANTEL_FRESH_TMPFS=0
#                          (KORVANTEL_FRESH_KEEP=1 keeps them on disk, unmounted, for a look)
# The roots' mounts live in a private mount namespace and are undone, and every process whose
# root is one of the roots is ended, when the check ends, fails or is interrupted. The steps
# after the set-up in the first root (test, start, package) run in a network namespace of their
# own: without network, and with virtual X displays that meet none of this machine's.
set -euo pipefail
cd "$(dirname "$0")/.."
source=$(pwd)

cache=${KORVANTEL_FRESH_CACHE:-/var/cache/korvantel-fresh-machine}
suite=bookworm
title='KORVANTEL CW Beacon Telemetry Decoder'
user=tester
checkout=/home/$user/korvantel-decoder
path=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin

say() { echo "fresh-machine-check: $*" >&2; }
die() {
    say "$*"
    exit 1
}

if [[ $(id -u) -ne 0 ]]; then
    die "needs root (debootstrap, chroot and mounts). Run: sudo bash scripts/fresh-machine-check.sh"
fi
for tool in debootstrap git chroot unshare tar flock dpkg; do
    command -v "$tool" >/dev/null || die "$tool is missing (apt-get install debootstrap git)"
done
git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1 ||
    die "$source is not a git work tree: the check copies the files git tracks"

# Every mount below is made in a mount namespace of this process alone: nothing of it is seen
# by the rest of the machine, and whatever is left goes with the namespace.
if [[ -z "${KORVANTEL_FRESH_NAMESPACE:-}" ]]; then
    KORVANTEL_FRESH_NAMESPACE=1 exec unshare --mount --propagation private bash "$0" "$@"
fi

mkdir -p "$cache"/{debootstrap,debs,logs,run}
exec 9>"$cache/lock"
if ! flock -n 9; then
    say "waiting for another run of the check to end ($cache/lock)"
    flock -w 3600 9 || die "another run still holds $cache/lock after an hour"
fi
rm -f "$cache"/logs/*.log

run=$cache/run
root1=$run/root1
root2=$run/root2
roots=("$run/bootstrap" "$root1" "$root2")

# --- cleaning up, also when interrupted ---
kill_in_root() {  # every process whose root is the given folder
    local root=$1 signal pid link any
    for signal in TERM KILL; do
        any=
        for pid in /proc/[0-9]*; do
            link=$(readlink "$pid/root" 2>/dev/null) || continue
            if [[ "$link" == "$root" || "$link" == "$root"/* ]]; then
                kill -s "$signal" "${pid#/proc/}" 2>/dev/null && any=1
            fi
        done
        [[ -n "$any" ]] || return 0
        sleep 1
    done
}
kill_tree() {  # a process and all its descendants
    local child
    for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do
        kill_tree "$child"
    done
    kill "$1" 2>/dev/null || true
}
unmount_root() {  # every mount under the folder, deepest first
    local root=$1 target
    awk -v root="$root" '$5 == root || index($5, root "/") == 1 {print $5}' /proc/self/mountinfo |
        sort -r | while read -r target; do
        umount -l "$target" 2>/dev/null || true
    done
}
remove_root() {
    local root=$1
    [[ -e "$root" ]] || return 0
    kill_in_root "$root"
    unmount_root "$root"
    if awk -v root="$root" 'index($5, root) == 1 {found = 1} END {exit !found}' \
        /proc/self/mountinfo; then
        say "left $root in place: something is still mounted under it"
        return 1
    fi
    rm -rf --one-file-system "$root"
}
cleanup() {
    local status=$? root
    trap - EXIT INT TERM
    [[ -z "${step_pid:-}" ]] || kill_tree "$step_pid"
    for root in "${roots[@]}"; do
        [[ -e "$root" ]] || continue
        kill_in_root "$root"
        unmount_root "$root"
        if [[ -n "${KORVANTEL_FRESH_KEEP:-}" ]]; then
            say "kept $root (unmounted)"
        else
            remove_root "$root" || true
        fi
    done
    exit "$status"
}
trap cleanup EXIT
trap 'say "interrupted"; exit 130' INT
trap 'say "terminated"; exit 143' TERM

# --- steps: each timed, its output in a log; a failure names the step and what was missing ---
step_no=0
times=()
failed_steps=()
format_time() { printf '%d:%02d' $(($1 / 60)) $(($1 % 60)); }

# What the log says was missing, as Debian packages: a CMake package, a command or a header,
# looked up with dpkg -S among the packages of this machine (it has them all when its own
# set-up ran). Packages already installed in the root are not what was missing.
missing_packages() {
    local log=$1 root=$2 kind name pattern package
    set +o pipefail
    # CMake wraps its messages: the log as one line.
    local text
    text=$(tr '\n' ' ' <"$log" | tr -s ' ')
    {
        grep -oE 'dependency [A-Za-z0-9_]+ could not be found' <<<"$text" |
            awk '{print "cmake " $2}'
        grep -oE 'Could not find a package configuration file provided by "[A-Za-z0-9_]+"' \
            <<<"$text" | awk -F'"' '{print "cmake " $2}'
        grep -oE 'Could NOT find [A-Za-z0-9_]+' <<<"$text" | awk '{print "cmake " $4}'
        grep -oE '[A-Za-z0-9_.+-]+ utility is not available' <<<"$text" | awk '{print "command " $1}'
        grep -oE '[A-Za-z0-9_.+-]+: (command )?not found' <<<"$text" |
            awk -F: '{print "command " $1}'
        grep -oE '[A-Za-z0-9_.+-]+ is missing \(scripts/install-deps.sh' <<<"$text" |
            awk '{print "command " $1}'
        grep -oE 'fatal error: [^:]+: No such file or directory' <<<"$text" |
            awk '{print "header " $3}' | tr -d :
    } 2>/dev/null | sort -u | while read -r kind name; do
        case $kind in
            cmake) pattern="*/${name}Config.cmake|*/${name,,}-config.cmake|*/Find${name}.cmake" ;;
            command) pattern="*bin/$name" ;;
            header) pattern="*/include/$name" ;;
        esac
        IFS='|' read -ra globs <<<"$pattern"
        package=$(dpkg -S "${globs[@]}" 2>/dev/null | awk -F: '{print $1}' | sort -u |
            grep -v '^cmake-data$' || true)
        if [[ -z "$package" ]]; then
            echo "  $kind $name: no package of this machine ships it (try: apt-file search $name)"
            continue
        fi
        for package in $package; do
            if chroot "$root" dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null |
                grep -qx installed; then
                continue
            fi
            echo "  missing package: $package (ships what the log calls $kind $name)"
        done
    done
}

# step NAME COMMAND...: runs the command with its output in a log of its own, in the
# background so that a signal to this script is answered at once; step_status is its status.
# (Never called as a condition: the command runs with set -e in force.)
step() {
    local name=$1 log status start elapsed
    shift
    step_no=$((step_no + 1))
    log=$cache/logs/$(printf '%02d' "$step_no")-$(tr -c 'a-zA-Z0-9\n' '-' <<<"${name%% (*}" |
        tr -s - | cut -c 1-48 | sed 's/-$//').log
    printf '== %-66s ' "$name" >&2
    start=$SECONDS
    "$@" >"$log" 2>&1 </dev/null &
    step_pid=$!
    status=0
    wait "$step_pid" || status=$?
    step_pid=
    elapsed=$((SECONDS - start))
    times+=("$(printf '%6s  %s' "$(format_time "$elapsed")" "$name")")
    last_log=$log
    step_status=$status
    if ((status == 0)); then
        echo "ok ($(format_time "$elapsed"))" >&2
        return 0
    fi
    echo "FAILED ($(format_time "$elapsed"), status $status)" >&2
    failed_steps+=("$name")
    {
        echo "---- the end of its log, $log:"
        tail -n 25 "$log"
        echo "----"
        local root=$root1
        [[ "$name" == *"second root"* ]] && root=$root2
        local missing
        missing=$(missing_packages "$log" "$root" || true)
        if [[ -n "$missing" ]]; then
            echo "What the log says is missing:"
            echo "$missing"
        fi
    } >&2
}
# The same, and a failure ends the check.
must() {
    step "$@"
    ((step_status == 0)) || finish
}
finish() {
    echo >&2
    echo "Step times (minutes:seconds):" >&2
    printf '%s\n' "${times[@]}" >&2
    echo "$(printf '%6s' "$(format_time "$SECONDS")")  in all" >&2
    if ((${#failed_steps[@]})); then
        say "FAILED: $(printf '"%s"; ' "${failed_steps[@]}" | sed 's/; $//')"
        exit 1
    fi
    say "passed"
    exit 0
}

# --- this machine's apt sources, read now: Debian's own entries for the suite ---
# Prints "URI SUITE COMPONENTS SIGNED-BY" per entry, from deb822 .sources files and one-line
# sources.list files alike.
apt_sources() {
    local file
    for file in /etc/apt/sources.list.d/*.sources; do
        [[ -e "$file" ]] || continue
        awk '
            function flush() {
                if (types ~ /(^| )deb( |$)/ && enabled != "no")
                    for (u = 1; u <= nu; ++u) for (s = 1; s <= ns; ++s)
                        print uri[u], suite[s], components, (signed == "" ? "-" : signed)
                types = ""; enabled = ""; nu = 0; ns = 0; components = ""; signed = ""
            }
            /^[ \t]*#/ { next }
            /^[ \t]*$/ { flush(); next }
            {
                key = tolower($1); sub(/:$/, "", key)
                value = $0; sub(/^[^:]*:[ \t]*/, "", value)
                if (key == "types") types = value
                else if (key == "enabled") enabled = tolower(value)
                else if (key == "uris") nu = split(value, uri, /[ \t]+/)
                else if (key == "suites") ns = split(value, suite, /[ \t]+/)
                else if (key == "components") components = value
                else if (key == "signed-by") signed = (value ~ /^\// ? value : "")
            }
            END { flush() }' "$file" | awk '{components = ""; for (i = 3; i < NF; ++i)
                components = components (i > 3 ? "," : "") $i; print $1, $2, components, $NF}'
    done
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [[ -e "$file" ]] || continue
        awk '
            $1 != "deb" { next }
            {
                signed = "-"; i = 2
                if ($2 ~ /^\[/) {
                    while (i <= NF) {
                        option = $i; gsub(/[\[\]]/, "", option)
                        if (option ~ /^signed-by=/) { sub(/^signed-by=/, "", option); signed = option }
                        if ($i ~ /\]$/) { ++i; break }
                        ++i
                    }
                }
                components = ""
                for (j = i + 2; j <= NF; ++j) components = components (j > i + 2 ? "," : "") $j
                print $i, $(i + 1), components, signed
            }' "$file"
    done
}
sources=$(apt_sources | awk -v suite="$suite" '$2 == suite || index($2, suite "-") == 1 ||
    index($2, suite "/") == 1' | sort -u)
main=$(awk -v suite="$suite" '$2 == suite {print; exit}' <<<"$sources")
[[ -n "$main" ]] || die "no apt source for Debian $suite in /etc/apt/sources.list{,.d}"
read -r mirror _ _ keyring <<<"$main"

# --- the clean root ---
tarball=$cache/$suite-minbase.tar
stamp="$suite minbase $mirror"
make_clean_root() {
    local tmp=$run/bootstrap
    rm -rf --one-file-system "$tmp"
    local options=(--variant=minbase --cache-dir="$cache/debootstrap")
    [[ "$keyring" == - ]] || options+=(--keyring="$keyring")
    debootstrap "${options[@]}" "$suite" "$tmp" "$mirror"
    # Its apt sources: this machine's entries for the suite (security and updates included).
    local uri name components signed
    : >"$tmp/etc/apt/sources.list"
    while read -r uri name components signed; do
        if [[ "$signed" != - ]]; then
            if [[ ! -e "$tmp$signed" ]]; then
                mkdir -p "$(dirname "$tmp$signed")"
                cp "$signed" "$tmp$signed"
            fi
            echo "deb [signed-by=$signed] $uri $name ${components//,/ }"
        else
            echo "deb $uri $name ${components//,/ }"
        fi >>"$tmp/etc/apt/sources.list"
    done <<<"$sources"
    chroot "$tmp" apt-get clean
    tar --numeric-owner -C "$tmp" -cf "$tarball.part" .
    rm -rf --one-file-system "$tmp"
    echo "$stamp" >"$tarball.stamp"
    mv "$tarball.part" "$tarball"
}

# A fresh copy of the clean root, with /proc, /sys, /dev (and /dev/pts, a /dev/shm of its own)
# and apt's download folder from the cache; a user without sudo whose home holds the work tree.
copy_root() {
    local root=$1
    remove_root "$root"
    mkdir -p "$root"
    tar --numeric-owner -C "$root" -xpf "$tarball"
    mount -t proc proc "$root/proc"
    mount --rbind /sys "$root/sys"
    mount --rbind /dev "$root/dev"
    mount -t tmpfs -o mode=1777,nosuid,nodev shm "$root/dev/shm"
    mount --bind "$cache/debs" "$root/var/cache/apt/archives"
    cp -L /etc/resolv.conf "$root/etc/resolv.conf"
    chroot "$root" useradd --create-home --shell /bin/bash "$user"
}
copy_work_tree() {
    local root=$1
    mkdir -p "$root$checkout"
    # Tracked files as they are in the work tree; deleted ones are skipped.
    git -C "$source" ls-files -z --cached | (
        cd "$source"
        while IFS= read -r -d '' file; do
            [[ -e "$file" || -L "$file" ]] && printf '%s\0' "$file"
        done
    ) | tar -C "$source" --null -T - -cf - | tar -C "$root$checkout" -xf -
    chroot "$root" chown -R "$user:$user" "$checkout"
    echo "copied $(git -C "$source" ls-files | wc -l) tracked files" \
        "($(git -C "$source" status --porcelain --untracked-files=no | wc -l) changed since the last commit)"
}

# Commands in a root: as root, or as the user in the work tree's copy.
in_root() {
    local root=$1
    shift
    chroot "$root" /usr/bin/env -i HOME=/root PATH="$path" LANG=C.UTF-8 TERM=dumb \
        bash -c "$*"
}
as_user() {
    local root=$1
    shift
    chroot --userspec="$user:$user" "$root" /usr/bin/env -i HOME="/home/$user" USER="$user" \
        LOGNAME="$user" PATH="$path" LANG=C.UTF-8 TERM=dumb ${DISPLAY:+DISPLAY=$DISPLAY} \
        bash -c "if [ -d $checkout ]; then cd $checkout; fi; $*"
}

# window_shown SECONDS X_ROOT PROGRAM_ROOT COMMAND: starts a virtual X display (Xvfb of X_ROOT,
# no window manager) and, as the user of PROGRAM_ROOT, COMMAND on it; passes once a top-level
# window with the program's title is viewable, then ends the program and the display. Run in a
# network namespace of its own: the display meets no other.
window_shown() {
    local seconds=$1 xroot=$2 proot=$3 command=$4 xvfb program i window
    in_root "$xroot" "exec Xvfb :7 -nolisten tcp -screen 0 1280x1024x24 -dpi 96" &
    xvfb=$!
    for ((i = 0; i < 100; i++)); do
        [[ -S "$xroot/tmp/.X11-unix/X7" ]] && break
        sleep 0.1
    done
    [[ -S "$xroot/tmp/.X11-unix/X7" ]] || { echo "Xvfb did not start"; return 1; }
    if [[ "$proot" != "$xroot" ]]; then
        mkdir -p "$proot/tmp/.X11-unix"
        mount --bind "$xroot/tmp/.X11-unix" "$proot/tmp/.X11-unix"
    fi
    DISPLAY=:7 as_user "$proot" "$command" &
    program=$!
    local result="not shown within $seconds s"
    for ((i = 0; i < seconds * 5; i++)); do
        if ! kill -0 "$program" 2>/dev/null; then
            wait "$program" && result="ended before its window was shown (status 0)" ||
                result="ended before its window was shown (status $?)"
            program=
            break
        fi
        window=$(in_root "$xroot" "DISPLAY=:7 xwininfo -root -tree" 2>/dev/null |
            grep -F "\"$title" | awk '{print $1}' | head -n 1 || true)
        if [[ -n "$window" ]] && in_root "$xroot" "DISPLAY=:7 xwininfo -id $window" 2>/dev/null |
            grep -q 'Map State: IsViewable'; then
            result=shown
            in_root "$xroot" "DISPLAY=:7 xwininfo -id $window" | grep -E 'xwininfo:|Width|Height'
            break
        fi
        sleep 0.2
    done
    # The program first, then the display.
    local pid
    for pid in $(ps -o pid= --ppid "$program" 2>/dev/null) "$program"; do
        kill "$pid" 2>/dev/null || true
    done
    kill_in_root "$proot" >/dev/null 2>&1
    [[ -z "$program" ]] || wait "$program" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
    [[ "$proot" == "$xroot" ]] || umount -l "$proot/tmp/.X11-unix"
    echo "the window: $result"
    [[ "$result" == shown ]]
}
offline() {  # offline SCRIPT [ARGUMENTS]: bash -c SCRIPT in a network namespace of its own
    local script=$1
    shift
    unshare --net bash -c "$(declare -f window_shown in_root as_user kill_in_root); \
        path='$path' user='$user' checkout='$checkout' title='$title'; $script" "$@"
}

# --- the check ---
# The roots live in memory when there is room (package installs there skip the disk's syncs, and
# removing them is unmounting); KORVANTEL_FRESH_TMPFS=0, or KORVANTEL_FRESH_KEEP, keeps them on
# disk.
for root in "${roots[@]}"; do
    remove_root "$root"  # left by a run that was killed outright
done
available=$(awk '/^MemAvailable:/ {print int($2 / 1048576)}' /proc/meminfo)
if [[ "${KORVANTEL_FRESH_TMPFS:-1}" != 0 && -z "${KORVANTEL_FRESH_KEEP:-}" ]] &&
    ((available >= 16)); then
    mount -t tmpfs -o size=12g,mode=755 korvantel-fresh-roots "$run"
    say "the roots are in memory (tmpfs, at most 12 GB; $available GB available)"
fi
say "Debian $suite from this machine's apt sources; cache $cache; logs in $cache/logs"
if [[ -f "$tarball" && "$(cat "$tarball.stamp" 2>/dev/null)" == "$stamp" &&
    -z "${KORVANTEL_FRESH_REBUILD:-}" ]]; then
    say "using the clean root made $(date -r "$tarball" '+%Y-%m-%d %H:%M')"
else
    must "make the clean root (debootstrap --variant=minbase $suite)" make_clean_root
fi
must "copy the clean root, copy the work tree in" \
    eval 'copy_root "$root1"; copy_work_tree "$root1"'

# A user without sudo: nothing is installed, the command to run as root is printed.
setup_as_user() {
    local output status=0
    output=$(as_user "$root1" "bash scripts/test.sh" 2>&1) || status=$?
    echo "$output"
    if ((status == 0)); then
        echo "bash scripts/test.sh passed as a user without sudo, installing nothing?"
        return 1
    fi
    grep -qE '^    apt-get ' <<<"$output" || {
        echo "no apt-get command to run as root was printed"
        return 1
    }
}
printed=
step "set-up as a user without sudo: bash scripts/test.sh prints the command" setup_as_user
if ((step_status == 0)); then
    printed=$(grep -E '^    apt-get ' "$last_log" | head -n 1 | sed 's/^ *//')
fi
if [[ -n "$printed" ]]; then
    must "set-up as root: the printed command (apt-get update && apt-get install ...)" \
        eval 'echo "$printed"; in_root "$root1" "$printed"'
else
    must "set-up as root: bash scripts/install-deps.sh (no command was printed)" \
        in_root "$root1" "cd $checkout && bash scripts/install-deps.sh"
fi
must "the README's test command: bash scripts/test.sh" \
    offline 'as_user "$0" "bash scripts/test.sh"' "$root1"
must "the README's start command: bash scripts/start.sh, its window on Xvfb" \
    offline 'window_shown 300 "$0" "$0" "bash scripts/start.sh"' "$root1"
must "the package: bash scripts/package-check.sh, as root" \
    offline 'in_root "$0" "cd '"$checkout"' && bash scripts/package-check.sh"' "$root1"
deb=$(cd "$root1$checkout" && ls build-package/deb/korvantel-decoder_*.deb)
must "a second clean root: apt-get install ./${deb##*/}" eval '
    copy_root "$root2"
    cp "$root1$checkout/$deb" "$root2/root/"
    in_root "$root2" "cd /root && apt-get update -q &&
        apt-get install -y --no-install-recommends ./${deb##*/} &&
        dpkg -s korvantel-decoder fonts-liberation2 | grep -E \"^(Package|Status|Version):\""'
must "the second root: the installed program's window on Xvfb" \
    offline 'window_shown 60 "$0" "$1" korvantel-decoder' "$root1" "$root2"
finish
