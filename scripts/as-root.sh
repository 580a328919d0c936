# SPDX-License-Identifier: GPL-3.0-or-later
#
# Sourced by the scripts that change the system (install or remove packages).
#
#   as_root 'COMMAND LINE'
#
# runs the shell command line as root: directly when the script runs as root, through sudo when
# sudo is installed. Otherwise it runs nothing, prints the command line to run as root and exits
# with status 1. Package tools run without questions (DEBIAN_FRONTEND=noninteractive).

as_root() {
    if [[ $(id -u) -eq 0 ]]; then
        DEBIAN_FRONTEND=noninteractive sh -c "$1"
    elif command -v sudo >/dev/null; then
        sudo DEBIAN_FRONTEND=noninteractive sh -c "$1"
    else
        echo "${0##*/}: this step needs root, and sudo is not installed. As root, run:" >&2
        echo "    $1" >&2
        echo "${0##*/}: then try again." >&2
        exit 1
    fi
}
