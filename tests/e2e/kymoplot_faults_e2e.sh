#!/usr/bin/env bash
# kymoplot at the edges, in a real X server against real parts the test
# starts; each mode checks on the record that no value is lost, shifted or
# invented, and that the program ends when asked:
#   header    a board that prints its header as it starts (socat serial pair),
#             then again after it comes back: every value under its name
#   noise     a TCP server that sends 1 MB of random bytes before a header and
#             data, then again before labelled lines: no channel from noise
#   topic     MQTT messages of three values on a 72-character topic, and of
#             two values of one channel: every value kept, in order
#   truncate  a followed file cut and written anew, longer, within one poll
#   rotate    a followed log renamed away and made again, its writer going on
#             in the old one for a second before it reopens the new one
#   fifo      a path that appears as a FIFO after the start: SIGTERM ends
#             kymoplot within a second, with nobody writing and with a
#             writer holding it open
#   full      a record on a disk that fills (a file size limit): cut back to
#             its last whole row, the error said, exit status 1
#   memory    20 channels of a 1,000,000-value history under an address-space
#             limit: the record gets every value, the chart what it can hold
# Usage: kymoplot_faults_e2e.sh MODE KYMOPLOT OUTPUT_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xsession.sh"
mode=$1 program=$2 out=$3
mkdir -p "$out"
work=$(mktemp -d)
record="$out/kymoplot_faults_$mode.csv"
rm -f "$record"
. "$here/kymoplot_lib.sh"

x_start
trap kymoplot_cleanup EXIT

title="kymoplot $mode"
launch() { x_launch "$title" "$program" "$@" --record "$record" --title "$title"; }
# Ends kymoplot with a signal and checks that it is gone within a second.
end_within_a_second() {
    local signal=$1 tries status=0
    kill "-$signal" "$APP_PID"
    for tries in $(seq 10); do
        kill -0 "$APP_PID" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$APP_PID" 2>/dev/null && fail "kymoplot still runs a second after SIG$signal"
    wait "$APP_PID" || status=$?
    APP_PID=""
    return "$status"
}
# The channels the record names.
record_names() { tail -n +2 "$record" | cut -d, -f2 | sort -u | tr '\n' ' '; }

case "$mode" in
header)
    start_serial_pair
    launch "$work/ttyA" --baud 115200
    wait_until holds "$(readlink -f "$work/ttyA")" || fail "kymoplot did not open the port"
    { printf 'temp hum\r\n'; data plain 0 100 | sed 's/$/\r/'; } >"$work/ttyB"
    wait_until recorded 200 || fail "the first session: $(($(wc -l <"$record") - 1)) of 200 values"
    # The board goes away and comes back (a reset, a cable), printing its
    # header first again.
    kill "$socat_pid"
    wait "$socat_pid" 2>/dev/null || true
    start_serial_pair
    wait_until holds "$(readlink -f "$work/ttyA")" || fail "kymoplot did not open the port again"
    { printf 'temp hum\r\n'; data plain 100 100 | sed 's/$/\r/'; } >"$work/ttyB"
    wait_until recorded 400 || fail "the second session: $(($(wc -l <"$record") - 1)) of 400 values"
    end_within_a_second TERM || fail "kymoplot ended with status $?"
    data check "$record" 0 200 temp hum || fail "the record"
    ;;
noise)
    port=$(free_port)
    python3 - "$port" "$here/kymoplot_data.py" >"$work/server.log" 2>&1 <<'PY' &
import random, socket, subprocess, sys, time
port, data = int(sys.argv[1]), sys.argv[2]
def lines(kind, first, count):
    return subprocess.run([sys.executable, data, kind, str(first), str(count)],
                          capture_output=True, text=True).stdout.encode()
noise = random.Random(2026).randbytes(1 << 20)
server = socket.create_server(("127.0.0.1", port))
for body in (b"a b\n" + lines("plain", 0, 100), lines("lines", 100, 100)):
    connection, _ = server.accept()
    connection.sendall(noise + b"\n" + body)
    time.sleep(0.5)
    connection.close()
