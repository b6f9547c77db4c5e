#!/usr/bin/env python3
"""Feeds a plotter numbers at a steady rate and tells whether it kept up.

  pacer.py RATE SECONDS VALUES_PER_LINE [--pty] -- COMMAND...

Starts COMMAND with a pipe as its standard input (and, with --pty, a
pseudo-terminal as its output, for a terminal plotter), writes lines of
VALUES_PER_LINE numbers at RATE values a second for SECONDS, and prints the
rate it reached: a plotter that reads slower than that fills the pipe, and
the writer falls behind. Exit status 0 when it kept up (95 % of RATE).
"""
import os
import pty
import random
import subprocess
import sys
import threading
import time


def main():
    split = sys.argv.index("--")
    rate, seconds, per_line = float(sys.argv[1]), float(sys.argv[2]), int(sys.argv[3])
    use_pty = "--pty" in sys.argv[4:split]
    command = sys.argv[split + 1:]
    # A block of distinct lines, sent again and again.
    rng = random.Random(1)
    block = ["%s\n" % " ".join("%.3f" % (rng.random() * 100 + 10 * c) for c in range(per_line)) for _ in range(4096)]
    output = subprocess.DEVNULL
    if use_pty:
        master, slave = pty.openpty()
        os.set_blocking(master, True)
        # Whatever the terminal plotter draws is read and thrown away.
        threading.Thread(target=lambda: [os.read(master, 1 << 16) for _ in iter(int, 1)], daemon=True).start()
        output = slave
    env = dict(os.environ, TERM="xterm", COLUMNS="160", LINES="48")
    peer = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=output, stderr=subprocess.DEVNULL, env=env)
    time.sleep(1.5)  # started and drawing
    lines_per_second = rate / per_line
    start = time.monotonic()
    written = 0
    at = 0
    try:
        while True:
            elapsed = time.monotonic() - start
            if elapsed >= seconds:
                break
            due = int(lines_per_second * elapsed) - written
            if due > 0:
                chunk = []
                for _ in range(min(due, 20000)):
                    chunk.append(block[at])
                    at = (at + 1) % len(block)
                peer.stdin.write("".join(chunk).encode())
                peer.stdin.flush()
                written += len(chunk)
            else:
                time.sleep(0.002)
    except BrokenPipeError:
        pass
    reached = written * per_line / (time.monotonic() - start)
    peer.kill()
    peer.wait()
    print("%.0f" % reached)
    sys.exit(0 if reached >= 0.95 * rate and peer.returncode is not None else 1)


if __name__ == "__main__":
    main()
