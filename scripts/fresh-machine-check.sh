#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Tries the README on a fresh Debian 12: in a minimal Debian 12 root made with debootstrap
# (variant minbase) from this machine's own apt sources, it
#   1. copies the work tree in (the files git tracks, as they are in the work tree now) for a
#      user without sudo, and runs the README's test command as that user: it must install
#      nothing and print the apt-get command to run as root;
#   2. runs that printed command as root, and installs dbus-x11 (with it and no session bus,
#      D-Bus would start one: the checks of the real program prove the program does not);
#   3. runs the README's test command, then its start command until the window is shown;
#   4. runs scripts/package-check.sh as root there (installing and removing touch nothing here);
#   5. installs the built .deb into a second clean root with apt-get install ./FILE.deb (without
#      recommended packages: its dependencies alone must do) and sees its window there.
# Windows are shown in a session of the check's own (scripts/lib.sh: X server, session bus,
# runtime folder) in the first root; the steps after the set-up run without network. A failed
# step is named, with the end of its log and the Debian packages that ship what it missed.
#
#   sudo bash scripts/fresh-machine-check.sh
#
# Needs root, debootstrap and git. KORVANTEL_FRESH_CACHE (default /var/cache/korvantel-fresh-
# machine) holds: bookworm-minbase.tar, the clean root, made once (KORVANTEL_FRESH_REBUILD=1
# makes it again); debootstrap/ and debs/, downloaded packages; logs/, the last run's log of
# each step; run/, the roots of the running check, in memory (tmpfs) when there is room, unless
# KORVANTEL_FRESH_TMPFS=0; removed at the end unless KORVANTEL_FRESH_KEEP=1. The roots' mounts
# live in a private mount namespace; every process in a root is ended when the check ends.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
source=$(pwd)

cache=$(cache_folder korvantel-fresh-machine KORVANTEL_FRESH_CACHE)
suite=bookworm
title='KORVANTEL CW Beacon Telemetry Decoder'
user=tester
checkout=/home/$user/korvantel-decoder
path=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
say() { echo "$me: $*" >&2; }

[[ $(id -u) -eq 0 ]] || fail "needs root (debootstrap, chroot, mounts): sudo bash $0"
need debootstrap git chroot unshare tar flock dpkg
git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1 ||
    fail "$source is not a git work tree: the check copies the files git tracks"
if [[ -z "${KORVANTEL_FRESH_NAMESPACE:-}" ]]; then
    KORVANTEL_FRESH_NAMESPACE=1 exec unshare --mount --propagation private bash "$0" "$@"
fi

mkdir -p "$cache"/{debootstrap,debs,logs,run}
exec 9>"$cache/lock"
if ! flock -n 9; then
    say "waiting for another run of the check to end ($cache/lock)"
    flock -w 3600 9 || fail "another run still holds $cache/lock after an hour"
fi
rm -f "$cache"/logs/*.log
run=$cache/run
root1=$run/root1
root2=$run/root2
roots=("$run/bootstrap" "$root1" "$root2")

# --- cleaning up, also when interrupted ---
kill_in_root() {  # every process whose root is the folder (or a folder in it)
    local signal pid link any
    for signal in TERM KILL; do
        any=
        for pid in /proc/[0-9]*; do
            link=$(readlink "$pid/root" 2>/dev/null) || continue
            [[ "$link" == "$1" || "$link" == "$1"/* ]] && kill -s "$signal" "${pid#/proc/}" 2>/dev/null && any=1
        done
        [[ -n "$any" ]] || return 0
        sleep 1
    done
}
remove_root() {  # ROOT [keep]: ends its processes, undoes its mounts (deepest first), removes it
    [[ -e "$1" ]] || return 0
    kill_in_root "$1"
    awk -v root="$1" '$5 == root || index($5, root "/") == 1 {print $5}' /proc/self/mountinfo |
        sort -r | xargs -r -n 1 umount -l 2>/dev/null || true
    if [[ -n "${2:-}" ]]; then
        say "kept $1 (unmounted)"
    elif grep -qF " $1" /proc/self/mountinfo; then
        say "left $1 in place: something is still mounted under it"
    else
        rm -rf --one-file-system "$1"
    fi
}
cleanup() {
    local status=$? root
    trap - EXIT INT TERM
    [[ -z "${step_pid:-}" ]] || kill "$step_pid" 2>/dev/null || true
    for root in "${roots[@]}"; do remove_root "$root" "${KORVANTEL_FRESH_KEEP:-}"; done
    exit "$status"
}
trap cleanup EXIT
trap 'say "interrupted"; exit 130' INT
trap 'say "terminated"; exit 143' TERM

# --- steps: each timed, its output in a log; a failure names the step and what was missing ---
times=()
failed_steps=()
minutes() { printf '%d:%02d' $(($1 / 60)) $(($1 % 60)); }

# The Debian packages of this machine that ship what the log says was missing (a CMake package,
# a command or a header) and that the root lacks.
missing_packages() {
    local log=$1 root=$2 kind name package
    tr '\n' ' ' <"$log" | tr -s ' ' | grep -oE 'dependency [A-Za-z0-9_]+ could not be found|provided by "[A-Za-z0-9_]+"|Could NOT find [A-Za-z0-9_]+|[A-Za-z0-9_.+-]+ utility is not available|[A-Za-z0-9_.+-]+: (command )?not found|[A-Za-z0-9_.+-]+ is missing \(scripts/install-deps.sh|fatal error: [^:]+: No such file' |
        sed -E -e 's/^dependency ([^ ]+).*/cmake \1/' -e 's/^provided by "(.*)"/cmake \1/' \
            -e 's/^Could NOT find /cmake /' -e 's/^([^ ]+) utility.*/command \1/' \
            -e 's/^([^: ]+): (command )?not found/command \1/' -e 's/^([^ ]+) is missing.*/command \1/' \
            -e 's/^fatal error: ([^:]+).*/header \1/' | sort -u | while read -r kind name; do
        case $kind in
            cmake) set -- "*/${name}Config.cmake" "*/${name,,}-config.cmake" "*/Find${name}.cmake" ;;
            command) set -- "*bin/$name" ;;
            header) set -- "*/include/$name" ;;
        esac
        package=$(dpkg -S "$@" 2>/dev/null | awk -F: '{print $1}' | sort -u | grep -v '^cmake-data$' || true)
        [[ -n "$package" ]] || echo "  $kind $name: no package of this machine ships it (try: apt-file search $name)"
        for package in $package; do
            chroot "$root" dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null | grep -qx installed ||
                echo "  missing package: $package (ships what the log calls $kind $name)"
        done
    done
}

