#!/usr/bin/env bash
# Charts at places that are no whole number of device pixels, on a real X
# screen at scale factors 1.25, 1.5 and 1.75: what reaches the screen is each
# chart's Picture() (and SavePicture) pixel for pixel, with its focus frame
# and without.
# Usage: oddplace_e2e.sh ODDPLACE SCREENPROBE OUTPUT_DIR
set -euo pipefail
here=$(dirname "$0")
. "$here/xsession.sh"
oddplace=$1 probe=$2 out=$3/oddplace
mkdir -p "$out"

fail() { echo "FAIL: $*"; exit 1; }

X_SCREEN=1600x1200 x_start
for scale in 1.25 1.5 1.75; do
    export QT_SCALE_FACTOR=$scale
    dev() { awk -v v="$1" -v s="$scale" 'BEGIN { printf "%d", int(v * s + 0.5) }'; }
    rm -f "$out"/*.png
    x_launch "Odd places" "$oddplace" "$out"
    for tries in $(seq 50); do [ -f "$out/framed_direct.png" ] && break; sleep 0.1; done
    [ -f "$out/framed_direct.png" ] || fail "no pictures saved at $scale"
    eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
    sleep 0.3
    x_screenshot "$out/shot_$scale.png"
    "$probe" same "$out/shot_$scale.png" $((X + $(dev 7))) $((Y + $(dev 5))) "$out/picture_full.png" ||
        fail "full edition at $scale: the screen is not its picture"
    "$probe" same "$out/shot_$scale.png" $((X + $(dev 3))) $((Y + $(dev 262))) "$out/picture_direct.png" ||
        fail "direct edition at $scale: the screen is not its picture"
    # A click on the button (the window takes the keyboard), then Tab from
    # it to the full chart, and on to the direct one.
    x_click "$(dev 350)" "$(dev 442)"
    sleep 0.2
    xdotool key Tab
    sleep 0.4
    x_screenshot "$out/shot_focus_$scale.png"
    "$probe" same "$out/shot_focus_$scale.png" $((X + $(dev 7))) $((Y + $(dev 5))) "$out/framed_full.png" ||
        fail "full edition at $scale: the focus frame on the screen is not the one expected"
    xdotool key Tab
    sleep 0.4
    x_screenshot "$out/shot_focus2_$scale.png"
    "$probe" same "$out/shot_focus2_$scale.png" $((X + $(dev 3))) $((Y + $(dev 262))) "$out/framed_direct.png" ||
        fail "direct edition at $scale: the focus frame on the screen is not the one expected"
    kill "$APP_PID"; wait "$APP_PID" 2>/dev/null || true; APP_PID=""
done
echo "PASS"
