#!/usr/bin/python3
"""What Orca has said, from its debug log: one utterance a line, without the
closing full stop.

Usage: orca_said.py LOG
"""
import re
import sys

try:
    with open(sys.argv[1], encoding="utf-8", errors="replace") as log:
        text = log.read()
except FileNotFoundError:
    text = ""
for utterance in re.finditer(r"SPEECH OUTPUT: '(.*?)' ?\{", text):
    print(utterance.group(1).strip().rstrip("."))
