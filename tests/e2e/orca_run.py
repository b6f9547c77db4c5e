#!/usr/bin/python3
"""Runs Orca with its debug log written line by line, so that a test can read
what Orca says while it runs (Orca buffers the file otherwise).

Usage: orca_run.py LOG
"""
import builtins
import runpy
import sys

log = sys.argv[1]
real_open = builtins.open


def open_line_buffered(file, mode="r", *args, **kwargs):
    if file == log and "w" in mode:
        return real_open(file, mode, buffering=1)
    return real_open(file, mode, *args, **kwargs)


builtins.open = open_line_buffered
sys.argv = ["orca", "--debug-file=" + log]
runpy.run_path("/usr/bin/orca", run_name="__main__")
