#!/usr/bin/env bash
# Installs what is missing, builds with the tests and runs every test.
set -euo pipefail
KYMOLINE_ROOT=$(cd "$(dirname "$0")" && pwd)
. "$KYMOLINE_ROOT/tools/setup.sh"

# Xvfb and friends drive the programs end to end in a real X server.
test_packages="xvfb xauth xdotool imagemagick x11-utils"
build="$KYMOLINE_ROOT/build-test"
kymoline_setup "$build" "$test_packages" -DKYMOLINE_BUILD_TESTS=ON

cd "$build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2
