#!/usr/bin/env bash
# kymoplot as a bench instrument, in a real X server read through AT-SPI
# (a D-Bus session and an accessibility bus of its own), against real parts:
#   serial  a socat serial pair: a board prints its clock, two sensors and a
#           1 Hz square wave. Two lanes from --lane, each channel's colour in
#           its own lane only; the legend's statistics against the record;
#           cursors on two rising edges read 1 s apart; a legend entry
#           dragged onto the other lane takes its trace there; a command
#           typed in the console reaches the board with CR LF; after a
#           restart with the same port the lanes, the window's size and the
#           statistics come back.
#   mqtt    a mosquitto broker: lanes by topic patterns, and a command typed
#           in the console published to --send-topic with its LF.
#   two     both at once, one lane each: each channel's colour in its own
#           lane, each source's status in the status bar, one record with a
#           source column, and the console's command sent to the board and
#           then, the other source chosen, to the broker.
# Usage: kymoplot_bench_e2e.sh MODE KYMOPLOT SCREENPROBE OUTPUT_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${KYMOPLOT_BENCH_SESSION:-}" ]; then
    export KYMOPLOT_BENCH_SESSION=1
    exec dbus-run-session -- bash "$0" "$@"
fi
. "$here/xsession.sh"
mode=$1 program=$2 probe=$3 out=$4
mkdir -p "$out"
work=$(mktemp -d)
record="$work/record.csv"
. "$here/kymoplot_lib.sh"
# Settings of this run's own; the program's text read as a screen reader reads it.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
mkdir -p "$XDG_CONFIG_HOME"
atspi() { /usr/bin/python3 "$here/kymoplot_atspi.py" "$@"; }

x_start
/usr/libexec/at-spi-bus-launcher --launch-immediately &
helpers+=($!)
trap kymoplot_cleanup EXIT

red=FF5050 cyan=19D9FF amber=FFC619   # kymoplot's first three colours
# Pixels of colour in a lane's chart ("X Y W H" from atspi charts).
in_lane() { "$probe" "$shot" $1 $2 $3 $4 "$5" | cut -d' ' -f1; }
lane() { atspi charts | sed -n "${1}p"; }
expect_colours() {  # LANE COLOUR... (present) / !COLOUR (absent)
    local n=$1 geometry colour count
    geometry=$(lane "$n")
    shift
    for colour in "$@"; do
        count=$(in_lane $geometry "${colour#!}")
        if [ "${colour:0:1}" = "!" ]; then
            [ "$count" -eq 0 ] || fail "lane $n shows ${colour#!} ($count pixels)"
        else
            [ "$count" -gt 0 ] || fail "lane $n lacks $colour"
        fi
    done
}
# Keys as typed (to the focused window), not sent events, which Qt ignores.
press() {
    xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true
    xdotool key "$@"
}
# A command typed into the console after KEYS (which open it, or choose
# where it goes), and sent with Return.
type_command() {  # TEXT KEYS...
    local text=$1
    shift
    press "$@"
    sleep 0.5
    xdotool type --delay 20 "$text"
    xdotool key Return
}
# The board's first BYTES bytes after the command, as od -c shows them, must be EXPECTED.
board_gets() {  # BYTES EXPECTED TEXT KEYS...
    local bytes=$1 expected=$2 text=$3 reader
    shift 3
    timeout 10 head -c "$bytes" "$work/ttyB" >"$work/got" &
    reader=$!
    sleep 0.3
    type_command "$text" "$@"
    wait "$reader" || fail "nothing reached the board: $(od -c "$work/got")"
    [ "$(od -An -c "$work/got" | tr -s ' ')" = "$expected" ] || fail "the board got $(od -c "$work/got")"
}
# The next message on dev/cmd after the command, in hex, must be EXPECTED.
topic_gets() {  # EXPECTED TEXT KEYS...
    local expected=$1 text=$2 reader
    shift 2
    mosquitto_sub -h 127.0.0.1 -p "$port" -t dev/cmd -C 1 -W 10 -F '%x' >"$work/got" &
    reader=$!
    wait_until grep -q "dev/cmd" "$work/mosquitto.log" || fail "the listener did not subscribe"
    type_command "$text" "$@"
    wait "$reader" || fail "nothing was published to dev/cmd"
    [ "$(cat "$work/got")" = "$expected" ] || fail "dev/cmd got $(cat "$work/got"), not '$text' and its line end"
}
take_shot() { sleep 0.4; shot="$out/kymoplot_bench_$1.png"; x_screenshot "$shot"; }
centre() { set -- $1; echo "$(($1 + $3 / 2)) $(($2 + $4 / 2))"; }

