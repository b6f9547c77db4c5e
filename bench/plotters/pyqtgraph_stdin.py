#!/usr/bin/python3
"""A pyqtgraph scrolling plot of the numbers on standard input, a curve per
column, the last 500 samples, drawn 60 times a second: pyqtgraph's documented
scrolling idiom (np.roll of a fixed window, setData on a QTimer)."""
import os
import sys

import numpy as np
import pyqtgraph as pg
from pyqtgraph.Qt import QtCore

SAMPLES = 500
app = pg.mkQApp("stdin plot")
plot = pg.plot(title="stdin plot")
curves, data = [], None
pending = b""


def read():
    global pending, data
    chunk = os.read(0, 1 << 16)
    if not chunk:
        notifier.setEnabled(False)
        return
    lines = (pending + chunk).split(b"\n")
    pending = lines.pop()
    rows = [[float(v) for v in line.split()] for line in lines if line.strip()]
    if not rows:
        return
    width = len(rows[0])
    if data is None:
        data = np.zeros((width, SAMPLES))
        for i in range(width):
            curves.append(plot.plot(pen=(i, width)))
    new = np.array([r[:width] for r in rows if len(r) >= width]).T
    k = min(new.shape[1], SAMPLES)
    data = np.roll(data, -k, axis=1)
    data[:, -k:] = new[:, -k:]


def update():
    if data is not None:
        for i, curve in enumerate(curves):
            curve.setData(data[i])


notifier = QtCore.QSocketNotifier(0, QtCore.QSocketNotifier.Type.Read)
notifier.activated.connect(read)
timer = QtCore.QTimer()
timer.timeout.connect(update)
timer.start(16)
sys.exit(app.exec())
