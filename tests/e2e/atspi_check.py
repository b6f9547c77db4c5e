#!/usr/bin/python3
"""A program read through AT-SPI, the interface Linux screen readers use.

Started inside an X server and a D-Bus session, it starts the accessibility
bus and the program, then checks what a screen reader would find: the chart
by its role, a child per channel named with its caption and value, a name on
every control a reader lands on (and on the ones the program names), the
chart's events (a channel that appears or is toggled, nothing per point), and
that a channel toggled through its accessible action leaves the screen.

Usage: atspi_check.py PROGRAM SCREENPROBE OUTPUT_DIR
"""
import os
import re
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

program, probe, out = sys.argv[1:4]
name = os.path.basename(program)

# What each program must show a reader: names that must be there, the
# channel toggled through its action and its trace colour, and the events
# its start brings (channels that appear after the first).
EXPECTED = {
    "KLDemo": {
        "names": {
            pyatspi.ROLE_SLIDER: ["Track Bar 1", "Track Bar 2", "Track Bar 3", "Track Bar 4"],
            pyatspi.ROLE_TEXT: ["Interval in milliseconds"],
            pyatspi.ROLE_PUSH_BUTTON: ["Longer interval", "Shorter interval"],
        },
        "start": None,
        "channel": "Track Bar 3",
        "colour": "FFFF00",
        "appearing": ["Track Bar 2", "Track Bar 3", "Track Bar 4"],
    },
    "Stickbreak": {
        "names": {
            pyatspi.ROLE_PUSH_BUTTON: ["Start", "Stop"],
            pyatspi.ROLE_LABEL: [re.compile(r"^Percentage \d+\.\d{4}%$"), re.compile(r"^Triangles \d+$"),
                                 re.compile(r"^Valid trials \d+$")],
        },
        "start": "Start",
        "channel": "Channel 1",
        "colour": "FF0000",
        "appearing": [],
    },
}[name]

failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what)
    if not condition:
        failures.append(what)


def role_name(role):
    return str(role).removeprefix("ROLE_").lower().replace("_", " ")


def descendants(acc):
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is None:
            continue
        yield child
        yield from descendants(child)


def wait_for(predicate, seconds=10.0):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        result = predicate()
        if result:
            return result
        pump(0.1)
    return predicate()


def pump(seconds):
    """Lets events arrive for a while."""
    end = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while time.monotonic() < end:
        while context.pending():
            context.iteration(False)
        time.sleep(0.02)


def find_app():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == name:
            return app
    return None


def screen_count(chart, colour, shot):
    subprocess.run(["import", "-window", "root", shot], check=True)
    x, y, w, h = chart.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    result = subprocess.run([probe, shot, str(x), str(y), str(w), str(h), colour], check=True,
                            capture_output=True, text=True)
    return int(result.stdout.split()[0])


# The chart's events and its channels', as (kind, channel name, detail),
# kept from before the program starts.
events = []


def on_event(event):
    source = event.source
    try:
        if source.getRole() == pyatspi.ROLE_CHART:
            child = event.any_data if event.type.startswith("object:children-changed") else None
            events.append((event.type, child.name if child is not None else "", event.detail1))
        elif source.parent is not None and source.parent.getRole() == pyatspi.ROLE_CHART:
            events.append((event.type, source.name, event.detail1))
    except Exception:
        pass


pyatspi.Registry.registerEventListener(on_event, "object:children-changed", "object:state-changed",
                                       "object:property-change", "object:text-changed")

env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
process = subprocess.Popen([program], env=env)
try:
    app = wait_for(find_app)
    check(app is not None, f"{name} is on the accessibility bus")
    if app is None:
        sys.exit(1)
    chart = wait_for(lambda: next((a for a in descendants(app) if a.getRole() == pyatspi.ROLE_CHART), None))
    check(chart is not None, "the chart is found by its role")
    if chart is None:
        sys.exit(1)
    pump(1.0)
    if EXPECTED["start"]:
        start = next(a for a in descendants(app)
                     if a.getRole() == pyatspi.ROLE_PUSH_BUTTON and a.name == EXPECTED["start"])
        start.queryAction().doAction(0)
        pump(1.5)

    # A child per channel, named with its caption and newest value.
    channels = [chart.getChildAtIndex(i) for i in range(chart.childCount)]
    pattern = re.compile(r"^(.+): (-?\d+)$")
    check(len(channels) >= 1, f"the chart has a child per channel ({len(channels)})")
    for channel in channels:
        check(pattern.match(channel.name or "") is not None, f"channel named with caption and value: {channel.name!r}")
        check(channel.getRole() == pyatspi.ROLE_CHECK_BOX and channel.getState().contains(pyatspi.STATE_CHECKED),
              f"{channel.name!r} is a checked check box")

    # Every control a reader lands on has a name, and the named ones theirs.
    everything = list(descendants(app))
    for acc in everything:
        if acc.getState().contains(pyatspi.STATE_FOCUSABLE):
            check(bool(acc.name), f"focusable {acc.getRoleName()} has a name ({acc.name!r})")
    for role, wanted in EXPECTED["names"].items():
        names = [a.name for a in everything if a.getRole() == role]
        for want in wanted:
            found = any(want.match(n) if isinstance(want, re.Pattern) else n == want for n in names)
            check(found, f"a {role_name(role)} named {getattr(want, 'pattern', want)!r} (have {names})")

    # Events: channels that appeared, and nothing for points.
    appeared = sorted(child.split(":")[0] for kind, child, _ in events if kind.startswith("object:children-changed:add"))
    check(appeared == EXPECTED["appearing"], f"a children-changed event for each channel that appeared ({appeared})")
    events.clear()
    pump(2.0)
    check(events == [], f"no events while points arrive ({events[:5]})")

    # The toggle action hides the channel's trace on screen, and shows it again.
    target = next(c for c in channels if c.name.startswith(EXPECTED["channel"] + ":"))
    colour = EXPECTED["colour"]
    check(screen_count(chart, colour, f"{out}/{name}_atspi_before.png") > 20, f"trace {colour} on screen")
    action = target.queryAction()
    names = [action.getName(i).lower() for i in range(action.nActions)]
    check("toggle" in names, f"the channel has a toggle action ({names})")
    events.clear()
    action.doAction(names.index("toggle"))
    pump(0.6)
    check(screen_count(chart, colour, f"{out}/{name}_atspi_hidden.png") == 0, f"trace {colour} gone after the action")
    check(not target.getState().contains(pyatspi.STATE_CHECKED), "the channel is no longer checked")
    toggled = [(kind, child.split(":")[0], detail) for kind, child, detail in events]
    check(toggled == [("object:state-changed:checked", EXPECTED["channel"], 0)],
          f"one event for the toggle: checked off ({events})")
    action.doAction(names.index("toggle"))
    pump(0.6)
    check(screen_count(chart, colour, f"{out}/{name}_atspi_shown.png") > 20, f"trace {colour} back after the second action")
finally:
    process.terminate()
    process.wait(timeout=10)

print("PASS" if not failures else f"FAIL: {len(failures)} checks")
sys.exit(1 if failures else 0)
