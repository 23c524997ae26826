#!/usr/bin/python3
"""The calendar's real window across midnight, as a user sees it and a screen reader reads it.

  midnight_check.py CALENDAR      exit 0 pass, 1 fail, 77 skip

The calendar starts with its clock at 23:59:50 on 31 December 2026 (libfaketime, preloaded
into the calendar alone) and left alone; ten seconds later, without a restart, the new day
must be marked today both on screen and through the accessibility bus, and the selected day
must stay. Runs inside a private X display and session bus, as atspi_check.py does, whose
helpers it uses; ORVANE_SHOTS names a folder to keep the two screenshots in.
"""
import collections
import glob
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import atspi_check as a11y  # noqa: E402  (skips with 77 where pyatspi is missing)
from atspi_check import check, pyatspi  # noqa: E402

START = "2026-12-31 23:59:50"
TO_MIDNIGHT = 10.0  # seconds from the start to midnight on the calendar's clock
# The day's check aims just past midnight; a second is what a user would call "at midnight".
CAUGHT_WITHIN = 1.0
LAST_DAY = "Thursday, 31 December 2026"
NEW_DAY = "Friday, 1 January 2027"


def faketime_library():
    found = sorted(glob.glob("/usr/lib/*/faketime/libfaketime.so.1"))
    return found[0] if found else None


def said_today(table):
    """The names of the cells whose description says "today"."""
    return [n.name for n, _ in a11y.walk(table) if n.getRole() == pyatspi.ROLE_TABLE_CELL
            and "today" in (n.description or "").split(", ")]


def cell(table, name):
    return a11y.wait_for(f"the cell {name!r}", lambda: a11y.find(
        table, lambda n: n.getRole() == pyatspi.ROLE_TABLE_CELL and n.name == name))


class Shot:
    """The whole screen as the X server holds it, read as PPM."""

    def __init__(self, keep_as=None):
        data = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], capture_output=True,
                              check=True, timeout=30).stdout
        fields, rest = [], data
        while len(fields) < 4:  # P6, width, height, maximum, with comments skipped
            rest = rest.lstrip()
            if rest.startswith(b"#"):
                rest = rest.split(b"\n", 1)[1]
                continue
            token, rest = rest.split(None, 1) if len(fields) < 3 else rest.split(b"\n", 1)
            fields.append(token)
        self.width, self.height = int(fields[1]), int(fields[2])
        self.pixels = rest
        if fields[3] != b"255" or len(rest) < 3 * self.width * self.height:
            raise ValueError(f"a screenshot of {fields} and {len(rest)} bytes is not 8-bit RGB")
        if keep_as:
            subprocess.run(["convert", "ppm:-", keep_as], input=data, check=True, timeout=30)

    def at(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.pixels[i:i + 3])

    def most_common(self, points):
        counts = collections.Counter(self.at(x, y) for x, y in points)
        colour, n = counts.most_common(1)[0]
        return colour, n / max(1, len(points))


def area(box):
    x, y, w, h = box
    return [(i, j) for j in range(y, y + h) for i in range(x, x + w)]


def ring(box, inset):
    """The pixels on a rectangle's edge `inset` pixels inside box (x, y, w, h)."""
    x, y, w, h = box
    left, top, right, bottom = x + inset, y + inset, x + w - 1 - inset, y + h - 1 - inset
    if right <= left or bottom <= top:
        return []
    points = [(i, top) for i in range(left, right + 1)] + [(i, bottom) for i in range(left, right + 1)]
    points += [(left, j) for j in range(top + 1, bottom)] + [(right, j) for j in range(top + 1, bottom)]
    return points


def inner_box(shot, selected):
    """Where the cell's fill lies inside the selected cell's extents: its most common colour's
    bounds. Returned as insets from the cell's edges, the same for its neighbours."""
    fill, _ = shot.most_common(area(selected))
    xs, ys = zip(*[(x, y) for x, y in area(selected) if shot.at(x, y) == fill])
    x, y, w, h = selected
    return min(xs) - x, min(ys) - y, x + w - 1 - max(xs), y + h - 1 - max(ys)


