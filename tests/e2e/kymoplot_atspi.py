#!/usr/bin/python3
"""Reads kymoplot's window through AT-SPI, as a screen reader would.

Usage: kymoplot_atspi.py charts            the lanes' charts, top first: X Y W H
       kymoplot_atspi.py label REGEX       the text of the first label matching
       kymoplot_atspi.py entry NAME        where the legend entry NAME lies: X Y W H
       kymoplot_atspi.py row NAME          the cells of NAME's legend row, tab-separated
Waits up to ten seconds for what it looks for; fails when it is not there.
"""
import re
import sys
import time

import pyatspi


def descendants(acc):
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is None:
            continue
        yield child
        yield from descendants(child)


def app():
    for candidate in pyatspi.Registry.getDesktop(0):
        if candidate is not None and candidate.name == "kymoplot":
            return candidate
    return None


def extents(acc):
    x, y, w, h = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return f"{x} {y} {w} {h}"


def legends(root):
    return [acc for acc in descendants(root) if acc.getRole() in (pyatspi.ROLE_TREE, pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_TABLE)]


def look(what, arg):
    root = app()
    if root is None:
        return None
    if what == "charts":
        charts = [acc for acc in descendants(root) if acc.getRole() == pyatspi.ROLE_CHART]
        charts.sort(key=lambda acc: acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)[1])
        return "\n".join(extents(acc) for acc in charts) if charts else None
    if what == "label":
        for acc in descendants(root):
            if acc.getRole() == pyatspi.ROLE_LABEL and re.search(arg, acc.name or ""):
                return acc.name
        return None
    for legend in legends(root):
        table = legend.queryTable()
        for row in range(table.nRows):
            first = table.getAccessibleAt(row, 0)
            if first is None or first.name != arg:
                continue
            if what == "entry":
                return extents(first)
            cells = []
            for column in range(table.nColumns):
                cell = table.getAccessibleAt(row, column)
                cells.append(cell.name if cell is not None else "")
            return "\t".join(cells)
    return None


what, arg = sys.argv[1], (sys.argv[2] if len(sys.argv) > 2 else "")
end = time.monotonic() + 10
while True:
    found = look(what, arg)
    if found is not None or time.monotonic() > end:
        break
    time.sleep(0.2)
if found is None:
    sys.exit(f"kymoplot_atspi: nothing for {what} {arg}")
print(found)
