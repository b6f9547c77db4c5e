#!/usr/bin/env bash
# Runs a program under valgrind's memcheck in a real X server for some ticks,
# closes its window as a window manager would, and fails on any block that is
# definitely lost where our own code made the allocation.
# Usage: valgrind_e2e.sh PROGRAM TITLE XCLOSE OUTPUT_DIR "OUR_FOLDERS" [X Y to click after start]
# OUR_FOLDERS: the folders (space separated) whose code counts as ours.
set -euo pipefail
here=$(dirname "$0")
. "$here/xsession.sh"
program=$1 title=$2 xclose=$3 out=$4 ours_folders=$5 click_x=${6:-} click_y=${7:-}
mkdir -p "$out"
name=$(basename "$program")
rm -f "$out/valgrind-$name".*.log

x_start
# --fullpath-after= names every frame's source file by its full path.
X_LAUNCH_TRIES=600 x_launch "$title" valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite \
    --num-callers=30 --fullpath-after= --log-file="$out/valgrind-$name.%p.log" "$program"
[ -z "$click_x" ] || x_click "$click_x" "$click_y"
sleep 8   # some ticks, at valgrind's pace
# Under valgrind on a busy machine the leak check at exit can take a minute or
# more.
running() { [ -d "/proc/$APP_PID" ] && ! grep -q '^State:.*Z' "/proc/$APP_PID/status" 2>/dev/null; }
"$xclose" "$WINDOW"
for tick in $(seq 0 479); do
    running || break
    sleep 0.5
done
if running; then
    if xdotool search --name "^${title}\$" >/dev/null 2>&1; then
        echo "FAIL: the window is still open after its close"
    else
        echo "FAIL: the program did not end after its window closed"
    fi
    exit 1
fi
wait "$APP_PID" || { echo "FAIL: the program ended with an error"; exit 1; }
log="$out/valgrind-$name.$APP_PID.log"
grep -q "ERROR SUMMARY" "$log" || { echo "FAIL: valgrind wrote no summary"; exit 1; }
grep -E "definitely lost:" "$log" || true

# A loss record is ours when the first frame past the allocator lies in one of
# our folders (by its source file's full path) or in the program itself.
ours=$(awk -v program="$program" -v folders="$ours_folders" '
    BEGIN { n = split(folders, folder, " ") }
    / are definitely lost in loss record / { inrecord = 1; decided = 0; record = $0; next }
    inrecord && /^==[0-9]+== *$/ { inrecord = 0; next }
    inrecord && !decided && /(at|by) 0x/ {
        record = record "\n" $0
        if ($0 ~ /vgpreload|valgrind/) next
        decided = 1
        mine = index($0, "(in " program ")") > 0
        for (i = 1; i <= n && !mine; ++i)
            mine = index($0, "(" folder[i]) > 0
        if (mine)
            print record "\n"
    }' "$log")
APP_PID=""
if [ -n "$ours" ]; then
    echo "FAIL: blocks lost by our code:"
    echo "$ours"
    exit 1
fi
echo "PASS"
