#!/usr/bin/env bash
# The CPU monitor in a real X server, with one core kept busy: within a few
# seconds a trace per core; paused, the picture stands still while the points
# go on arriving; resumed and saved through the channel menu's "Save
# values...", the file holds every second, the paused ones too.
# Usage: cpuload_e2e.sh CPULOAD SCREENPROBE OUTPUT_DIR
set -euo pipefail
here=$(dirname "$0")
. "$here/xsession.sh"
program=$1 probe=$2 out=$3
mkdir -p "$out"
# Typed without its extension: the dialog adds the filter's.
saved="$out/cpuload_values.csv"
rm -f "$saved"

fail() { echo "FAIL: $*"; exit 1; }
# Waits (up to 20 s) until a command succeeds: a loaded machine, or a
# sanitizer build, can take seconds to show a menu or a dialog.
wait_until() {
    local tries
    for tries in $(seq 100); do
        "$@" && return 0
        sleep 0.2
    done
    return 1
}
windows_shown() { xdotool search --onlyvisible --class CpuLoad 2>/dev/null | wc -l; }
more_windows_than() { [ "$(windows_shown)" -gt "$1" ]; }
no_more_windows_than() { [ "$(windows_shown)" -le "$1" ]; }
# The channel menu opened by a right click on the chart, then keys pressed in
# it; MENU_WINDOWS is how many windows were shown before it opened.
in_channel_menu() {
    MENU_WINDOWS=$(windows_shown)
    x_click $((WIDTH / 2)) $((HEIGHT / 2)) 3
    wait_until more_windows_than "$MENU_WINDOWS" || fail "no channel menu"
    xdotool key "$@"
}
# Screenshots until two in a row, a second and a half apart, are the same.
shot_when_still() {
    local tries next=${1%.png}_next.png
    x_screenshot "$1"
    for tries in $(seq 12); do
        sleep 1.5
        x_screenshot "$next"
        [ "$(compare -metric AE "$1" "$next" null: 2>&1 || true)" = 0 ] && { rm -f "$next"; return 0; }
        mv "$next" "$1"
    done
    return 1
}
changed_since() {
    x_screenshot "$2"
    [ "$(compare -metric AE "$1" "$2" null: 2>&1 || true)" != 0 ]
}

x_start
sh -c 'while :; do :; done' &
busy=$!
trap 'x_stop; kill "$busy" 2>/dev/null || true' EXIT
started=$(date +%s)
x_launch "CPU load" "$program"
eval "$(xdotool getwindowgeometry --shell "$WINDOW")"

# A trace per core, in the channels' colours. Cores of the same load draw
# the same line, the later channel on top: each colour is looked for with
# the channels after it hidden (through the channel menu: Down to the item,
# Enter), the last one first.
cores=$(grep -c '^cpu[0-9]' /proc/stat)
colours=(FF0000 00FF00 FFFF00 0000FF FF00FF 00FFFF C0C0C0 808080)
shown=$((cores < ${#colours[@]} ? cores : ${#colours[@]}))
sleep 4
for ((core = shown - 1; core >= 0; --core)); do
    x_screenshot "$out/cpuload_core$core.png"
    n=$("$probe" "$out/cpuload_core$core.png" "$X" "$Y" "$WIDTH" "$HEIGHT" "${colours[$core]}" | cut -d' ' -f1)
    echo "core $core (${colours[$core]}): $n pixels"
    [ "$n" -gt 0 ] || fail "no trace for core $core"
    [ "$core" -gt 0 ] || break
    keys=()
    for ((down = 0; down <= core; ++down)); do keys+=(Down); done
    in_channel_menu "${keys[@]}" Return
    wait_until no_more_windows_than "$MENU_WINDOWS" || fail "the channel menu stays open"
    sleep 0.5
done
cp "$out/cpuload_core0.png" "$out/cpuload.png"

# A click on the window's margin gives it the keyboard; the chart has the
# focus, Tab takes it to Pause, Return presses it.
x_click $((WIDTH - 3)) $((HEIGHT - 3))
xdotool key Tab Return
# Live, the picture moves every second; paused, it stands still.
shot_when_still "$out/cpuload_paused.png" || fail "the picture never stood still"
sleep 6   # six more points arrive
x_screenshot "$out/cpuload_still.png"
differ=$(compare -metric AE "$out/cpuload_paused.png" "$out/cpuload_still.png" null: 2>&1 || true)
echo "pixels changed while paused: $differ"
[ "$differ" = 0 ] || fail "the picture moved while paused"
xdotool key space   # Resume
wait_until changed_since "$out/cpuload_still.png" "$out/cpuload_resumed.png" || fail "resuming showed nothing new"

# The channel menu: the last items are "Save values..." and "Save picture...".
in_channel_menu Up Up Return
dialog() { xdotool search --onlyvisible --name '^Save values$' >/dev/null 2>&1; }
wait_until dialog || fail "no file dialog"
sleep 0.5
xdotool key ctrl+a
xdotool type --delay 20 "${saved%.csv}"
xdotool key Return
saved_file() { [ -s "$saved" ]; }
wait_until saved_file || fail "no file saved"
seconds=$(( $(date +%s) - started ))

lines=$(wc -l <"$saved")
header=$(head -n1 "$saved" | tr -d '\r')
echo "saved $lines lines, header: $header"
[ "$header" = "$(seq -s, -f 'CPU %g' 0 $((cores - 1)))" ] || fail "captions"
# A line per second received, a value per core on each (the hour's slots
# before the first point hold no values, and have no lines). A loaded machine
# may fire the one-second timer late now and then; six paused seconds
# missing would show all the same.
recorded=$((lines - 1))
full=$(tail -n +2 "$saved" | tr -d '\r' | awk -F, -v n="$cores" '{ k = 0; for (i = 1; i <= NF; ++i) if ($i != "") k++; if (k == n) c++ } END { print c + 0 }')
[ "$full" -eq "$recorded" ] || fail "a line without a value for every core"
echo "seconds since the start: $seconds, seconds recorded: $recorded"
[ "$recorded" -ge $((seconds - 4)) ] || fail "seconds missing from the saved values (the pause's?)"
[ "$recorded" -le "$seconds" ] || fail "more seconds recorded than passed"
echo "PASS"
