#!/usr/bin/python3
"""Whether the calendar's view and notice lie whole inside its client area, as a screen reader
finds them:   whole_in_client.py PID X Y WIDTH HEIGHT

X Y WIDTH HEIGHT is the client's rectangle on screen (xwininfo's), in the server's pixels; a
screen reader is told device-independent ones, QT_SCALE_FACTOR times fewer. Prints the view's and the
notice's extents and how far each lies outside; exits 0 when both lie whole inside, 1 when
not, 2 when they could not be read within the time allowed. window_reader.py asks the same of
one Whole for a check's every question: the two are found once and read again at each, as a
screen reader keeps what it has found, and found again where they no longer answer."""
import os
import sys

import pyatspi

sys.dont_write_bytecode = True  # the tree stays as it was
import x11_lib as x11  # noqa: E402  (the real-window checks' helpers, beside this file)

scale = float(os.environ.get("QT_SCALE_FACTOR") or 1)
# Rounding to whole device-independent pixels leaves a pixel either way at a fractional scale.
slack = 0 if scale == 1 else 1


def nodes(root):
    stack = [root]
    while stack:
        node = stack.pop()
        yield node
        stack.extend(c for c in (node.getChildAtIndex(i) for i in range(node.childCount)) if c)


class Whole:
    def __init__(self, pid):
        self.pid = pid
        self.found = {}  # what -> its accessible object, once found

    def find(self):
        desktop = pyatspi.Registry.getDesktop(0)
        app = next((a for a in (desktop.getChildAtIndex(i) for i in range(desktop.childCount))
                    if a and a.get_process_id() == self.pid), None)
        if app is None:
            return None
        seen = {}
        for node in nodes(app):
            role = node.getRole()
            # The view is the table of days; its cells and selectors lie inside it.
            if role == pyatspi.ROLE_TABLE and "view" not in seen:
                seen["view"] = node
            elif role == pyatspi.ROLE_LABEL and "2001" in (node.name or ""):
                seen["notice"] = node
        return seen if len(seen) == 2 else None

    def read(self):
        if not self.found:
            seen = self.find()
            if seen is None:
                return None
            self.found.update(seen)
        try:
            return {what: node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                    for what, node in self.found.items()}
        except Exception:  # gone stale: found again at the next poll
            self.found.clear()
            raise

    def answer(self, client):
        """Prints how the two lie in the client rectangle (x, y, width, height as strings);
        returns the exit status above."""
        cx, cy, cw, ch = (round(int(v) / scale) for v in client)
        try:
            boxes = x11.wait_for("the view and the notice", self.read, 20)
        except TimeoutError:
            print("      the view and the notice were not found on the accessibility bus")
            return 2
        whole = True
        for what in ("view", "notice"):
            b = boxes[what]
            over = {"left": cx - b.x, "top": cy - b.y, "right": b.x + b.width - (cx + cw),
                    "bottom": b.y + b.height - (cy + ch)}
            out = {side: px for side, px in over.items() if px > slack}
            whole = whole and not out
            print(f"      {what} {b.width}x{b.height} at {b.x},{b.y}; client {cw}x{ch} at {cx},{cy}: "
                  + (", ".join(f"{px} px out at the {side}" for side, px in out.items()) or "whole")
                  + f" (bottom {ch - (b.y - cy + b.height)} px above the client's)")
        return 0 if whole else 1


if __name__ == "__main__":
    sys.exit(Whole(int(sys.argv[1])).answer(sys.argv[2:6]))