time.sleep(600)
PY
    helpers+=($!)
    sleep 0.3
    launch "tcp://127.0.0.1:$port"
    wait_until recorded 400 || fail "the record holds $(($(wc -l <"$record") - 1)) of 400 values"
    sleep 0.5
    end_within_a_second TERM || fail "kymoplot ended with status $?"
    [ "$(record_names)" = "a b " ] || fail "the record names channels $(record_names)"
    data check "$record" 0 200 || fail "the record"
    ;;
topic)
    start_broker
    long="lab/bench/$(printf 'q%.0s' $(seq 62))"   # 72 characters
    launch "mqtt://127.0.0.1:$port/lab/#"
    wait_until grep -q "SUBSCRIBE" "$work/mosquitto.log" || fail "kymoplot did not subscribe"
    python3 -c "
for i in range(100):
    print(f'{i}.5 {-i} {i * 3}')" | mosquitto_pub -h 127.0.0.1 -p "$port" -q 1 -t "$long" -l
    python3 -c "
for i in range(100):
    print(f'a:{i} a:{-i - 1000}')" | mosquitto_pub -h 127.0.0.1 -p "$port" -q 1 -t lab/pair -l
    wait_until recorded 500 || fail "the record holds $(($(wc -l <"$record") - 1)) of 500 values"
    sleep 0.3
    end_within_a_second TERM || fail "kymoplot ended with status $?"
    python3 - "$record" "${long:0:64}" <<'PY' || fail "the record"
import sys
rows = [row.split(",") for row in open(sys.argv[1]).read().split("\n")[1:-1]]
cut = sys.argv[2]
def of(name):
    return [value for _, channel, value in rows if channel == name]
want = {cut: [f"{i}.5" for i in range(100)], cut + "[2]": [str(-i) for i in range(100)],
        cut + "[3]": [str(i * 3) for i in range(100)],
        "a": [v for i in range(100) for v in (str(i), str(-i - 1000))]}
for name, values in want.items():
    assert of(name) == values, f"{name}: {of(name)[:6]}"
assert len(rows) == 500, f"{len(rows)} rows"
print("every value of the long topic and of the twice-named channel, in order")
PY
    ;;
truncate)
    data lines 0 100 >"$work/data.txt"
    launch "$work/data.txt"
    wait_until recorded 200 || fail "the file's first lines were not read"
    # The program that writes it runs again: "> data.txt", and more than the
    # old file held in one write.
    data lines 100 300 >"$work/next.txt"
    python3 -c "
import sys
with open(sys.argv[1], 'w') as f:
    f.write(open(sys.argv[2]).read())
" "$work/data.txt" "$work/next.txt"
    wait_until recorded 800 || fail "the record holds $(($(wc -l <"$record") - 1)) of 800 values"
    sleep 0.3
    end_within_a_second TERM || fail "kymoplot ended with status $?"
    data check "$record" 0 400 || fail "the record"
    ;;
rotate)
    : >"$work/app.log"
    launch "$work/app.log"
    wait_until holds "$work/app.log" || fail "kymoplot did not open the log"
    python3 - "$work/app.log" "$here/kymoplot_data.py" <<'PY'
import os, subprocess, sys, time
path, data = sys.argv[1], sys.argv[2]
lines = subprocess.run([sys.executable, data, "lines", "0", "3000"], capture_output=True, text=True).stdout
lines = lines.splitlines(keepends=True)
log = open(path, "a", buffering=1)
def write(part):
    for line in part:
        log.write(line)
        time.sleep(0.001)
write(lines[:1000])
# Rotation as logrotate does it: renamed away, an empty one made; the
# writer learns of it a second later.
os.rename(path, path + ".1")
open(path, "w").close()
write(lines[1000:2000])
time.sleep(0.2)
log.close()
log = open(path, "a", buffering=1)
write(lines[2000:])
log.close()
PY
    wait_until recorded 6000 || fail "the record holds $(($(wc -l <"$record") - 1)) of 6000 values"
    end_within_a_second TERM || fail "kymoplot ended with status $?"
    data check "$record" 0 3000 || fail "the record"
    ;;
