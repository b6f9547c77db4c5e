#!/usr/bin/env bash
# Makes the README's pictures: each program runs in a private X server (Xvfb)
# for a few seconds and its window is captured into docs/.
# Usage: tools/screenshots.sh [stickbreak] [kldemo] [cpuload] [kymoplot]   (all by default)
set -euo pipefail
KYMOLINE_ROOT=$(cd "$(dirname "$0")/.." && pwd)
. "$KYMOLINE_ROOT/tools/setup.sh"
. "$KYMOLINE_ROOT/tests/e2e/xsession.sh"

build="$KYMOLINE_ROOT/build-release"
kymoline_setup "$build" "xvfb xauth xdotool imagemagick" Release -DKYMOLINE_BUILD_TESTS=OFF
mkdir -p "$KYMOLINE_ROOT/docs"

shoot() {
    local name=$1 title=$2 binary=$3 start_x=${4:-} start_y=${5:-}
    x_start
    if [ "$name" = kymoplot ]; then
        x_launch "$title" sh -c "python3 '$KYMOLINE_ROOT/tools/live_signals.py' | '$build/$binary' --title '$title' --span 1500"
    else
        x_launch "$title" "$build/$binary"
    fi
    [ -z "$start_x" ] || x_click "$start_x" "$start_y"
    if [ "$name" = cpuload ]; then
        # Some seconds of a busy core between quiet ones, for a picture with a shape.
        sleep 6
        timeout 8 sh -c 'while :; do :; done' || true
        sleep 6
    else
        sleep 5
    fi
    import -window "$WINDOW" "$KYMOLINE_ROOT/docs/$name.png"
    x_stop
    echo "docs/$name.png"
}

for program in "${@:-stickbreak kldemo cpuload kymoplot}"; do
    for p in $program; do
        case "$p" in
            stickbreak) shoot stickbreak Trisplit stickbreak/Stickbreak 80 24 ;;  # clicks Start
            kldemo) shoot kldemo "TKymoline Demo" kldemo/KLDemo 15 40 ;;  # checks "Randomize"
            cpuload) shoot cpuload "CPU load" examples/cpuload/CpuLoad ;;
            kymoplot) shoot kymoplot "kymoplot - live signals" kymoplot/kymoplot ;;
            *) echo "unknown program: $p" >&2; exit 2 ;;
        esac
    done
done
