#!/usr/bin/env bash
# A program read by a real assistive-technology client (AT-SPI, through the
# python library Orca is built on) in Xvfb, with a D-Bus session and the
# accessibility bus of its own.
# Usage: atspi_e2e.sh PROGRAM SCREENPROBE OUTPUT_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xsession.sh"
program=$1 probe=$2 out=$3
mkdir -p "$out"

x_start
# Debian's own python3 has the AT-SPI module; the accessibility bus starts
# inside the session and goes with it.
dbus-run-session -- bash -c '
    /usr/libexec/at-spi-bus-launcher --launch-immediately &
    launcher=$!
    status=0
    /usr/bin/python3 "$0" "$1" "$2" "$3" || status=$?
    kill $launcher 2>/dev/null
    exit $status' "$here/atspi_check.py" "$program" "$probe" "$out"
