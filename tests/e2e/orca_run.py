#!/usr/bin/python3
"""Runs Orca with its debug log written line by line, so that a test can read
what Orca says while it runs (Orca buffers the file otherwise).

Orca also refuses to start while another Orca of the same user runs, found by
process name: this one serves the test's own accessibility bus alone, so an
Orca of another session (another test run beside this one) is not in its way.

Usage: orca_run.py LOG
"""
import builtins
import runpy
import subprocess
import sys

log = sys.argv[1]
real_open = builtins.open


def open_line_buffered(file, mode="r", *args, **kwargs):
    if file == log and "w" in mode:
        return real_open(file, mode, buffering=1)
    return real_open(file, mode, *args, **kwargs)


builtins.open = open_line_buffered

real_popen = subprocess.Popen


def popen_without_other_orcas(args, *rest, **kwargs):
    if isinstance(args, str) and args.startswith("pgrep ") and args.endswith(" -x orca"):
        args = "true"  # no other Orca on this bus
    return real_popen(args, *rest, **kwargs)


subprocess.Popen = popen_without_other_orcas
sys.argv = ["orca", "--debug-file=" + log]
runpy.run_path("/usr/bin/orca", run_name="__main__")
