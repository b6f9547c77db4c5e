# Helpers of kymoplot's end-to-end tests. Sourced after xsession.sh, with
# $here (this folder), $work (a scratch folder) and $record set.
data() { python3 "$here/kymoplot_data.py" "$@"; }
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
# Ends the helpers this test started, by their PIDs, and the X server.
kymoplot_cleanup() {
    for pid in "${helpers[@]}"; do kill "$pid" 2>/dev/null || true; done
    x_stop
    rm -rf "$work"
}
