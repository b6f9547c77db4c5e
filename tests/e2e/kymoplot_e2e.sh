#!/usr/bin/env bash
# kymoplot in a real X server, reading a real source that the test starts:
#   serial  a pseudo-terminal pair made by socat, as a serial port at 115200 baud
#   mqtt    a mosquitto broker on a free port, mosquitto_pub on two topics
#   tcp     a server that drops the connection halfway (kymoplot reconnects)
#   udp     datagrams of two lines each
#   fifo    a FIFO whose writer then closes it (--exit-at-end: kymoplot quits)
#   file    a file appended to while followed (a line split between two
#           writes), then replaced by another
#   teleplot  Teleplot lines on the serial pair, at the device's own times,
#           with a line of text among them
#   json    JSON lines on an MQTT topic, their time at a key (--json-time)
# Each run checks on the record that every value sent arrives exactly once
# and in order (and a partial first line is dropped), and on a screenshot
# that both channels' traces are there in their colours.
# The program ends in each of the ways that must leave the record complete:
# timed: a serial board that prints its own clock (--time), reset halfway;
# the time axis's labels under the grid lines, and the record replayed
# (--replay --speed 0) drawing the same picture.
# the end of input with --exit-at-end (fifo), Ctrl+Q (tcp), its window closed
# (serial), SIGINT (udp) and SIGTERM (the others).
# Usage: kymoplot_e2e.sh MODE KYMOPLOT SCREENPROBE OUTPUT_DIR XCLOSE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xsession.sh"
mode=$1 program=$2 probe=$3 out=$4 xclose=$5
mkdir -p "$out"
work=$(mktemp -d)
record="$out/kymoplot_$mode.csv"
rm -f "$record"
. "$here/kymoplot_lib.sh"

x_start
trap kymoplot_cleanup EXIT

title="kymoplot $mode"
launch() { x_launch "$title" "$program" "$@" --record "$record" --title "$title" --x samples --span 50; }
count=300   # lines of two values
total=$((2 * count))
name_a=a name_b=b

case "$mode" in
timed)
    # A board that prints its own clock in milliseconds, and resets halfway.
    start_serial_pair
    x_launch "$title" "$program" "$work/ttyA" --record "$record" --title "$title" --time t --time-unit ms --span 2s
    wait_until holds "$(readlink -f "$work/ttyA")" || fail "kymoplot did not open the port"
    data timed 0 $count $((count / 2)) >"$work/ttyB"
    ;;
teleplot)
    start_serial_pair
    x_launch "$title" "$program" "$work/ttyA" --record "$record" --title "$title" --span 4s
    wait_until holds "$(readlink -f "$work/ttyA")" || fail "kymoplot did not open the port"
    data teleplot 0 $count >"$work/ttyB"
    ;;
json)
    start_broker
    x_launch "$title" "$program" "mqtt://127.0.0.1:$port/rig/#" --record "$record" --title "$title" --span 4s \
        --json-time t --time-unit ms
    wait_until grep -q "SUBSCRIBE" "$work/mosquitto.log" || fail "kymoplot did not subscribe"
    data json 0 $count | mosquitto_pub -h 127.0.0.1 -p "$port" -q 1 -t rig/imu -l
    name_a=rig/imu/a name_b=rig/imu/b
    ;;
serial)
    start_serial_pair
    launch "$work/ttyA" --baud 115200
    wait_until holds "$(readlink -f "$work/ttyA")" || fail "kymoplot did not open the port"
    # A line already under way when the port opens: dropped.
    { printf '777 777\n'; data lines 0 $count; } >"$work/ttyB"
    ;;
mqtt)
    start_broker
    launch "mqtt://127.0.0.1:$port/sensors/+"
    wait_until grep -q "SUBSCRIBE" "$work/mosquitto.log" || fail "kymoplot did not subscribe"
    # A message each line; each topic's order is kept, the topics interleave.
    # Both at once, a few milliseconds apart, so that both traces reach the
    # right edge.
    paced() { while read -r line; do echo "$line"; sleep 0.004; done; }
    data values 0 $count a | paced | mosquitto_pub -h 127.0.0.1 -p "$port" -q 1 -t sensors/a -l &
    publisher=$!
    data values 0 $count b | paced | mosquitto_pub -h 127.0.0.1 -p "$port" -q 1 -t sensors/b -l
    wait "$publisher"
    name_a=sensors/a name_b=sensors/b
    ;;
tcp)
    port=$(free_port)
    # Two connections, each opening with a partial line; the first one is
    # closed halfway through, and kymoplot connects again.
    python3 - "$port" $count "$here/kymoplot_data.py" >"$work/server.log" 2>&1 <<'EOF' &
import socket, subprocess, sys, time
port, count, data = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
lines = subprocess.run([sys.executable, data, "lines", "0", str(count)], capture_output=True, text=True).stdout
lines = lines.splitlines(keepends=True)
server = socket.create_server(("127.0.0.1", port))
half = count // 2
for first, part, junk in ((True, lines[:half], "777 777\n"), (False, lines[half:], "888 888\n")):
    connection, _ = server.accept()
    connection.sendall((junk + "".join(part)).encode())
    if first:
        time.sleep(0.3)
        connection.close()
time.sleep(600)
EOF
    helpers+=($!)
    sleep 0.3
    launch "tcp://127.0.0.1:$port"
    ;;
