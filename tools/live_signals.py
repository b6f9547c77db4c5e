#!/usr/bin/env python3
"""Prints four labelled signals, 200 lines a second, for trying kymoplot:
    python3 tools/live_signals.py | ./run.sh kymoplot
"""
import math
import random
import sys
import time


def main():
    print("# each line labels its values")
    start = time.monotonic()
    for n in range(10**9):
        t = n / 200
        print(f"sine:{math.sin(2 * math.pi * 0.5 * t):.4f} "
              f"chirp:{0.6 * math.sin(2 * math.pi * (0.2 + 0.05 * t) * t):.4f} "
              f"noise:{random.gauss(-1.2, 0.08):.4f} "
              f"square:{1.6 if int(t * 0.8) % 2 else 1.2}", flush=n % 10 == 0)
        time.sleep(max(0.0, start + (n + 1) / 200 - time.monotonic()))


if __name__ == "__main__":
    try:
        main()
    except (BrokenPipeError, KeyboardInterrupt):
        sys.stderr.close()  # the plotter has gone: no complaint about it