fifo)
    # Nobody writing: it waits, and ends at once when asked.
    launch "$work/late"
    sleep 0.5
    mkfifo "$work/late"
    sleep 0.5
    end_within_a_second TERM || fail "kymoplot ended with status $? (no writer)"
    rm -f "$work/late"
    # A writer that holds it open.
    launch "$work/late"
    sleep 0.3
    mkfifo "$work/late"
    exec 3>"$work/late"   # opens once kymoplot opens it to read
    data lines 0 50 >&3
    wait_until recorded 100 || fail "the FIFO's lines were not read"
    end_within_a_second TERM || fail "kymoplot ended with status $? (a writer holding it)"
    exec 3>&-
    data check "$record" 0 50 || fail "the record"
    ;;
full)
    mkfifo "$work/in"
    # 40 KiB for the record; the rows of 3000 lines take about 100 KiB.
    x_launch "$title" bash -c 'ulimit -f 40; trap "" XFSZ; exec "$@" 2>"$0"' "$work/stderr" \
        "$program" "$work/in" --exit-at-end --record "$record" --title "$title"
    exec 3>"$work/in"
    data lines 0 3000 >&3
    exec 3>&-
    status=0
    wait "$APP_PID" || status=$?
    APP_PID=""
    [ "$status" = 1 ] || fail "kymoplot ended with status $status, not 1"
    grep -q "recording stopped: writing to $record failed: File too large" "$work/stderr" ||
        fail "stderr: $(cat "$work/stderr")"
    python3 - "$record" "$here/kymoplot_data.py" <<'PY' || fail "the record"
import sys
sys.path.insert(0, sys.argv[2].rsplit("/", 1)[0])
import kymoplot_data as d
text = open(sys.argv[1]).read()
assert text.endswith("\n"), "the record ends inside a row"
rows = text.split("\n")[1:-1]
want = []
for i in range(3000):
    want += [("a", d.text(d.value_a(i))), ("b", d.text(d.value_b(i)))]
got = [tuple(row.split(",")[1:]) for row in rows]
assert len(rows) > 1000 and got == want[:len(got)], f"{len(rows)} rows, not the first ones sent"
print(f"the record holds the first {len(rows)} values, each row whole")
PY
    ;;
memory)
    # 20 channels of a history of a million values take 160 MB; the address
    # space leaves kymoplot about 60 MB more than it takes once up.
    mkfifo "$work/probe"
    launch "$work/probe" --history 1000000
    size=$(awk '/^VmSize/ { print $2 }' "/proc/$APP_PID/status")
    end_within_a_second TERM || true
    limit=$((size + 60000))
    rm -f "$record"
    mkfifo "$work/in"
    x_launch "$title" bash -c 'ulimit -v "$1"; shift; exec "$@" 2>"$0"' "$work/stderr" "$limit" \
        "$program" "$work/in" --history 1000000 --record "$record" --title "$title"
    exec 3>"$work/in"
    python3 -c "
for i in range(50):
    print(' '.join(f'c{k}:{i * 100 + k}' for k in range(20)))" >&3
    wait_until recorded 1000 || fail "the record holds $(($(wc -l <"$record") - 1)) of 1000 values"
    sleep 1
    kill -0 "$APP_PID" 2>/dev/null || fail "kymoplot died: $(cat "$work/stderr")"
    grep -q "kymoplot: Not enough memory for channel [0-9]* (a history of 1000000 values, 7.6 MB)" "$work/stderr" ||
        fail "the memory not got is not named: $(cat "$work/stderr")"
    [ "$(grep -c "Not enough memory" "$work/stderr")" = 1 ] || fail "said more than once: $(cat "$work/stderr")"
    end_within_a_second TERM || fail "kymoplot ended with status $?: $(cat "$work/stderr")"
    exec 3>&-
    for k in 0 19; do
        [ "$(grep -c ",c$k," "$record")" = 50 ] || fail "channel c$k has $(grep -c ",c$k," "$record") of 50 values"
    done
    ;;
*)
    fail "unknown mode $mode"
    ;;
esac
echo "PASS"