udp)
    port=$(free_port)
    launch "udp://127.0.0.1:$port"
    bound() { ! python3 -c "import socket,sys; socket.socket(socket.AF_INET, socket.SOCK_DGRAM).bind(('127.0.0.1', $port))" 2>/dev/null; }
    wait_until bound || fail "kymoplot did not listen"
    data lines 0 $count | python3 -c "
import socket, sys
lines = sys.stdin.read().splitlines(keepends=True)
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
for i in range(0, len(lines), 2):
    s.sendto(''.join(lines[i:i + 2]).encode(), ('127.0.0.1', $port))
"
    ;;
fifo)
    mkfifo "$work/fifo"
    launch "$work/fifo" --exit-at-end
    exec 3>"$work/fifo"   # opens once kymoplot reads
    data lines 0 $count >&3
    ;;
file)
    data lines 0 100 >"$work/data.txt"
    launch "$work/data.txt"
    wait_until recorded 200 || fail "the file's first lines were not read"
    # One line in two writes: nothing of it may go before its end.
    line=$(data lines 100 1)
    printf '%s' "${line:0:5}" >>"$work/data.txt"
    sleep 0.5
    printf '%s\n' "${line:5}" >>"$work/data.txt"
    data lines 101 99 >>"$work/data.txt"
    wait_until recorded 400 || fail "appended lines were not read"
    # Replaced (renamed over): read from its start.
    data lines 200 100 >"$work/next.txt"
    mv "$work/next.txt" "$work/data.txt"
    ;;
*)
    fail "unknown mode $mode"
    ;;
esac

wait_until recorded $total || fail "the record holds $(($(wc -l <"$record") - 1)) of $total values"
sleep 0.5   # a frame or two to show them
eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
shot="$out/kymoplot_$mode.png"
x_screenshot "$shot"
# The chart's part of the window: right of the grid values, left of the
# legend (which shows the same colours) and above the status bar.
for colour in FF5050 19D9FF; do   # kymoplot's first two colours
    n=$("$probe" "$shot" $((X + 90)) $((Y + 10)) $((WIDTH - 340)) $((HEIGHT - 50)) $colour | cut -d' ' -f1)
    echo "trace $colour: $n pixels"
    [ "$n" -gt 0 ] || fail "no trace in $colour"
done

# On the clock: the oldest two seconds, standing still (Home), with the time
# axis's labels under the chart's moving grid lines; kept for the replay.
chart_shot() {
    x_click $((WIDTH / 2)) $((HEIGHT / 2))   # the chart, for the keyboard
    xdotool key Escape                       # and no cursor from that click
    xdotool key Home
    xdotool mousemove --window "$WINDOW" 2 $((HEIGHT - 5))   # no value hint under the pointer
    sleep 0.5
    eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
    x_screenshot "$1"
    "$probe" timelabels "$1" $((X + 60)) "$Y" $((WIDTH - 300)) $((HEIGHT - 30)) || fail "the time axis's labels in $1"
}
if [ "$mode" = timed ]; then
    chart_shot "$out/kymoplot_timed_home.png"
    live_x=$X live_y=$Y
fi

if [ "$mode" = fifo ]; then
    exec 3>&-   # end of input: kymoplot quits by itself, all recorded
    wait "$APP_PID" || fail "kymoplot ended with status $?"
elif [ "$mode" = tcp ]; then
    x_click $((WIDTH / 2)) $((HEIGHT / 2))   # the chart, for the keyboard
    xdotool key ctrl+q
    wait "$APP_PID" || fail "kymoplot ended with status $? after Ctrl+Q"
elif [ "$mode" = serial ]; then
    "$xclose" "$WINDOW"
    wait "$APP_PID" || fail "kymoplot ended with status $? after its window closed"
elif [ "$mode" = udp ]; then
    kill -INT "$APP_PID"
    wait "$APP_PID" || fail "kymoplot ended with status $? after SIGINT"
else
    kill -TERM "$APP_PID"
    wait "$APP_PID" || fail "kymoplot ended with status $? after SIGTERM"
fi
APP_PID=""
if [ "$mode" = teleplot ] || [ "$mode" = json ]; then
    data check "$record" 0 $count $name_a $name_b --device-times || fail "the record"
    data timecheck "$record" $count $count $name_a || fail "the record's times"
elif [ "$mode" = timed ]; then
    data check "$record" 0 $count $name_a $name_b --device-times || fail "the record"
    data timecheck "$record" $count $((count / 2)) || fail "the record's times"
    # The record loaded whole draws the same chart, axes and legend at the
    # same view, pixel for pixel.
    # Loaded, it stands paused, and its title says so.
    x_launch "$title( [(]paused[)])?" "$program" --replay "$record" --speed 0 --span 2s --title "$title"
    sleep 1
    chart_shot "$out/kymoplot_replay_home.png"
    [ "$X,$Y" = "$live_x,$live_y" ] || fail "the replay's window is at $X,$Y, the live one's at $live_x,$live_y"
    convert "$out/kymoplot_timed_home.png" -crop $((WIDTH - 8))x$((HEIGHT - 45))+$((X + 4))+$((Y + 4)) +repage \
        "$out/kymoplot_timed_lane.png"
    "$probe" same "$out/kymoplot_replay_home.png" $((X + 4)) $((Y + 4)) "$out/kymoplot_timed_lane.png" ||
        fail "the replay draws another picture"
    kill -TERM "$APP_PID"
    wait "$APP_PID" || fail "the replay ended with status $? after SIGTERM"
    APP_PID=""
else
    data check "$record" 0 $count $name_a $name_b || fail "the record"
fi
echo "PASS"
