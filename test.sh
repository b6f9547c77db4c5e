#!/usr/bin/env bash
# Installs what is missing, builds with the tests and runs every test.
set -euo pipefail
KYMOLINE_ROOT=$(cd "$(dirname "$0")" && pwd)
. "$KYMOLINE_ROOT/tools/setup.sh"

# Xvfb and friends drive the programs end to end in a real X server; valgrind
# checks them for leaks; clang brings the sanitizers' runtimes and libFuzzer;
# Qt's tools bring Designer's files, for the Designer plugin and its test; the
# accessibility bus, a D-Bus session and python's AT-SPI module read the
# programs as a screen reader does, and Orca itself says what it reads; pkg-config builds a consumer of the
# installed package as a Makefile would. kymoplot reads real sources in its
# tests: a mosquitto broker and its publisher, socat's pseudo-terminals.
test_packages="xvfb xauth xdotool imagemagick x11-utils libxcb1-dev valgrind clang libclang-rt-14-dev qt6-tools-dev
    at-spi2-core dbus-daemon python3-pyatspi orca pkg-config mosquitto mosquitto-clients socat man-db"
build="$KYMOLINE_ROOT/build-test"
kymoline_setup "$build" "$test_packages" Release -DKYMOLINE_BUILD_TESTS=ON
(cd "$build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2)

# The library and its feed tests again under ThreadSanitizer: producers on
# other threads, a chart deleted while they push, feeds closed and reopened.
echo "== The feed tests under ThreadSanitizer"
threaded="$KYMOLINE_ROOT/build-tsan"
CC=clang CXX=clang++ cmake -S "$KYMOLINE_ROOT" -B "$threaded" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DKYMOLINE_BUILD_TESTS=ON -DKYMOLINE_TSAN=ON >/dev/null
cmake --build "$threaded" --target tst_feed tst_realvalues tst_kymoplot tst_lanes tst_console tst_sources
export TSAN_OPTIONS="halt_on_error=1 suppressions=$KYMOLINE_ROOT/tests/tsan.supp"
(cd "$threaded" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -R '^(tst_feed|tst_realvalues|tst_kymoplot|tst_lanes|tst_console|tst_sources)$')
unset TSAN_OPTIONS

# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer,
# built with clang so that the fuzz targets run too. Any report stops the test.
# The soak (the trial engine's whole run, four minutes here under the
# sanitizers) ran above; the engine's own tests run here.
echo "== The tests again under AddressSanitizer and UndefinedBehaviorSanitizer"
sanitized="$KYMOLINE_ROOT/build-asan"
CC=clang CXX=clang++ kymoline_setup "$sanitized" "" RelWithDebInfo -DKYMOLINE_BUILD_TESTS=ON -DKYMOLINE_SANITIZE=ON
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
export LSAN_OPTIONS=suppressions=$KYMOLINE_ROOT/tests/lsan.supp
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
cd "$sanitized"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 -LE 'valgrind|soak'
