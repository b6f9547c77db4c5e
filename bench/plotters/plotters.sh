#!/usr/bin/env bash
# kymoplot end to end, and against the live plotters people use today, in one
# run. Needs a display (bench.sh runs it under Xvfb).
#   1. kymoplot --exit-at-end --record reads a file of 16 labelled channels
#      from stdin: values a second from start to exit, and the record is
#      checked to hold every value.
#   2. Each plotter (kymoplot too) is fed 16-column lines (ttyplot: its
#      most, 2) by pacer.py at rising rates, 5 s each: the highest rate it
#      keeps up with.
# Usage: plotters.sh KYMOPLOT OUTPUT_DIR   (prints "name value" lines)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
kymoplot=$1 out=$2
mkdir -p "$out"
lines=1000000 channels=16

stream="$out/stream16.txt"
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
rm -f "$record"
start=$(date +%s.%N)
"$kymoplot" --exit-at-end --record "$record" --title bench <"$stream" >/dev/null 2>&1
end=$(date +%s.%N)
values=$((lines * channels))
rows=$(($(wc -l <"$record") - 1))
seconds=$(echo "$end - $start" | bc -l)
echo "kymoplot_seconds $seconds"
echo "kymoplot_values_per_second $(echo "$values / $seconds" | bc)"
echo "kymoplot_mb_per_second $(echo "$bytes / $seconds / 1000000" | bc)"
echo "kymoplot_values_sent $values"
echo "kymoplot_values_recorded $rows"
# Every value once and in order: the record's rows against the stream's
# fields, side by side.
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
echo "kymoplot_values_lost $lost"

rates=(1000 2000 5000 10000 20000 50000 100000 200000 500000 1000000 2000000 5000000 10000000)
ladder() {
    local name=$1 per_line=$2 best=0 rate reached
    shift 2
    for rate in "${rates[@]}"; do
        if reached=$(/usr/bin/python3 "$here/pacer.py" "$rate" 5 "$per_line" "$@"); then
            best=$rate
        else
            echo "${name}_failed_at $rate (reached $reached)"
            break
        fi
    done
    echo "${name}_keeps_up $best"
}
ladder kymoplot_paced 16 -- "$kymoplot" --title paced
ladder feedgnuplot 16 -- feedgnuplot --stream 0.1 --lines --xlen 500
ladder ttyplot 2 --pty -- ttyplot -2
ladder pyqtgraph 16 -- /usr/bin/python3 "$here/pyqtgraph_stdin.py"