case "$mode" in
serial)
    start_serial_pair
    title="kymoplot bench"
    board() {  # 400 lines, 10 ms apart on the board's clock
        python3 -c "
import math
for i in range(400):
    print(f't:{10 * i} temp:{20 + math.sin(i / 30):.3f} hum:{50 + 4 * math.cos(i / 45):.2f} sq:{1 if (i // 50) % 2 == 0 else 0}')
"
    }
    x_launch "$title" "$program" "$work/ttyA" --time t --time-unit ms --span 8s --send-end crlf \
        --lane temp,hum --lane sq --record "$record" --title "$title"
    wait_until holds "$(readlink -f "$work/ttyA")" || fail "kymoplot did not open the port"
    board >"$work/ttyB"
    wait_until recorded 1200 || fail "the record holds $(($(wc -l <"$record") - 1)) of 1200 values"
    sleep 0.3
    press space   # stands still, all 4 s in view
    take_shot lanes
    expect_colours 1 $red $cyan '!'$amber
    expect_colours 2 $amber '!'$red '!'$cyan

    # The statistics (the legend's menu) of what is in view: every value.
    read -r x y _ <<<"$(atspi entry temp)"
    xdotool mousemove $((x + 10)) $((y + 6)) click 3
    sleep 0.5
    xdotool key Down Return
    sleep 0.5
    row=$(atspi row temp)
    echo "temp's row: $row"
    python3 - "$record" "$row" <<'PY' || fail "the statistics differ from the record's"
