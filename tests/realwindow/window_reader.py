#!/usr/bin/python3
"""One process that answers a window check's every question through the accessibility bus,
rather than a program started for each (a Python start and a walk of the tree):
   window_reader.py PID
reads questions from standard input, one a line, and answers each, ending the answer with a
line "status N":
   whole X Y WIDTH HEIGHT   whole_in_client.py's: the view and the notice lie whole in that
                            client rectangle (N as its exit status)
   focus TITLE              focus_report.py's: the window TITLE is active with a control of
                            it focused (N 0), or not (N 1)"""
import sys

sys.dont_write_bytecode = True  # the tree stays as it was
import focus_report  # noqa: E402  (beside this file)
import whole_in_client  # noqa: E402
import x11_lib  # noqa: E402

pid = int(sys.argv[1])
whole = whole_in_client.Whole(pid)
app = None
for line in sys.stdin:
    question, _, rest = line.rstrip("\n").partition(" ")
    x11_lib.pump()  # what the bus delivered since the last question
    status = 2
    if question == "whole":
        status = whole.answer(rest.split())
    elif question == "focus":
        try:
            if app is None:
                app = focus_report.application(pid)
            status = 0 if app is not None and focus_report.answers(app, rest) else 1
        except Exception as error:  # the program busy, or its objects gone stale
            app = None
            print(f"      the focus was not read: {error}")
            status = 1
    else:
        print(f"      window_reader.py: no question {question!r}")
    print(f"status {status}", flush=True)
