#!/usr/bin/env bash
# Installs what is missing, builds in Release and starts a program.
# Usage: ./run.sh stickbreak | kldemo | cpuload | kymoplot [SOURCE] [OPTIONS]
set -euo pipefail
KYMOLINE_ROOT=$(cd "$(dirname "$0")" && pwd)
. "$KYMOLINE_ROOT/tools/setup.sh"

program=${1:-}
shift || true
case "$program" in
    stickbreak) binary=stickbreak/Stickbreak ;;
    kldemo) binary=kldemo/KLDemo ;;
    cpuload) binary=examples/cpuload/CpuLoad ;;
    kymoplot) binary=kymoplot/kymoplot ;;
    *) echo "Usage: $0 stickbreak | kldemo | cpuload | kymoplot [SOURCE] [OPTIONS]" >&2; exit 2 ;;
esac

build="$KYMOLINE_ROOT/build-release"
kymoline_setup "$build" "" Release -DKYMOLINE_BUILD_TESTS=OFF

# --help and --version need no display.
case " $* " in *" --help "*|*" --version "*) exec "$build/$binary" "$@" ;; esac
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "Built $build/$binary, but $program is a desktop program and needs a graphical display:" >&2
    echo "run it in a desktop session, or set DISPLAY (for example under Xvfb)." >&2
    exit 1
fi
exec "$build/$binary" "$@"
