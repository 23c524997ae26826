#!/usr/bin/python3
"""What Alt alone and F10 do to the calendar's menu bar, on screen and for a screen reader:
   menubar_mark.py PID WINDOW [SCREENSHOT_FOLDER]

The calendar (process PID, its main window the X window WINDOW) has the keyboard. For each of the two keys: a picture of the menu
bar before it, the key, then the bar once it has stopped changing. The first title must be
marked: the pixels that changed lie inside the first title's extent (as a screen reader finds
it) and fill most of it, and the mark's outline reads at 3:1 against the bar beside it. A screen
reader must be told that the first title has the focus. Escape must then give the bar back
unmarked, as it was before. With a folder, the pictures of the bar are saved there.

Screen readers are told device-independent pixels, QT_SCALE_FACTOR times fewer than the
screen's. Exits 0 when all holds, 1 when not, 2 when the bar could not be read."""
import io
import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # the tree stays as it was
import x11_lib as x11  # noqa: E402  (the real-window checks' helpers, beside this file)

import pyatspi  # noqa: E402
from PIL import Image  # noqa: E402

pid = int(sys.argv[1])
window = sys.argv[2]
shots = sys.argv[3] if len(sys.argv) > 3 else None
scale = float(os.environ.get("QT_SCALE_FACTOR") or 1)
EDGE = 3.0  # WCAG 2, non-text contrast
failures = 0


def within(seconds, what, probe):
    """probe()'s first true value within the time, or None."""
    try:
        return x11.wait_for(what, probe, seconds)
    except TimeoutError:
        return None


def report(ok, what):
    global failures
    print(("      ok    " if ok else "      FAIL  ") + what)
    failures += not ok


def luminance(rgb):
    def linear(c):
        c /= 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = rgb[:3]
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b)


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def on_screen(extents):
    """An accessible extent as the screen's pixels: left, top, right, bottom (exclusive)."""
    return (round(extents.x * scale), round(extents.y * scale),
            round((extents.x + extents.width) * scale), round((extents.y + extents.height) * scale))


def window_origin():
    """Where the window's own pixels begin on the screen."""
    x, y, _, _ = x11.client_geometry(window)
    return x, y


def picture(box):
    """The screen's pixels in box, read from the window itself: an X server that only lends
    its windows to a Wayland compositor (XWayland) has no picture of its root window."""
    # Uncompressed: the same pixels as a PNG, in a fraction of the time to write and read.
    ppm = subprocess.run(["import", "-window", window, "-depth", "8", "ppm:-"],
                         capture_output=True, check=True, timeout=20).stdout
    x, y = window_origin()
    left, top, right, bottom = box
    return Image.open(io.BytesIO(ppm)).convert("RGB").crop((left - x, top - y, right - x, bottom - y))


def settled(box, unlike=None, seconds=5.0):
    """The bar once two pictures 150 ms apart agree (and, given `unlike`, differ from it)."""
    end = time.monotonic() + seconds
    last = picture(box)
    while True:
        time.sleep(0.15)
        x11.pump()
        now = picture(box)
        if now.tobytes() == last.tobytes() and (unlike is None or now.tobytes() != unlike.tobytes()):
            return now
        if time.monotonic() > end:
            return now
        last = now


def find_bar():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in (desktop.getChildAtIndex(i) for i in range(desktop.childCount)):
        if not app or app.get_process_id() != pid:
            continue
        for frame in (app.getChildAtIndex(i) for i in range(app.childCount)):
            if frame and frame.name == "Orvane Calendar":
                for bar in (frame.getChildAtIndex(i) for i in range(frame.childCount)):
                    if bar and bar.getRole() == pyatspi.ROLE_MENU_BAR and bar.childCount:
                        return bar
    return None


bar = within(20, "the menu bar", find_bar)
if bar is None:
    print("      the calendar's menu bar was not found on the accessibility bus")
    sys.exit(2)
first = bar.getChildAtIndex(0)
strip = on_screen(bar.queryComponent().getExtents(pyatspi.DESKTOP_COORDS))
title = on_screen(first.queryComponent().getExtents(pyatspi.DESKTOP_COORDS))
# The title's place within the strip.
tl, tt, tr, tb = (title[0] - strip[0], title[1] - strip[1], title[2] - strip[0], title[3] - strip[1])
slack = 0 if scale == 1 else 1  # a fractional scale rounds a pixel either way

heard = []


def on_focus(event):
    try:
        if event.detail1:
            heard.append((event.source.getRoleName(), event.source.name))
    except Exception:
        pass


pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
before = settled(strip)
background = max(before.getcolors(before.width * before.height))[1]
print(f"      the bar {strip[2] - strip[0]}x{strip[3] - strip[1]} at {strip[0]},{strip[1]} in "
      f"#{bytes(background).hex()}; its first title {first.name!r} at {tl}..{tr - 1} x {tt}..{tb - 1}")
if shots:
    os.makedirs(shots, exist_ok=True)
    before.save(os.path.join(shots, "menubar-before.png"))

for key, name in (("alt", "Alt"), ("F10", "F10")):
    heard.clear()
    subprocess.run(["xdotool", "key", "--clearmodifiers", key], check=True, timeout=10)
    told = within(10, "the focus event", lambda: any(n == first.name for _, n in heard))
    after = settled(strip, unlike=before)
    if shots:
        after.save(os.path.join(shots, f"menubar-after-{key}.png"))
    # What changed, but for the bar's own colour painted anew (over its bottom line, where
    # the title's place ends in part of a pixel).
    marked = {(x, y) for y in range(after.height) for x in range(after.width)
              if after.getpixel((x, y)) != before.getpixel((x, y))
              and after.getpixel((x, y)) != background}
    if not marked:
        report(False, f"{name}: the bar looks as it did (its first title "
               + ("has" if first.getState().contains(pyatspi.STATE_FOCUSED) else "lacks")
               + " the focus now)")
    else:
        left, top = min(x for x, _ in marked), min(y for _, y in marked)
        right, bottom = max(x for x, _ in marked), max(y for _, y in marked)
        inside = (left >= tl - slack and right < tr + slack and top >= tt - slack
                  and bottom < tb + slack)
        share = len(marked) / ((tr - tl) * (tb - tt))
        report(inside and share >= 0.5,
               f"{name}: the first title marked, {len(marked)} pixels changed "
               f"({share:.0%} of the title) at {left}..{right} x {top}..{bottom}")
        # The mark's outline: each of its pixels beside one of the bar, against that one.
        edge = min(contrast(after.getpixel(p), after.getpixel(q)) for p in marked
                   for q in ((p[0] - 1, p[1]), (p[0] + 1, p[1]), (p[0], p[1] - 1), (p[0], p[1] + 1))
                   if q not in marked and 0 <= q[0] < after.width and 0 <= q[1] < after.height)
        report(edge >= EDGE, f"{name}: the mark's edge reads at {edge:.2f}:1 against the bar")
    report(bool(told), f"{name}: a screen reader is told {first.name!r} has the focus"
           + ("" if told else f" (told of {heard})"))
    subprocess.run(["xdotool", "key", "--clearmodifiers", "Escape"], check=True, timeout=10)
    back = within(5, "the bar as before", lambda: picture(strip).tobytes() == before.tobytes())
    report(bool(back), f"{name}, Escape: the bar unmarked as before")

sys.exit(1 if failures else 0)
