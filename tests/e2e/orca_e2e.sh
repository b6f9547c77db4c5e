#!/usr/bin/env bash
# KLDemo read by the Orca screen reader itself, in Xvfb with a D-Bus session
# and its own accessibility bus. Orca runs headless: what it says goes to its
# debug log ("SPEECH OUTPUT: ..."). Tabbing through the window, Orca says each
# control's name, role and value (none is only "tab"), and it speaks a track
# bar's value when the keyboard moves it.
# Usage: orca_e2e.sh KLDEMO OUTPUT_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/xsession.sh"
program=$1 out=$2/orca
rm -rf "$out"
mkdir -p "$out/home"

x_start
# Orca keeps its settings in a home of its own.
export HOME="$out/home" LOG="$out/orca.log" PROGRAM="$program"
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
dbus-run-session -- bash -c '
    set -uo pipefail
    . "$0"
    fail() { echo "FAIL: $*"; said | sed "s/^/  said: /"; exit 1; }
    # What Orca has said, one utterance a line.
    said() { /usr/bin/python3 "$(dirname "$0")/orca_said.py" "$LOG"; }
    # Waits (up to 15 s) until Orca has said the text, after what it had said before.
    expect() {
        local text=$1 tries at
        for tries in $(seq 150); do
            at=$(said | tail -n +"$((SAID + 1))" | grep -nF -m1 -- "$text" | cut -d: -f1)
            if [ -n "$at" ]; then
                echo "Orca said: $text"
                SAID=$((SAID + at))
                return 0
            fi
            sleep 0.1
        done
        fail "Orca never said \"$text\""
    }
    # Orca shuts down cleanly on SIGTERM, through the accessibility bus; a
    # bus slow under load holds that up with no end (its own time limit
    # cannot fire while it waits in the bus), so it gets five seconds and is
    # then killed.
    stop_orca() {
        kill "$orca" 2>/dev/null
        for _ in $(seq 50); do
            kill -0 "$orca" 2>/dev/null || break
            sleep 0.1
        done
        kill -9 "$orca" 2>/dev/null
        wait "$orca" 2>/dev/null
    }
    /usr/libexec/at-spi-bus-launcher --launch-immediately &
    launcher=$!
    trap "kill \$launcher 2>/dev/null" EXIT
    SAID=0
    /usr/bin/python3 "$(dirname "$0")/orca_run.py" "$LOG" >/dev/null 2>&1 &
    orca=$!
    trap "kill \$orca \$launcher 2>/dev/null" EXIT
    expect "Screen reader on"
    x_launch "TKymoline Demo" "$PROGRAM"
    trap "kill \$APP_PID \$launcher 2>/dev/null; stop_orca" EXIT
    # The window takes the keyboard (no window manager does it here), and a
    # click on the caption "Right click the bar" leaves the focus where it
    # is, on "Go at intervals:".
    xdotool windowfocus --sync "$WINDOW"
    x_click 440 20
    expect "TKymoline Demo"
    expect "Timer panel"
    expect "Go at intervals: check box checked"
    xdotool key Tab
    expect "Randomize check box not checked"
    xdotool key Tab
    expect "Interval in milliseconds read only text"
    xdotool key Tab
    expect "TKymoline Demo chart"
    xdotool key Tab
    expect "Track Bar 1 slider 0"
    xdotool key Tab
    expect "Track Bar 2 slider 20"
    xdotool key Tab
    expect "Track Bar 4 slider 50"
    xdotool key Tab
    expect "Track Bar 3 slider 100"
    # Its thumb a step up (position 100 is the bottom): the value Orca speaks
    # is the position, 99.
    xdotool key Up
    expect "99"
    said | tail -n 1 | grep -qx "99" || fail "Orca said more than the value"
    # Nothing was only "tab": every stop was named.
    lone=$(said | awk "prev == \"tab\" && (\$0 == \"tab\") { n++ } { prev = \$0 } END { print n + 0 }")
    [ "$lone" -eq 0 ] || fail "Orca said \"tab\" for a control with nothing after it"
    echo PASS
' "$here/xsession.sh"
