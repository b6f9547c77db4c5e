#!/usr/bin/env bash
# Both programs on a real X screen at scale factor 1.5: every grid line, tick
# line and trace is two device pixels wide, wherever it lies.
# Usage: hidpi_e2e.sh STICKBREAK KLDEMO SCREENPROBE OUTPUT_DIR
set -euo pipefail
here=$(dirname "$0")
. "$here/xsession.sh"
stickbreak=$1 kldemo=$2 probe=$3 out=$4
mkdir -p "$out"
export QT_SCALE_FACTOR=1.5

fail() { echo "FAIL: $*"; exit 1; }
# Device pixel of logical edge v.
dev() { awk -v v="$1" 'BEGIN { printf "%d", int(v * 1.5 + 0.5) }'; }

# Every run of the colour along a row or column (in the shot) must be 2 wide.
# Usage: widths SHOT what X Y W H RRGGBB MIN_RUNS
widths() {
    local shot=$1 what=$2 runs
    runs=$("$probe" runs "$shot" "$3" "$4" "$5" "$6" "$7")
    echo "$what: $runs"
    local n=0 r
    for r in $runs; do
        [ "$r" -eq 2 ] || fail "$what: a line $r device pixels wide"
        n=$((n + 1))
    done
    [ "$n" -ge "$8" ] || fail "$what: $n lines, expected $8 or more"
}

# The chart's top-left corner on the screen, in device pixels: the window's
# client origin (no window manager) plus the chart's logical position scaled.
chart_origin() {
    eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
    CX=$((X + $(dev "$1"))) CY=$((Y + $(dev "$2")))
}

X_SCREEN=1600x1200 x_start

# Trisplit before Start: the grid, the ticks and channel 0's zeros on the
# bottom row of its 500 x 241 chart.
x_launch Trisplit "$stickbreak"
sleep 0.5
x_screenshot "$out/stickbreak_hidpi.png"
chart_origin 160 8
widths "$out/stickbreak_hidpi.png" "Trisplit grid rows" $((CX + $(dev 5))) "$CY" 1 "$(dev 241)" 008000 9
widths "$out/stickbreak_hidpi.png" "Trisplit tick columns" "$CX" $((CY + $(dev 15))) "$(dev 500)" 1 008000 50
widths "$out/stickbreak_hidpi.png" "Trisplit trace" $((CX + $(dev 255))) "$CY" 1 "$(dev 241)" FF0000 1
kill "$APP_PID"; wait "$APP_PID" 2>/dev/null || true; APP_PID=""

# The demo after its first tick, its ticks then paused (Space on "Go at
# intervals:"): the older slots of all four channels lie on the bottom row,
# the last channel's (blue) on top.
x_launch "TKymoline Demo" "$kldemo"
sleep 0.6
xdotool key space
sleep 0.5
x_screenshot "$out/kldemo_hidpi.png"
chart_origin 0 56
widths "$out/kldemo_hidpi.png" "KLDemo tick columns" "$CX" "$CY" "$(dev 400)" 1 008000 50  # row 0: no trace crosses it
widths "$out/kldemo_hidpi.png" "KLDemo grid rows" $((CX + $(dev 4))) "$CY" 1 "$(dev 181)" 008000 9
widths "$out/kldemo_hidpi.png" "KLDemo trace" $((CX + $(dev 204))) "$CY" 1 "$(dev 181)" 0000FF 1
echo "PASS"
