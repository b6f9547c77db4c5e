# Helpers of kymoplot's end-to-end tests. Sourced after xsession.sh, with
# $here (this folder), $work (a scratch folder) and $record set.
data() { python3 "$here/kymoplot_data.py" "$@"; }
# The setup kymoplot keeps per source goes to this run's own folder, never
# the user's, and no run sees another's.
export XDG_CONFIG_HOME="$work/config"
helpers=()

fail() { echo "FAIL: $*"; exit 1; }
wait_until() {
    local tries
    for tries in $(seq "${TRIES:-150}"); do
        "$@" && return 0
        sleep 0.2
    done
    return 1
}
recorded() { [ -f "$record" ] && [ $(($(wc -l <"$record") - 1)) -ge "$1" ]; }
free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
# Whether kymoplot holds the file (a device) open.
holds() { ls -l "/proc/$APP_PID/fd" 2>/dev/null | grep -q -- "-> $1\$"; }
# Starts a mosquitto broker on a free port of loopback; sets port.
start_broker() {
    port=$(free_port)
    printf 'listener %s 127.0.0.1\nallow_anonymous true\n' "$port" >"$work/mosquitto.conf"
    mosquitto -v -c "$work/mosquitto.conf" >"$work/mosquitto.log" 2>&1 &
    helpers+=($!)
    wait_until grep -q "running" "$work/mosquitto.log" || fail "the broker did not start: $(cat "$work/mosquitto.log")"
}
# A serial pair made by socat: kymoplot opens $work/ttyA, the test writes to
# $work/ttyB as the device. Sets socat_pid.
start_serial_pair() {
    socat pty,raw,echo=0,link="$work/ttyA" pty,raw,echo=0,link="$work/ttyB" 2>"$work/socat.log" &
    socat_pid=$!
    helpers+=($socat_pid)
    wait_until test -e "$work/ttyB" || fail "socat made no pseudo-terminals"
}
# Ends the helpers this test started, by their PIDs, and the X server.
kymoplot_cleanup() {
    for pid in "${helpers[@]}"; do kill "$pid" 2>/dev/null || true; done
    x_stop
    rm -rf "$work"
}
