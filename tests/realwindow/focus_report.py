#!/usr/bin/python3
"""What a screen reader finds of a program's windows, for a check that sent keys in vain:
   focus_report.py PID
Prints each top-level window with its states and the focused object, or that the program
did not answer (a program busy or stuck answers nothing)."""
import sys

import pyatspi

pid = int(sys.argv[1])
desktop = pyatspi.Registry.getDesktop(0)
apps = [a for a in (desktop.getChildAtIndex(i) for i in range(desktop.childCount))
        if a and a.get_process_id() == pid]
if not apps:
    print(f"      process {pid} is not on the accessibility bus")
    sys.exit(1)


def focused(root):
    stack = [root]
    while stack:
        node = stack.pop()
        if node.getState().contains(pyatspi.STATE_FOCUSED):
            return node
        stack.extend(c for c in (node.getChildAtIndex(i) for i in range(node.childCount)) if c)
    return None


for window in (apps[0].getChildAtIndex(i) for i in range(apps[0].childCount)):
    if not window:
        continue
    states = [pyatspi.stateToString(s) for s in window.getState().getStates()
              if s in (pyatspi.STATE_ACTIVE, pyatspi.STATE_SHOWING, pyatspi.STATE_VISIBLE,
                       pyatspi.STATE_ICONIFIED, pyatspi.STATE_MODAL, pyatspi.STATE_SENSITIVE)]
    node = focused(window)
    print(f"      window {window.name!r} [{' '.join(states)}], focus on "
          + (f"{node.getRoleName()} {node.name!r}" if node else "nothing"))