def framed(shot, box, insets):
    """Whether the cell carries today's frame: the ring one pixel inside its fill area is of
    one colour, other than the colour inside that ring. Colour-blind on purpose, so that it
    holds under any palette; a dotted focus ring is half and half, and no frame."""
    x, y, w, h = box
    left, top, right, bottom = insets
    fill_area = (x + left, y + top, w - left - right, h - top - bottom)
    edge, share = shot.most_common(ring(fill_area, 1))
    inside, _ = shot.most_common(ring(fill_area, 2))
    return share >= 0.9 and edge != inside, f"ring {edge} over {share:.0%}, inside {inside}"


def run(calendar):
    library = faketime_library()
    if library is None:
        print("SKIP: libfaketime is missing; install faketime")
        return a11y.SKIP
    events = []

    def on_description(event):
        try:
            events.append((event.source.name, event.source.description))
        except Exception:  # the object went away
            pass

    pyatspi.Registry.registerEventListener(on_description,
                                           "object:property-change:accessible-description")
    # Preloaded into the calendar alone (faketime itself would stand between the PID and the
    # program); the monotonic clock stays true, for the timers.
    env = dict(os.environ, LD_PRELOAD=library, FAKETIME="@" + START,
               FAKETIME_DONT_FAKE_MONOTONIC="1", TZ="UTC")
    started = time.monotonic()
    proc = a11y.start([calendar], cwd=os.path.dirname(calendar), env=env)
    elapsed = lambda: time.monotonic() - started
    shots = os.environ.get("ORVANE_SHOTS")
    if shots:
        os.makedirs(shots, exist_ok=True)

    main = a11y.window(a11y.application(proc), "Orvane Calendar")
    table = a11y.wait_for("the month view's table", lambda: a11y.find(
        main, lambda n: n.getRole() == pyatspi.ROLE_TABLE))
    last, new = cell(table, LAST_DAY), cell(table, NEW_DAY)
    a11y.settle("the window to settle", lambda: (a11y.extents(last), a11y.extents(new)))
    before_today = said_today(table)
    before = Shot(shots and os.path.join(shots, "before-midnight.png"))
    last_box, new_box = a11y.extents(last), a11y.extents(new)
    seen_at = elapsed()
    if seen_at >= TO_MIDNIGHT - 0.5:
        check(f"the window was read before midnight on its clock ({seen_at:.1f} s after start)",
              False, "too slow a start to tell the day before from the day after")
        return 1
    check(f"before midnight ({seen_at:.1f} s after 23:59:50) the screen reader hears that "
          "31 December is today", before_today == [LAST_DAY], before_today)
    check("31 December is the selected day", a11y.has(last, pyatspi.STATE_SELECTED))
    insets = inner_box(before, last_box)
    ok, detail = framed(before, last_box, insets)
    check("on screen, 31 December carries today's frame", ok, detail)
    ok, detail = framed(before, new_box, insets)
    check("on screen, 1 January carries no frame", not ok, detail)

    time.sleep(max(0.0, TO_MIDNIGHT + CAUGHT_WITHIN - elapsed()))
    read_at = elapsed() - TO_MIDNIGHT
    a11y.pump()
    after_today = said_today(table)
    after = Shot(shots and os.path.join(shots, "after-midnight.png"))
    check(f"{read_at:.1f} s past midnight the screen reader hears that 1 January is today",
          after_today == [NEW_DAY], after_today)
    if after_today != [NEW_DAY]:
        try:
            a11y.wait_for("1 January said today", lambda: said_today(table) == [NEW_DAY], 60)
            print(f"      ... heard {elapsed() - TO_MIDNIGHT:.1f} s past midnight")
        except TimeoutError:
            print("      ... not within a minute past midnight either")
    ok, detail = framed(after, new_box, insets)
    check("on screen, 1 January carries today's frame", ok, detail)
    ok, detail = framed(after, last_box, insets)
    check("on screen, 31 December carries it no more", not ok, detail)
    check("31 December is still the selected day", a11y.has(last, pyatspi.STATE_SELECTED))
    told = {name for name, _ in events}
    check("the screen reader was told of both cells' new descriptions",
          told == {LAST_DAY, NEW_DAY}, sorted(told))
    a11y.stop(proc)
    return 0


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    calendar = os.path.abspath(sys.argv[1])
    a11y.start_session()
    try:
        status = run(calendar)
        if status:
            return status
    except TimeoutError as error:
        check("the check ran to its end", False, error)
    finally:
        a11y.stop_all()
    failures = a11y.failures
    print(f"{len(failures)} failed" if failures else "all passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