# step NAME COMMAND...: runs the command with its output in a log of its own, in the background
# so that a signal to this script is answered at once; step_status is its status.
step() {
    local name=$1 start=$SECONDS elapsed
    shift
    last_log=$cache/logs/$(printf '%02d' $((${#times[@]} + 1)))-$(tr -c 'a-zA-Z0-9\n' '-' <<<"${name%% (*}" | tr -s - | cut -c 1-48 | sed 's/-$//').log
    printf '== %-66s ' "$name" >&2
    "$@" >"$last_log" 2>&1 </dev/null &
    step_pid=$!
    step_status=0
    wait "$step_pid" || step_status=$?
    step_pid=
    elapsed=$((SECONDS - start))
    times+=("$(printf '%6s  %s' "$(minutes "$elapsed")" "$name")")
    if ((step_status == 0)); then
        echo "ok ($(minutes "$elapsed"))" >&2
        return 0
    fi
    echo "FAILED ($(minutes "$elapsed"), status $step_status)" >&2
    failed_steps+=("$name")
    local root=$root1 missing
    [[ "$name" == *"second root"* ]] && root=$root2
    missing=$(missing_packages "$last_log" "$root" || true)
    { echo "---- the end of its log, $last_log:"; tail -n 25 "$last_log"; echo "----"; } >&2
    [[ -z "$missing" ]] || printf 'What the log says is missing:\n%s\n' "$missing" >&2
}
must() {  # the same, and a failure ends the check
    step "$@"
    ((step_status == 0)) || finish
}
finish() {
    printf '\nStep times (minutes:seconds):\n' >&2
    printf '%s\n' "${times[@]}" >&2
    echo "$(printf '%6s' "$(minutes "$SECONDS")")  in all" >&2
    ((${#failed_steps[@]} == 0)) || fail "FAILED: $(printf '"%s"; ' "${failed_steps[@]}" | sed 's/; $//')"
    say "passed"
    exit 0
}

# --- the clean root, from this machine's apt entries for the suite, as apt reads them ---
sources=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(COMPONENT)' 'Created-By: Packages' |
    awk -v suite="$suite" '$2 == suite || index($2, suite "-") == 1' | sort -u)
mirror=$(awk -v suite="$suite" '$2 == suite {print $1; exit}' <<<"$sources")
[[ -n "$mirror" ]] || fail "apt knows no source for Debian $suite (/etc/apt/sources.list{,.d}; apt-get update)"
tarball=$cache/$suite-minbase.tar
stamp="$suite minbase $mirror"
make_clean_root() {
    local tmp=$run/bootstrap
    rm -rf --one-file-system "$tmp"
    debootstrap --variant=minbase --cache-dir="$cache/debootstrap" "$suite" "$tmp" "$mirror"
    # Its apt sources: this machine's entries for the suite (security and updates included),
    # signed by the Debian archive's keys the root holds.
    awk '{print "deb", $1, $2, $3}' <<<"$sources" >"$tmp/etc/apt/sources.list"
    chroot "$tmp" apt-get clean
    tar --numeric-owner -C "$tmp" -cf "$tarball.part" .
    rm -rf --one-file-system "$tmp"
    echo "$stamp" >"$tarball.stamp"
    mv "$tarball.part" "$tarball"
}

# A fresh copy of the clean root, with /proc, /sys, /dev (and /dev/pts, a /dev/shm of its own)
# and apt's download folder from the cache; a user without sudo.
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
copy_work_tree() {  # tracked files as they are in the work tree; deleted ones are skipped
    mkdir -p "$root1$checkout"
    git -C "$source" ls-files -z --cached | while IFS= read -r -d '' file; do
        [[ -e "$file" || -L "$file" ]] && printf '%s\0' "$file"
    done | tar -C "$source" --null -T - -cf - | tar -C "$root1$checkout" -xf -
    chroot "$root1" chown -R "$user:$user" "$checkout"
    echo "copied $(git -C "$source" ls-files | wc -l) tracked files" \
        "($(git -C "$source" status --porcelain --untracked-files=no | wc -l) changed since the last commit)"
}

# Commands in a root: as root, or as the user in the work tree's copy.
in_root() {
    chroot "$1" /usr/bin/env -i HOME=/root PATH="$path" LANG=C.UTF-8 TERM=dumb bash -c "$2"
}
as_user() {
    chroot --userspec="$user:$user" "$1" /usr/bin/env -i HOME="/home/$user" USER="$user" \
        LOGNAME="$user" PATH="$path" LANG=C.UTF-8 TERM=dumb bash -c "cd $checkout && $2"
}
# What the steps after the set-up run: without network; a window shown in a session of the
# check's own in the first root (scripts/lib.sh).
offline() {
    unshare --net bash -c "$(declare -f in_root as_user); path='$path' user='$user' checkout='$checkout'; \"\$@\"" _ "$@"
}
session="me=$me; source $checkout/scripts/lib.sh && make_work && session_start \"\$work/session\" && window_shown '$title'"

# --- the check ---
for root in "${roots[@]}"; do remove_root "$root"; done  # left by a run that was killed outright
available=$(awk '/^MemAvailable:/ {print int($2 / 1048576)}' /proc/meminfo)
if [[ "${KORVANTEL_FRESH_TMPFS:-1}" != 0 && -z "${KORVANTEL_FRESH_KEEP:-}" ]] && ((available >= 16)); then
    mount -t tmpfs -o size=12g,mode=755 korvantel-fresh-roots "$run"
    say "the roots are in memory (tmpfs, at most 12 GB; $available GB available)"
fi
say "Debian $suite from this machine's apt sources; cache $cache; logs in $cache/logs"
if [[ -f "$tarball" && "$(cat "$tarball.stamp" 2>/dev/null)" == "$stamp" && -z "${KORVANTEL_FRESH_REBUILD:-}" ]]; then
    say "using the clean root made $(date -r "$tarball" '+%Y-%m-%d %H:%M')"
else
    must "make the clean root (debootstrap --variant=minbase $suite)" make_clean_root
fi
must "copy the clean root, copy the work tree in" eval 'copy_root "$root1"; copy_work_tree'

setup_as_user() {  # a user without sudo: nothing is installed, the command to run as root is printed
    local output status=0
    output=$(as_user "$root1" "bash scripts/test.sh" 2>&1) || status=$?
    echo "$output"
    ((status != 0)) || fail "bash scripts/test.sh passed as a user without sudo, installing nothing?"
    grep -qE '^    apt-get ' <<<"$output" || fail "no apt-get command to run as root was printed"
}
step "set-up as a user without sudo: bash scripts/test.sh prints the command" setup_as_user
printed=$(grep -E '^    apt-get ' "$last_log" | head -n 1 | sed 's/^ *//' || true)
setup=${printed:-bash scripts/install-deps.sh}
what="the printed command"
[[ -n "$printed" ]] || what="$setup (no command was printed)"
must "set-up as root: $what; dbus-x11" \
    in_root "$root1" "cd $checkout && $setup &&
        apt-get install -y -q --no-install-recommends dbus-x11"
must "the README's test command: bash scripts/test.sh (dbus-x11 installed)" \
    offline as_user "$root1" "bash scripts/test.sh"
must "the README's start command: bash scripts/start.sh, its window on Xvfb" \
    offline as_user "$root1" "$session 300 bash scripts/start.sh"
must "the package: bash scripts/package-check.sh, as root" \
    offline in_root "$root1" "cd $checkout && bash scripts/package-check.sh"
deb=$(cd "$root1$checkout" && ls build-package/deb/korvantel-decoder_*.deb)
must "a second clean root: apt-get install ./${deb##*/}" eval '
    copy_root "$root2"
    cp "$root1$checkout/$deb" "$root2/root/"
    in_root "$root2" "cd /root && apt-get update -q &&
        apt-get install -y --no-install-recommends ./${deb##*/} &&
        dpkg -s korvantel-decoder fonts-liberation2 | grep -E \"^(Package|Status|Version):\""'
# The program of the second root, as root, on the session of the first: the second root sees
# the first's /tmp, where the session's X server, bus and runtime folder are.
mkdir -p "$root1/mnt/root2"
mount --bind "$root1/tmp" "$root2/tmp"
mount --rbind "$root2" "$root1/mnt/root2"
must "the second root: the installed program's window on Xvfb" \
    offline in_root "$root1" "$session 60 chroot /mnt/root2 korvantel-decoder"
finish