import csv, math, sys
values = [float(r["value"]) for r in csv.DictReader(open(sys.argv[1])) if r["channel"] == "temp"]
cells = sys.argv[2].split("\t")
least, greatest, mean, dev = (float(c) for c in cells[5:9])
m = sum(values) / len(values)
d = math.sqrt(sum((v - m) ** 2 for v in values) / len(values))
assert least == min(values) and greatest == max(values), (least, greatest, min(values), max(values))
assert abs(mean - m) <= 1e-5 * abs(m) and abs(dev - d) <= 1e-5 * d, (mean, m, dev, d)
PY

    # Cursors on the square's rising edges at 1 s and 3 s: 2 s apart, within
    # two columns. (The legends widen for the statistics, then for the
    # cursors' columns: each edge is found in the picture as it stands.)
    # (Edges at 0.5 s, 1 s, ... 3.5 s; A's line hides the one under it, so B
    # counts from the last.)
    edge() {  # where to click on edge N (-N: from the last) in lane 2 (X Y), from a new screenshot
        local n=$1 edges cx cy cw ch
        take_shot cursors
        read -r cx cy cw ch <<<"$(lane 2)"
        edges=$(convert "$shot" -crop "${cw}x1+${cx}+$((cy + ch / 2))" +repage txt:- |
            awk -F'[,:]' -v c="#$amber" 'index($0, c) { print $1 }' | sort -n | uniq |
            awk 'NR == 1 || $1 > last + 2 { print } { last = $1 }')
        echo "edges: $(echo $edges)" >&2
        set -- $edges
        [ $# -ge 6 ] || fail "the square wave's edges: $edges"
        [ "$n" -gt 0 ] || n=$(($# + 1 + n))
        shift $((n - 1))
        echo "$((cx + $1)) $((cy + 10)) $cw"
    }
    read -r x y _ <<<"$(edge 2)"
    xdotool mousemove "$x" "$y" click 1
    sleep 0.5
    read -r x y cw <<<"$(edge -2)"
    xdotool mousemove "$x" "$y"
    sleep 0.2
    xdotool keydown shift click 1 keyup shift
    readout=$(atspi label "^A .*B - A")
    echo "cursors: $readout"
    python3 - "$readout" "$cw" <<'PY' || fail "the cursors' B - A is not 2 s"
import re, sys
delta = float(re.search(r"B - A ([-0-9.e]+) s", sys.argv[1]).group(1))
column = 8.0 / int(sys.argv[2])
assert abs(delta - 2.0) <= 2 * column, (delta, column)
assert re.search(r"1/\(B - A\) [0-9.]+ Hz", sys.argv[1])
PY
    press Escape

    # hum dragged from its legend onto the square's lane.
    read -r x y w h <<<"$(atspi entry hum)"
    read -r tx ty <<<"$(centre "$(lane 2)")"
    xdotool mousemove $((x + 10)) $((y + h / 2)) mousedown 1
    for step in 1 2 3 4 5 6; do
        xdotool mousemove $((x + 10 - step * 8)) $((y + h / 2 + step * 6))
        sleep 0.05
    done
    xdotool mousemove "$tx" "$ty"
    sleep 0.3
    xdotool mousemove $((tx + 3)) $((ty + 3))
    sleep 0.3
    xdotool mouseup 1
    sleep 0.5
    take_shot dragged
    expect_colours 1 $red '!'$cyan '!'$amber
    expect_colours 2 $amber $cyan '!'$red

    # A command typed in the console reaches the board, with CR LF.
    board_gets 10 " R A T E 1 0 0 \r \n" "RATE 100" ctrl+t

    # The same port again: its lanes (hum with the square), size and statistics come back.
    xdotool windowsize "$WINDOW" 1000 640
    sleep 0.5
    press ctrl+q
    wait "$APP_PID" || fail "kymoplot ended with status $? after Ctrl+Q"
    APP_PID=""
    rm -f "$record"
    x_launch "$title" "$program" "$work/ttyA" --time t --time-unit ms --span 8s --record "$record" --title "$title"
    wait_until holds "$(readlink -f "$work/ttyA")" || fail "kymoplot did not open the port again"
    board >"$work/ttyB"
    wait_until recorded 1200 || fail "the second record holds $(($(wc -l <"$record") - 1)) of 1200 values"
    sleep 0.3
    press space
    eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
    [ "$WIDTH" = 1000 ] && [ "$HEIGHT" = 640 ] || fail "the window came back ${WIDTH}x$HEIGHT, not 1000x640"
    take_shot restored
    expect_colours 1 $red '!'$cyan '!'$amber
    expect_colours 2 $amber $cyan '!'$red
    row=$(atspi row temp)
    [ -n "$(echo "$row" | cut -f6)" ] || fail "the statistics did not come back: $row"
    ;;
mqtt)
    start_broker
    title="kymoplot bench mqtt"
    x_launch "$title" "$program" "mqtt://127.0.0.1:$port/rig/#" --send-topic dev/cmd --span 8s \
        --lane 'rig/+/temp' --lane 'rig/power/#' --record "$record" --title "$title" --no-restore
    wait_until grep -q "SUBSCRIBE" "$work/mosquitto.log" || fail "kymoplot did not subscribe"
    for i in $(seq 0 59); do
        echo "$((20 + i % 7))" | mosquitto_pub -h 127.0.0.1 -p "$port" -t rig/lab/temp -l
        echo "$((3 + i % 2)).3" | mosquitto_pub -h 127.0.0.1 -p "$port" -t rig/power/v -l
    done
    wait_until recorded 120 || fail "the record holds $(($(wc -l <"$record") - 1)) of 120 values"
    press space
    take_shot mqtt
    expect_colours 1 $red '!'$cyan
    expect_colours 2 $cyan '!'$red
    topic_gets 5241544520350a "RATE 5" ctrl+t
    kill -TERM "$APP_PID"
    wait "$APP_PID" || fail "kymoplot ended with status $? after SIGTERM"
    APP_PID=""
    ;;
two)
    start_serial_pair
    start_broker
    title="kymoplot bench two"
    x_launch "$title" "$program" "$work/ttyA" "mqtt://127.0.0.1:$port/rig/#" --send-topic dev/cmd --span 5s \
        --lane temp,hum --lane 'rig/#' --record "$record" --title "$title"
    wait_until holds "$(readlink -f "$work/ttyA")" || fail "kymoplot did not open the port"
    wait_until grep -q "SUBSCRIBE" "$work/mosquitto.log" || fail "kymoplot did not subscribe"
    # Both over about the same two seconds: the board 100 lines a second, the rig 20 messages.
    python3 -c "
import math, sys, time
for i in range(200):
    print(f'temp:{20 + math.sin(i / 30):.3f} hum:{50 + 4 * math.cos(i / 45):.2f}', flush=True)
    time.sleep(0.01)
" >"$work/ttyB" &
    board=$!
    # The board's channels first (red and cyan), the rig's after (amber).
    wait_until recorded 2 || fail "the board's first line was not recorded"
    python3 -c "
import time
for i in range(40):
    print(f'{3 + i % 2}.3', flush=True)
    time.sleep(0.05)
" | mosquitto_pub -h 127.0.0.1 -p "$port" -t rig/v -l
    wait "$board"
    wait_until recorded 440 || fail "the record holds $(($(wc -l <"$record") - 1)) of 440 values"
    sleep 0.3
    press space
    take_shot two
    expect_colours 1 $red $cyan '!'$amber
    expect_colours 2 $amber '!'$red '!'$cyan
    atspi label "/ttyA at 115200 baud" >/dev/null || fail "no status of the serial port"
    atspi label "^subscribed to " >/dev/null || fail "no status of the broker"
    python3 - "$record" <<'PY' || fail "the record's sources are wrong"
import collections, csv, sys
rows = list(csv.DictReader(open(sys.argv[1])))
counts = collections.Counter((r["source"], r["channel"]) for r in rows)
assert counts == {("ttyA", "temp"): 200, ("ttyA", "hum"): 200, ("rig", "rig/v"): 40}, counts
PY

    # The console sends to the board first, then to the broker once chosen.
    board_gets 7 " R A T E 1 \n" "RATE 1" ctrl+t
    topic_gets 5241544520320a "RATE 2" shift+Tab Down Tab
    kill -TERM "$APP_PID"
    wait "$APP_PID" || fail "kymoplot ended with status $? after SIGTERM"
    APP_PID=""
    ;;
*)
    fail "unknown mode $mode"
    ;;
esac
echo "PASS"
