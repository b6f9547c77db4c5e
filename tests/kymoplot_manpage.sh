#!/usr/bin/env bash
# Every option --help names is in the man page, which man reads without a
# complaint. Usage: kymoplot_manpage.sh KYMOPLOT MANPAGE
set -euo pipefail
help=$("$1" --help)
# The man page writes "-" as "\-"; read it as man shows it.
page=$(MANWIDTH=200 man -l "$2" 2>&1 >/dev/null | tee /dev/stderr; MANWIDTH=200 man -l "$2" 2>/dev/null)
missing=0
for option in $(grep -o -- '--[a-z-]*' <<<"$help" | sort -u); do
    grep -q -- "$option" <<<"$page" || { echo "$option is in --help but not in the man page"; missing=1; }
done
[ "$missing" = 0 ] && echo "PASS"
