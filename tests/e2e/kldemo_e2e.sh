#!/usr/bin/env bash
# The demo in a real X server: four traces in red, lime, yellow and blue; a
# right click on the chart opens the four-item channel menu; choosing
# "Track Bar 3" removes the yellow trace at once (the ticks are paused, so
# only the toggle can have redrawn it); the context-menu key opens the menu
# too once Tab has brought the focus to the chart. With a minute of ticks in a
# history of 100, Home on the chart pauses it and shows the first values
# received (never the slots not yet filled), with a bar along the bottom edge
# that says where the window lies; End returns to the live picture.
# Usage: kldemo_e2e.sh KLDEMO SCREENPROBE OUTPUT_DIR
set -euo pipefail
here=$(dirname "$0")
. "$here/xsession.sh"
program=$1 probe=$2 out=$3
mkdir -p "$out"

fail() { echo "FAIL: $*"; exit 1; }

# No window manager: the client area sits at (214, 149); the chart at (0, 56) in it.
chart_x=214 chart_y=$((149 + 56))
count_in_chart() {  # IMAGE RRGGBB
    "$probe" "$1" "$chart_x" "$chart_y" 400 181 "$2" | cut -d' ' -f1
}
menus_shown() {
    xdotool search --onlyvisible --class KLDemo 2>/dev/null | wc -l
}

x_start
x_launch "TKymoline Demo" "$program"
sleep 1.5
x_screenshot "$out/kldemo.png"
for colour in FF0000 00FF00 FFFF00 0000FF; do
    n=$(count_in_chart "$out/kldemo.png" $colour)
    echo "trace $colour: $n pixels"
    [ "$n" -gt 20 ] || fail "no $colour trace"
done

x_click 15 16   # "Go at intervals:" off: the chart stands still
sleep 0.5
windows=$(menus_shown)
x_click 100 $((56 + 60)) 3   # window coordinates: the chart's (100, 60)
sleep 0.5
x_screenshot "$out/kldemo_menu.png"
[ "$(menus_shown)" -gt "$windows" ] || fail "right click opened no menu"
# The menu's items are filled with the button face over the black chart.
face=$(convert "$out/kldemo_menu.png" -format '%[hex:p{300,170}]' info: | cut -c1-6)
n=$("$probe" "$out/kldemo_menu.png" $((chart_x + 100)) $((chart_y + 60)) 60 70 "$face" | cut -d' ' -f1)
echo "menu face $face: $n pixels"
[ "$n" -gt 1000 ] || fail "menu not drawn at the pointer"
for colour in FF0000 00FF00 FFFF00 0000FF; do
    n=$("$probe" "$out/kldemo_menu.png" $((chart_x + 100)) $((chart_y + 60)) 120 120 $colour | cut -d' ' -f1)
    [ "$n" -gt 0 ] || fail "no caption in $colour"
done

xdotool key Down Down Down Return   # the third item: "Track Bar 3"
sleep 0.5
x_screenshot "$out/kldemo_hidden.png"
[ "$(count_in_chart "$out/kldemo_hidden.png" FFFF00)" -eq 0 ] || fail "yellow trace still shown"
for colour in FF0000 00FF00 0000FF; do
    [ "$(count_in_chart "$out/kldemo_hidden.png" $colour)" -gt 20 ] || fail "$colour trace gone too"
done

# A click never gives the chart the focus; Tab does (from the interval field).
x_click 130 16      # the interval field
xdotool key Tab Menu
sleep 0.5
[ "$(menus_shown)" -gt "$windows" ] || fail "context-menu key opened no menu"
xdotool key Escape
sleep 0.3

# Back to "Go at intervals:" (on again), then, after more ticks than the
# chart's window holds, back to the chart.
xdotool key shift+Tab shift+Tab shift+Tab space
sleep 15
xdotool key Tab Tab Tab Home
sleep 0.5
x_screenshot "$out/kldemo_home.png"
# Lime, Track Bar 2's 80 from the first tick on, runs across the whole
# window on row 36; slots never received would put it on the bottom row.
lime=$("$probe" "$out/kldemo_home.png" "$chart_x" $((chart_y + 36)) 400 1 00FF00 | cut -d' ' -f1)
echo "Home: lime (80, the first values received) along row 36: $lime pixels"
[ "$lime" -gt 390 ] || fail "Home shows slots never received"
bar=$("$probe" "$out/kldemo_home.png" "$chart_x" $((chart_y + 178)) 400 3 C0C0C0 | cut -d' ' -f1)
echo "Home: the window's place along the bottom edge: $bar pixels"
[ "$bar" -gt 0 ] || fail "no bar shows where the window lies"
sleep 1
x_screenshot "$out/kldemo_home_still.png"
# The traces stand still while the ticks go on (the bar follows the history
# as it grows).
traces() { convert "$1" -crop "400x178+$chart_x+$chart_y" +repage "$2"; }
traces "$out/kldemo_home.png" "$out/kldemo_home_traces.png"
traces "$out/kldemo_home_still.png" "$out/kldemo_home_still_traces.png"
[ "$(compare -metric AE "$out/kldemo_home_traces.png" "$out/kldemo_home_still_traces.png" null: 2>&1 || true)" = 0 ] ||
    fail "scrolled back, the traces moved with the ticks"
xdotool key End
sleep 0.6
x_screenshot "$out/kldemo_live.png"
[ "$("$probe" "$out/kldemo_live.png" "$chart_x" $((chart_y + 178)) 400 3 C0C0C0 | cut -d' ' -f1)" -eq 0 ] ||
    fail "the bar stays when live"
echo "PASS"
