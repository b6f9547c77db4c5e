#!/usr/bin/env bash
# kymoplot end to end, and against the live plotters people use today, in one
# run. Needs a display (bench.sh runs it under Xvfb).
#   1. kymoplot --exit-at-end --record reads a file of 16 labelled channels
#      from stdin: values a second from start to exit (the median of three
#      runs), and the record is checked to hold every value.
#   2. Each plotter (kymoplot too) is fed 16-column lines (ttyplot: its
#      most, 2) by pacer.py at rising rates, 5 s each: the highest rate it
#      keeps up with.
#   3. The line grammar on one core, and the other formats, from
#      bench_kymoplot's report.
# Usage: plotters.sh KYMOPLOT BENCH_KYMOPLOT OUTPUT_DIR
# Prints a Markdown table; the raw figures go to OUTPUT_DIR/plotters.txt.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
kymoplot=$1 parse_bench=$2 out=$3
mkdir -p "$out"
export XDG_CONFIG_HOME="$out/config"  # the setup kymoplot keeps per source: the bench's own
# 32 million values (about 350 MB): the program's start and end weigh little.
lines=2000000 channels=16
figures="$out/plotters.txt"
exec 3>"$figures"
say() { echo "$1 $2" >&3; }

stream="$out/stream${channels}x${lines}.txt"
if [ ! -s "$stream" ]; then
    /usr/bin/python3 - "$lines" "$channels" >"$stream" <<'PY'
import random, sys
lines, channels = int(sys.argv[1]), int(sys.argv[2])
rng = random.Random(7)
out = sys.stdout
for i in range(lines):
    out.write(" ".join("ch%d:%.3f" % (c, rng.random() * 100 + 10 * c) for c in range(channels)) + "\n")
PY
fi
bytes=$(stat -c %s "$stream")
record="$out/record.csv"
values=$((lines * channels))
# Three runs, the median taken: a slow spell of the machine in one run moves
# the figure by a fifth. Each record must hold a row per value.
runs=()
for run in 1 2 3; do
    rm -f "$record"
    start=$(date +%s.%N)
    "$kymoplot" --exit-at-end --record "$record" --title bench <"$stream" >/dev/null 2>&1
    end=$(date +%s.%N)
    runs+=("$(echo "$end - $start" | bc -l)")
    rows=$(($(wc -l <"$record") - 1))
    [ "$rows" -eq "$values" ] || echo >&2 "kymoplot recorded $rows rows of $values values"
done
seconds=$(printf '%s\n' "${runs[@]}" | sort -g | sed -n 2p)
say kymoplot_seconds "$seconds"
say kymoplot_runs "${runs[*]}"
say kymoplot_values_per_second "$(echo "$values / $seconds" | bc)"
say kymoplot_mb_per_second "$(echo "$bytes / $seconds / 1000000" | bc)"
say kymoplot_values_sent "$values"
say kymoplot_values_recorded "$rows"
# Every value once and in order: the last record's rows against the
# stream's fields, side by side.
lost=$(/usr/bin/python3 - "$stream" "$record" <<'PY'
import sys
wrong = 0
with open(sys.argv[1]) as sent, open(sys.argv[2]) as got:
    next(got)
    for line in sent:
        for field in line.split():
            name, value = field.split(":")
            row = next(got, None)
            if row is None:
                wrong += 1
                continue
            _, got_name, got_value = row.rstrip("\n").split(",")
            wrong += got_name != name or float(got_value) != float(value)
    wrong += sum(1 for _ in got)
print(wrong)
PY
)
say kymoplot_values_lost "$lost"

rates=(1000 2000 5000 10000 20000 50000 100000 200000 500000 1000000 2000000 5000000 10000000)
ladder() {
    local name=$1 per_line=$2 best=0 rate reached
    shift 2
    for rate in "${rates[@]}"; do
        if reached=$(/usr/bin/python3 "$here/pacer.py" "$rate" 5 "$per_line" "$@"); then
            best=$rate
        else
            say "${name}_failed_at" "$rate (reached $reached)"
            break
        fi
    done
    say "${name}_keeps_up" "$best"
}
ladder kymoplot_paced 16 -- "$kymoplot" --title paced
ladder feedgnuplot 16 -- feedgnuplot --stream 0.1 --lines --xlen 500
ladder ttyplot 2 --pty -- ttyplot -2
ladder pyqtgraph 16 -- /usr/bin/python3 "$here/pyqtgraph_stdin.py"

"$parse_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true --benchmark_format=json \
    >"$out/parse.json" 2>/dev/null
/usr/bin/python3 - "$figures" "$out/parse.json" <<'PY'
import json, sys
f = dict(line.rstrip("\n").split(" ", 1) for line in open(sys.argv[1]))
medians = {b["run_name"]: b for b in json.load(open(sys.argv[2]))["benchmarks"] if b.get("aggregate_name") == "median"}
def mb(name):
    return medians[name]["bytes_per_second"] / 1e6
ours = int(f["kymoplot_values_per_second"])
peers = {p: int(f[p + "_keeps_up"]) for p in ("feedgnuplot", "ttyplot", "pyqtgraph")}
best = max(peers, key=peers.get)
def rate(v):
    return f"{v / 1e6:.1f} M/s" if v >= 1e6 else f"{v / 1e3:.0f} k/s"
print("| kymoplot | Measured | Goal |")
print("|---|---|---|")
print(f"| End to end: `--exit-at-end --record` reading {int(f['kymoplot_values_sent']) // 1000000} M values of 16 labelled channels from stdin | "
      f"{rate(ours)} ({f['kymoplot_mb_per_second']} MB/s, {float(f['kymoplot_seconds']):.2f} s) | ≥ 25 M/s |")
print(f"| Values lost (the record against the stream, value by value) | {f['kymoplot_values_lost']} of {f['kymoplot_values_sent']} | 0 |")
print(f"| Line grammar on one core: parsed / parsed, recorded and fed | {mb('kymoplot/parse/0'):.0f} / {mb('kymoplot/parse+record+feed/0'):.0f} MB/s | ≥ 500 MB/s |")
print(f"| The same values as Teleplot lines / JSON lines / line protocol, parsed | {mb('kymoplot/parse-teleplot/1'):.0f} / "
      f"{mb('kymoplot/parse-json/2'):.0f} / {mb('kymoplot/parse-influx/3'):.0f} MB/s | JSON and line protocol ≥ 200 MB/s |")
print(f"| Highest rate kept up with (paced stdin, 5 s a step): kymoplot | ≥ {rate(int(f['kymoplot_paced_keeps_up']))} (the pacer's own limit) | |")
for p in peers:
    print(f"| ... {p} | {rate(peers[p])} | |")
print(f"| kymoplot end to end against the fastest peer ({best}) | {ours / peers[best]:.1f}× | ≥ 10× |")
PY
