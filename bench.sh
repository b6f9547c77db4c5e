#!/usr/bin/env bash
# Installs what is missing, builds the benchmarks in Release, runs them and
# prints one table of medians and the ratios the targets are stated in. Every
# ratio compares figures measured in this same run.
set -euo pipefail
KYMOLINE_ROOT=$(cd "$(dirname "$0")" && pwd)
. "$KYMOLINE_ROOT/tools/setup.sh"

# Google Benchmark, the two peer libraries (Qt Charts needs Qt's OpenGL module
# to configure), and Xvfb for the resident size of a running Trisplit.
# kymoplot's peers: feedgnuplot (with gnuplot), ttyplot and pyqtgraph; bc
# does the script's sums.
bench_packages="libbenchmark-dev qt6-charts-dev libqt6opengl6-dev libgl-dev libqcustomplot-dev xvfb xauth xdotool
    feedgnuplot ttyplot python3-pyqtgraph bc"
build="$KYMOLINE_ROOT/build-bench"
kymoline_setup "$build" "$bench_packages" Release -DKYMOLINE_BUILD_BENCH=ON

results="$build/bench-results"
mkdir -p "$results"
# Repetitions interleaved at random, so a slow spell of the machine hits every case alike.
options=(--benchmark_repetitions=9 --benchmark_enable_random_interleaving=true --benchmark_min_time=0.2
         --benchmark_report_aggregates_only=true --benchmark_format=json)
echo "Running the benchmarks (about five minutes)..." >&2
QT_QPA_PLATFORM=offscreen "$build/bench/bench_full" "${options[@]}" >"$results/full.json"
QT_QPA_PLATFORM=offscreen "$build/bench/bench_direct" "${options[@]}" >"$results/direct.json"
QT_QPA_PLATFORM=offscreen "$build/bench/bench_paths" "${options[@]}" >"$results/paths.json"
QT_QPA_PLATFORM=offscreen "$build/bench/bench_feed" "${options[@]}" --benchmark_filter='^(frame/(span|time)|feed/take$)' >"$results/frames.json"
# Rates held for seconds, each case once (about two minutes more).
QT_QPA_PLATFORM=offscreen "$build/bench/bench_feed" --benchmark_format=json --benchmark_filter='^(feed/(intake|busy)|frame/idle_clock|rate/|memory/)' \
    >"$results/feed.json"
QT_QPA_PLATFORM=offscreen "$build/bench/bench_lanes" "${options[@]}" >"$results/lanes.json"
rss=$("$KYMOLINE_ROOT/tools/stickbreak_rss.sh" "$build/stickbreak/Stickbreak")
"$build/bench/bench_table" "$results/full.json" "$results/direct.json" "$results/paths.json" "$results/frames.json" \
    "$results/feed.json" "$results/lanes.json" --rss "$rss"
# kymoplot end to end and against the live plotters people use (about five
# minutes more), in a private X server.
echo >&2 "Running kymoplot and its peers..."
echo
xvfb-run -a -s "-screen 0 1280x1024x24" "$KYMOLINE_ROOT/bench/plotters/plotters.sh" "$build/kymoplot/kymoplot" \
    "$build/bench/bench_kymoplot" "$results/plotters"
