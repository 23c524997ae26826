#!/usr/bin/python3
"""What a screen reader finds of a program's windows:
   focus_report.py PID            prints each top-level window with its states and the
                                  focused object, for a check that sent keys in vain
   focus_report.py PID TITLE      exits 0 once the window TITLE is active with a control of
                                  it focused, as a person sees it answer, 1 while not
A program busy or stuck answers nothing. window_reader.py asks the same, by answers()."""
import sys

import pyatspi


def application(pid):
    """The program's application on the accessibility bus, or None."""
    desktop = pyatspi.Registry.getDesktop(0)
    return next((a for a in (desktop.getChildAtIndex(i) for i in range(desktop.childCount))
                 if a and a.get_process_id() == pid), None)


def focused(root):
    stack = [root]
    while stack:
        node = stack.pop()
        if node.getState().contains(pyatspi.STATE_FOCUSED):
            return node
        stack.extend(c for c in (node.getChildAtIndex(i) for i in range(node.childCount)) if c)
    return None


def windows(app):
    return [w for w in (app.getChildAtIndex(i) for i in range(app.childCount)) if w]


def answers(app, title):
    """The window `title` is active with a control of it focused."""
    return any(w.name == title and w.getState().contains(pyatspi.STATE_ACTIVE) and focused(w)
               for w in windows(app))


def report(app):
    for window in windows(app):
        states = [pyatspi.stateToString(s) for s in window.getState().getStates()
                  if s in (pyatspi.STATE_ACTIVE, pyatspi.STATE_SHOWING, pyatspi.STATE_VISIBLE,
                           pyatspi.STATE_ICONIFIED, pyatspi.STATE_MODAL, pyatspi.STATE_SENSITIVE)]
        node = focused(window)
        print(f"      window {window.name!r} [{' '.join(states)}], focus on "
              + (f"{node.getRoleName()} {node.name!r}" if node else "nothing"))


if __name__ == "__main__":
    pid = int(sys.argv[1])
    app = application(pid)
    if app is None:
        print(f"      process {pid} is not on the accessibility bus")
        sys.exit(1)
    if len(sys.argv) > 2:
        sys.exit(0 if answers(app, sys.argv[2]) else 1)
    report(app)
