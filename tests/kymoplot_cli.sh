#!/usr/bin/env bash
# kymoplot's command line without a display: --help and the man page name the
# same options (and man reads the page without a complaint), --version, and a
# wrong option, source or record file named on stderr with exit status 2
# before any window opens. Usage: kymoplot_cli.sh KYMOPLOT MANPAGE
set -uo pipefail
program=$1 manpage=$2
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
failed=0
fail() { echo "FAIL: $*"; failed=1; }

help=$("$program" --help) || fail "--help failed"
# The man page writes "-" as "\-"; read it as man shows it.
complaints=$(MANWIDTH=200 man -l "$manpage" 2>&1 >/dev/null)
[ -z "$complaints" ] || fail "man complains: $complaints"
page=$(MANWIDTH=200 man -l "$manpage" 2>/dev/null)
for option in $(grep -o -- '--[a-z-]*' <<<"$help" | sort -u); do
    grep -q -- "$option" <<<"$page" || fail "$option is in --help but not in the man page"
done

version=$("$program" --version)
[[ "$version" =~ ^kymoplot\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version says '$version'"

# Each wrong command line: status 2, and stderr names what is wrong.
while IFS='|' read -r args message; do
    read -ra argv <<<"$args"
    error=$("$program" "${argv[@]}" 2>&1 >/dev/null </dev/null)
    status=$?
    [ "$status" = 2 ] || fail "'$args' ended with status $status, not 2"
    grep -qF -- "$message" <<<"$error" || fail "'$args' said '$error', not '$message'"
done <<'EOF_CASES'
--colour|kymoplot: unknown option '--colour'
--format xml|kymoplot: --format takes auto, plain, teleplot, json or influx, not 'xml'
--span 0|kymoplot: --span takes a duration from 1ms to 10 days (10s, 500ms, 2min), not '0'
--x samples --span 0|kymoplot: --span takes a whole number of samples from 1 to 1000000, not '0'
ftp://host/file|kymoplot: source 'ftp://host/file': unknown kind of source
tcp://host|kymoplot: source 'tcp://host': no port
--record /nonexistent/dir/r.csv|kymoplot: cannot record to /nonexistent/dir/r.csv: No such file or directory
/tmp|kymoplot: /tmp is a folder, not a file, FIFO or serial port
EOF_CASES

# A record to replay is checked whole before any window opens: a file that
# is not one is named with its line and the reason, status 2.
work=$(mktemp -d)
export XDG_CONFIG_HOME="$work/config"  # the setup kept per source: this run's own
trap 'rm -rf "$work"' EXIT
printf 't,a,b\n1,2,3\n' >"$work/other.csv"
printf 'time,channel,value\n1,a,2\n1.5,a,high\n' >"$work/broken.csv"
mkdir "$work/folder"
while IFS='|' read -r file message; do
    error=$("$program" --replay "$work/$file" 2>&1 >/dev/null </dev/null)
    status=$?
    [ "$status" = 2 ] || fail "--replay $file ended with status $status, not 2"
    [ "$error" = "kymoplot: ${message//WORK/$work}" ] || fail "--replay $file said '$error', not '$message'"
done <<'EOF_CASES'
other.csv|WORK/other.csv: line 1: not a record: it begins "t,a,b", where a record's header "time,channel,value" stands
broken.csv|WORK/broken.csv: line 3: the value "high" is not a number
missing.csv|cannot open WORK/missing.csv: No such file or directory
folder|cannot read WORK/folder: Is a directory
EOF_CASES

# For scripts: a record loaded whole ends the program once it is in, here
# recorded again as it was (times and values in their shortest text).
printf 'time,channel,value\n0.5,a,1\n0.5,"b,c",-0.25\n1.75,a,nan\n2,a,1e+300\n' >"$work/r.csv"
QT_QPA_PLATFORM=offscreen timeout 60 "$program" --replay "$work/r.csv" --speed 0 --exit-at-end \
    --record "$work/again.csv" 2>"$work/stderr" || fail "the replay ended with status $?: $(cat "$work/stderr")"
cmp -s "$work/r.csv" "$work/again.csv" || fail "the replay recorded $(cat "$work/again.csv")"

# A script's source that cannot be read ends the run with status 2, not a
# window waiting for nothing.
error=$(QT_QPA_PLATFORM=offscreen timeout 60 "$program" "$work/missing.txt" --exit-at-end 2>&1 >/dev/null)
status=$?
[ "$status" = 2 ] || fail "a missing file with --exit-at-end ended with status $status"
grep -qF "kymoplot: cannot open $work/missing.txt: No such file or directory" <<<"$error" ||
    fail "a missing file with --exit-at-end said '$error'"
[ "$failed" = 0 ] && echo "PASS"
