#!/usr/bin/env python3
"""The numbers kymoplot's end-to-end tests send, and the check of its record.

  kymoplot_data.py lines FIRST COUNT        lines "a:V b:W" for FIRST..FIRST+COUNT-1
  kymoplot_data.py plain FIRST COUNT        lines "V W", the same values by column
  kymoplot_data.py values FIRST COUNT a|b   the values of one channel, one a line
  kymoplot_data.py timed FIRST COUNT WRAP   lines "t:MS a:V b:W", a device clock in milliseconds
                                            every 10 ms that starts again (a reset) at line WRAP
  kymoplot_data.py teleplot FIRST COUNT      lines ">a:MS:V" and ">b:MS:W" (a device clock in ms, every
                                            10 ms), with a line of text halfway
  kymoplot_data.py json FIRST COUNT         lines {"t": MS, "a": V, "b": W}
  kymoplot_data.py timecheck RECORD COUNT WRAP [NAME_A]
      the record's times: the device's until WRAP, then later ones, re-based, never going back
  kymoplot_data.py check RECORD FIRST COUNT [NAME_A NAME_B]
      every value sent arrives once and in order, and nothing else does
"""
import re
import sys


def value_a(i):
    return i + 0.25  # a fraction: written in its shortest form


def value_b(i):
    return -3 * i  # a whole number: written as an integer


def text(value):
    return str(int(value)) if value == int(value) else repr(value)


def device_ms(i, wrap):
    return 1000 + 10 * i if i < wrap else 5 + 10 * (i - wrap)


def timecheck(record, count, wrap, name_a="a"):
    with open(record, encoding="utf-8") as f:
        rows = [row.split(",") for row in f.read().split("\n")[1:-1]]
    times = [float(row[0]) for row in rows if row[1] == name_a]
    if len(times) != count:
        return f"{len(times)} times of a, {count} sent"
    for i in range(wrap):
        if rows[2 * i][0] != text(device_ms(i, wrap) / 1000):
            return f"line {i}: time {rows[2 * i][0]}, the device said {device_ms(i, wrap)} ms"
    if times != sorted(times) or (wrap < count and times[wrap] < times[wrap - 1]):
        return "times go back"
    for i in range(wrap + 1, count):  # after the reset, the device's steps
        if abs(times[i] - times[i - 1] - 0.01) > 1e-9:
            return f"line {i}: a step of {times[i] - times[i - 1]} s, the device's is 10 ms"
    return None


def check(record, first, count, name_a="a", name_b="b", device_times=False):
    with open(record, encoding="utf-8") as f:
        rows = f.read().split("\n")
    if rows[0] != "time,channel,value" or rows[-1] != "":
        return f"{record}: no header, or an unfinished last row"
    got = {name_a: [], name_b: []}
    times = []
    for row in rows[1:-1]:
        time, channel, value = row.split(",")
        if not device_times and not re.fullmatch(r"\d+\.\d{6}", time):
            return f"a time without microseconds: {row}"
        times.append(float(time))
        if channel not in got:
            return f"a value of an unknown channel: {row}"
        got[channel].append(value)
    if times != sorted(times):
        return "times go back"
    for name, make in ((name_a, value_a), (name_b, value_b)):
        want = [text(make(i)) for i in range(first, first + count)]
        if got[name] != want:
            lost = [v for v in want if v not in got[name]]
            return (f"channel {name}: {len(got[name])} values, {len(want)} sent; "
                    f"lost {lost[:5]}, first ones {got[name][:5]}")
    return None


def main():
    command = sys.argv[1]
    first, count = int(sys.argv[2]), int(sys.argv[3])
    if command == "lines":
        for i in range(first, first + count):
            print(f"a:{text(value_a(i))} b:{text(value_b(i))}")
    elif command == "plain":
        for i in range(first, first + count):
            print(f"{text(value_a(i))} {text(value_b(i))}")
    elif command == "timed":
        wrap = int(sys.argv[4])
        for i in range(first, first + count):
            print(f"t:{device_ms(i, wrap)} a:{text(value_a(i))} b:{text(value_b(i))}")
    elif command == "teleplot":
        for i in range(first, first + count):
            if i == first + count // 2:
                print("sensor 2 ready")
            print(f">a:{device_ms(i, count)}:{text(value_a(i))}\n>b:{device_ms(i, count)}:{text(value_b(i))}")
    elif command == "json":
        for i in range(first, first + count):
            print(f'{{"t": {device_ms(i, count)}, "a": {text(value_a(i))}, "b": {text(value_b(i))}, "id": "rig"}}')
    elif command == "values":
        make = value_a if sys.argv[4] == "a" else value_b
        for i in range(first, first + count):
            print(text(make(i)))
    elif command == "check":
        pass
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    if sys.argv[1] == "timecheck":
        failure = timecheck(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), *sys.argv[5:6])
        if failure:
            print("FAIL:", failure)
            sys.exit(1)
        print("the record holds the device's times, re-based once after its reset")
    elif sys.argv[1] == "check":
        device_times = "--device-times" in sys.argv
        args = [a for a in sys.argv[5:] if a != "--device-times"]
        failure = check(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), *args[:2], device_times=device_times)
        if failure:
            print("FAIL:", failure)
            sys.exit(1)
        print(f"record holds all {2 * int(sys.argv[4])} values, once each and in order")
    else:
        main()
