#!/usr/bin/env bash
# Prints the peak resident size, in KiB, of Trisplit running for five seconds
# in a private X server.
# Usage: tools/stickbreak_rss.sh STICKBREAK
set -euo pipefail
. "$(dirname "$0")/../tests/e2e/xsession.sh"
x_start
x_launch Trisplit "$1" >/dev/null 2>&1
x_click 80 24   # Start
sleep 5
awk '/^VmHWM:/ { print $2 }' "/proc/$APP_PID/status"
