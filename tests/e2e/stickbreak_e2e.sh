#!/usr/bin/env bash
# Trisplit in a real X server: Return on the focused Start runs it, and after
# a few seconds the red trace lies near the row of 25 % (row 180 of the
# 241-row chart); Enter on Stop (where the focus went) stops it.
# Usage: stickbreak_e2e.sh STICKBREAK SCREENPROBE OUTPUT_DIR
set -euo pipefail
here=$(dirname "$0")
. "$here/xsession.sh"
program=$1 probe=$2 out=$3
mkdir -p "$out"

x_start
x_launch Trisplit "$program"
x_click 80 230   # below the labels: the window takes the keyboard, Start keeps the focus
xdotool key Return
sleep 4
x_screenshot "$out/stickbreak.png"

# No window manager: the client area sits at (66, 114); the chart at (160, 8) in it.
read -r count top bottom < <("$probe" "$out/stickbreak.png" $((66 + 160 + 400)) $((114 + 8)) 100 241 FF0000)
echo "red pixels in the newest tenth of the chart: $count, rows $top..$bottom"
[ "$count" -gt 20 ] || { echo "FAIL: no trace in the newest part of the chart"; exit 1; }
[ "$top" -ge 165 ] && [ "$bottom" -le 195 ] || { echo "FAIL: trace not near row 180"; exit 1; }

xdotool key KP_Enter   # Stop
sleep 0.5
x_screenshot "$out/stickbreak_stopped.png"
sleep 1
x_screenshot "$out/stickbreak_still.png"
differ=$(compare -metric AE "$out/stickbreak_stopped.png" "$out/stickbreak_still.png" null: 2>&1 || true)
echo "pixels changed after Stop: $differ"
[ "$differ" = 0 ] || { echo "FAIL: Enter on Stop did not stop the run"; exit 1; }
echo "PASS"
