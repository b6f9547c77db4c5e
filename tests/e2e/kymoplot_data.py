#!/usr/bin/env python3
"""The numbers kymoplot's end-to-end tests send, and the check of its record.

  kymoplot_data.py lines FIRST COUNT        lines "a:V b:W" for FIRST..FIRST+COUNT-1
  kymoplot_data.py plain FIRST COUNT        lines "V W", the same values by column
  kymoplot_data.py values FIRST COUNT a|b   the values of one channel, one a line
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


def check(record, first, count, name_a="a", name_b="b"):
    with open(record, encoding="utf-8") as f:
        rows = f.read().split("\n")
    if rows[0] != "time,channel,value" or rows[-1] != "":
        return f"{record}: no header, or an unfinished last row"
    got = {name_a: [], name_b: []}
    times = []
    for row in rows[1:-1]:
        time, channel, value = row.split(",")
        if not re.fullmatch(r"\d+\.\d{6}", time):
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
    elif command == "values":
        make = value_a if sys.argv[4] == "a" else value_b
        for i in range(first, first + count):
            print(text(make(i)))
    elif command == "check":
        pass
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    if sys.argv[1] == "check":
        failure = check(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), *sys.argv[5:7])
        if failure:
            print("FAIL:", failure)
            sys.exit(1)
        print(f"record holds all {2 * int(sys.argv[4])} values, once each and in order")
    else:
        main()
