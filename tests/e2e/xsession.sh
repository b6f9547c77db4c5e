# Helpers for driving a program in a real X server (Xvfb). Sourced.

# Starts Xvfb on a free display (a screen of X_SCREEN, 1024x768 by default)
# and exports DISPLAY; stops it on exit.
# -noreset: by default the server resets whenever its last client leaves, and
# the polling clients of these scripts (xdotool) come and go all the time; a
# program that connects during such a reset is dropped.
x_start() {
    local fifo
    fifo=$(mktemp -u)
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 "${X_SCREEN:-1024x768}x24" -nolisten tcp -noreset 3>"$fifo" >/dev/null 2>&1 &
    X_PID=$!
    local display
    read -r -t 20 display <"$fifo" || { echo "Xvfb did not start" >&2; return 1; }
    rm -f "$fifo"
    export DISPLAY=":$display"
    unset QT_QPA_PLATFORM
    trap 'x_stop' EXIT
    # Wait until the server answers before anything else connects.
    local tries
    for tries in $(seq 50); do
        xdotool getmouselocation >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    echo "Xvfb on $DISPLAY does not answer" >&2
    return 1
}

x_stop() {
    if [ -n "${APP_PID:-}" ]; then
        kill "$APP_PID" 2>/dev/null || true
        wait "$APP_PID" 2>/dev/null || true
    fi
    if [ -n "${X_PID:-}" ]; then
        kill "$X_PID" 2>/dev/null || true
        wait "$X_PID" 2>/dev/null || true
    fi
    APP_PID="" X_PID=""
}

# Starts a program in the background and waits for its window; sets APP_PID and WINDOW.
x_launch() {
    local title=$1
    shift
    "$@" &
    APP_PID=$!
    local tries
    for tries in $(seq "${X_LAUNCH_TRIES:-100}"); do  # tenths of a second
        WINDOW=$(xdotool search --name "^${title}\$" 2>/dev/null | head -n1) && [ -n "$WINDOW" ] && break
        kill -0 "$APP_PID" 2>/dev/null || { echo "program exited before showing '$title'" >&2; return 1; }
        sleep 0.1
    done
    [ -n "$WINDOW" ] || { echo "no window '$title'" >&2; return 1; }
    sleep 0.5  # first paint
}

# Clicks at a point of the window's client area.
x_click() {
    xdotool mousemove --window "$WINDOW" "$1" "$2" click "${3:-1}"
}

x_screenshot() {
    import -window root "$1"
}
