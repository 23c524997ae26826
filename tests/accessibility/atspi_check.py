#!/usr/bin/python3
"""Reads the real windows through the accessibility bus, as a screen reader does.

  atspi_check.py check CALENDAR TIP     the end-to-end check (exit 0 pass, 1 fail, 77 skip)
  atspi_check.py dump CALENDAR TIP      prints each window's tree: role, name, states

Runs inside a private X display and session bus (the CTest entry starts it under with_xvfb.sh
and dbus-run-session); it starts the accessibility bus, openbox and the programs itself and
ends each by the PID it started.
"""
import datetime
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "realwindow"))
# The real-window checks' helpers, shared with the shell checks.
from x11_lib import (SKIP, check, client_geometry, failures, outer_geometry, pump,  # noqa: E402
                     settle, start, start_wm, stop, stop_all, wait_for, x_window)
import x11_lib  # noqa: E402

BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"

try:
    import pyatspi
except ImportError as error:  # the packages could not be installed here
    print(f"SKIP: pyatspi is not available ({error}); install python3-pyatspi")
    sys.exit(SKIP)

if not os.path.exists(BUS_LAUNCHER):
    print(f"SKIP: {BUS_LAUNCHER} is missing; install at-spi2-core")
    sys.exit(SKIP)
for tool in ("xdotool", "openbox", "wmctrl", "xprop", "xwininfo"):
    if not shutil.which(tool):
        print(f"SKIP: {tool} is missing")
        sys.exit(SKIP)


def key(*keys):
    subprocess.run(["xdotool", "key", "--clearmodifiers", *keys], check=True, timeout=10)


def open_options(app):
    """Alt+C, then O, as a person types them; returns the Options dialog.

    While an assistive technology listens, Qt holds back each key press until the
    accessibility registry has seen it (up to 100 ms), but matches Alt+C as a shortcut at
    once. Typed faster than the registry answers, the held Alt press reaches the menu that
    Alt+C has just opened, and closes it. So Alt is held a moment before C, and O waits for
    the menu."""
    subprocess.run(["xdotool", "keydown", "--clearmodifiers", "alt"], check=True, timeout=10)
    time.sleep(0.3)
    subprocess.run(["xdotool", "key", "c", "keyup", "alt"], check=True, timeout=10)
    wait_for("the Configuration menu", lambda: open_menu(app) == "Configuration")
    key("o")
    return window(app, "Options")


def open_menu(app):
    """The name of the menu bar's menu whose popup is on screen, or None."""
    for frame in children(app):
        for bar in children(frame):
            if bar.getRole() != pyatspi.ROLE_MENU_BAR:
                continue
            for item in children(bar):
                if any(p.getRole() == pyatspi.ROLE_POPUP_MENU and has(p, pyatspi.STATE_SHOWING)
                       for p in children(item)):
                    return item.name
    return None


def states(acc):
    return acc.getState()


def has(acc, state):
    return states(acc).contains(state)


def children(acc):
    """acc's children, fetched one at a time as they are asked for."""
    return (c for c in (acc.getChildAtIndex(i) for i in range(acc.childCount)) if c is not None)


def walk(acc, depth=0):
    yield acc, depth
    for child in children(acc):
        yield from walk(child, depth + 1)


STATE_NAMES = [
    ("showing", pyatspi.STATE_SHOWING), ("visible", pyatspi.STATE_VISIBLE),
    ("enabled", pyatspi.STATE_ENABLED), ("focusable", pyatspi.STATE_FOCUSABLE),
    ("focused", pyatspi.STATE_FOCUSED), ("selectable", pyatspi.STATE_SELECTABLE),
    ("selected", pyatspi.STATE_SELECTED), ("checked", pyatspi.STATE_CHECKED),
    ("editable", pyatspi.STATE_EDITABLE), ("read-only", pyatspi.STATE_READ_ONLY),
]


def describe(acc):
    flags = [n for n, s in STATE_NAMES if has(acc, s)]
    text = f"{acc.getRoleName()} {acc.name!r} [{' '.join(flags)}]"
    if acc.description:
        text += f" desc={acc.description!r}"
    return text


def dump(title, acc):
    print(f"--- {title}")
    for node, depth in walk(acc):
        print("  " * depth + describe(node))


def application(proc):
    def find():
        return next((app for app in children(pyatspi.Registry.getDesktop(0))
                     if app.get_process_id() == proc.pid), None)
    return wait_for(f"process {proc.pid} on the accessibility bus", find)


def window(app, name):
    def find():
        return next((w for w in children(app)
                     if w.name == name and has(w, pyatspi.STATE_SHOWING)), None)
    return wait_for(f"the window {name!r}", find)


def find(root, predicate):
    for node, _ in walk(root):
        if predicate(node):
            return node
    return None


def extents(acc):
    box = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def maximized_checks(wid, table, notice):
    """Maximized, the view and the notice are where the layout rules put them for the outer
    size, frame included, as a user sees them on screen."""
    before = extents(table)
    subprocess.run(["wmctrl", "-i", "-r", wid, "-b", "add,maximized_vert,maximized_horz"],
                   check=True, timeout=10)
    wait_for("the view to grow with the maximized window",
             lambda: extents(table)[2] > 2 * before[2])
    settle("the maximized size to settle",
           lambda: (outer_geometry(wid), extents(table), extents(notice)))
    _, _, outer_w, outer_h = outer_geometry(wid)
    _, client_y, client_w, client_h = client_geometry(wid)
    _, view_y, view_w, view_h = extents(table)
    _, notice_y, notice_w, notice_h = extents(notice)
    # The designed figures in pixels at 96 dpi. The layout's outer size is the client area
    # below the menu bar (from the view's top) in the frame the design was drawn for, with
    # which the designed client area gives the designed view. The view is that outer size less
    # its margins; the notice's top is its height less the notice's width plus the notice's
    # offset, from the top of the view's area, and no lower than its own height above the
    # client's bottom.
    figure = x11_lib.designed()
    area_h = client_y + client_h - view_y
    layout_w = client_w + figure["designed_frame_w"]
    layout_h = area_h + figure["designed_frame_h"]
    rules = {"view width": (view_w, layout_w - figure["designed_view_margin_w"]),
             "view height": (view_h, layout_h - figure["designed_view_margin_h"]),
             "notice top": (notice_y - view_y,
                            min(layout_h - notice_w + figure["designed_notice_offset"],
                                area_h - notice_h))}
    for what, (seen, ruled) in rules.items():
        check(f"maximized to {outer_w}x{outer_h} outer, the {what} is {ruled:.1f} px to 1 px: {seen}",
              abs(seen - ruled) <= 1, f"{seen} px")
    subprocess.run(["wmctrl", "-i", "-r", wid, "-b", "remove,maximized_vert,maximized_horz"],
                   check=True, timeout=10)
    wait_for("the view back at its size", lambda: extents(table)[2:] == before[2:])
    check("restored, the view is back at its size", True)


def minimized_checks(app, wid):
    """Minimized, the main window is still named by its caption: Qt names a minimized window
    by its icon text."""
    subprocess.run(["xdotool", "windowminimize", "--sync", wid], check=True, timeout=10)
    names = lambda: sorted(w.name for w in children(app) if w.getRole() == pyatspi.ROLE_FRAME)
    settle("the minimized window's name", names)
    check("minimized, the main window is named by its caption",
          names() == ["Orvane Calendar"], names())


class Events:
    """The focus events seen since the last clear()."""

    def __init__(self):
        self.focused = []
        self.selected = []
        pyatspi.Registry.registerEventListener(self.on_focus, "object:state-changed:focused")
        pyatspi.Registry.registerEventListener(self.on_selected, "object:state-changed:selected")

    def on_selected(self, event):
        try:
            self.selected.append((event.source.getRoleName(), event.source.name, event.detail1))
        except Exception:
            pass

    def on_focus(self, event):
        if event.detail1:
            try:
                self.focused.append((event.source.getRoleName(), event.source.name))
            except Exception:
                pass

    def clear(self):
        pump()
        self.focused.clear()
        self.selected.clear()


def long_date(day):
    return f"{day:%A}, {day.day} {day:%B %Y}"


PAGE_SENTINELS = {  # names that only the controls of one page carry
    0: ["English", "Horizontal", "Show date select"],
    1: ["Day color: Black", "Month color: White"],
    2: ["Thanks", "Contacts"],
}
TABS = ["View", "Calendar", "About"]


def options_checks(dialog, events):
    tabs = wait_for("the page-tab list", lambda: find(
        dialog, lambda n: n.getRole() == pyatspi.ROLE_PAGE_TAB_LIST))
    names = [t.name for t in children(tabs) if t.getRole() == pyatspi.ROLE_PAGE_TAB]
    check("the tab strip is a page-tab list with one tab per page", names == TABS, names)

    def selected_tab():
        chosen = [t.name for t in children(tabs) if has(t, pyatspi.STATE_SELECTED)]
        return chosen[0] if len(chosen) == 1 else None

    for step, expected in enumerate([0, 1, 2, 0]):
        if step:
            events.clear()
            key("ctrl+Tab")
            try:
                wait_for("the selection event of the new tab",
                         lambda: ("page tab", TABS[expected], 1) in events.selected, timeout=5)
                check(f"Ctrl+Tab {step} tells that {TABS[expected]!r} is selected", True)
            except TimeoutError:
                check(f"Ctrl+Tab {step} tells that {TABS[expected]!r} is selected", False,
                      events.selected)
        try:
            wait_for(f"tab {TABS[expected]!r} selected",
                     lambda: selected_tab() == TABS[expected], timeout=5)
            check(f"after {step} Ctrl+Tab the selected tab is {TABS[expected]!r}", True)
        except TimeoutError:
            check(f"after {step} Ctrl+Tab the selected tab is {TABS[expected]!r}", False,
                  selected_tab())
        showing = {n.name for n, _ in walk(dialog) if has(n, pyatspi.STATE_SHOWING)}
        for page, sentinels in PAGE_SENTINELS.items():
            for name in sentinels:
                if page == expected:
                    check(f"  {name!r} of the page on view is showing", name in showing)
                else:
                    check(f"  {name!r} of an off-view page is not showing",
                          name not in showing)


def run_check(calendar, tip):
    today = datetime.date.today()
    cal = start([calendar], cwd=os.path.dirname(calendar))
    app = application(cal)
    main = window(app, "Orvane Calendar")
    events = Events()
    table = wait_for("the month view's table", lambda: find(
        main, lambda n: n.getRole() == pyatspi.ROLE_TABLE))
    check("the view is a table named with the month and year",
          table.name == f"{today:%B %Y}", table.name)
    t = table.queryTable()
    headers = [t.getColumnHeader(c).name for c in range(t.nColumns)]
    check("the column headers are the full weekday names from Monday",
          headers == ["Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday",
                      "Sunday"], headers)
    selected = [n for n, _ in walk(table)
                if n.getRole() == pyatspi.ROLE_TABLE_CELL and has(n, pyatspi.STATE_SELECTED)]
    check("one selected cell, named with today's full date",
          [c.name for c in selected] == [long_date(today)], [c.name for c in selected])
    check("today's cell says so", selected and "today" in selected[0].description,
          selected and selected[0].description)
    # The month list is named by what it chooses; the month on view is its value.
    check("the month list says 'Month'", find(
        table, lambda n: n.getRole() == pyatspi.ROLE_COMBO_BOX and n.name == "Month"))
    check("the year selector is named 'Year'", find(
        table, lambda n: n.getRole() == pyatspi.ROLE_SPIN_BUTTON and n.name == "Year"))

    wid = x_window(cal.pid, "Orvane Calendar")
    notice = find(main, lambda n: n.getRole() == pyatspi.ROLE_LABEL and "2001" in (n.name or ""))
    check("the rights notice is readable", notice is not None)
    if notice is not None:
        maximized_checks(wid, table, notice)
    minimized_checks(app, wid)
    subprocess.run(["xdotool", "windowactivate", "--sync", wid], timeout=10)
    wait_for("the focus on the view", lambda: has(table, pyatspi.STATE_FOCUSED))
    events.clear()
    key("Right")
    tomorrow = today + datetime.timedelta(days=1)
    try:
        wait_for("a focus event on the next date",
                 lambda: ("table cell", long_date(tomorrow)) in events.focused, timeout=5)
        check("Right moves the focus to the next date's cell", True)
    except TimeoutError:
        check("Right moves the focus to the next date's cell", False, events.focused)
    now = [n.name for n, _ in walk(table)
           if n.getRole() == pyatspi.ROLE_TABLE_CELL and has(n, pyatspi.STATE_SELECTED)]
    check("the selected cell is the next date", now == [long_date(tomorrow)], now)

    dialog = open_options(app)
    options_checks(dialog, events)
    key("Escape")
    stop(cal)

    folder = os.path.dirname(tip)
    tips = [line.strip() for line in open(os.path.join(folder, "TIPOFDAY.TXT"),
                                          encoding="utf-8-sig", errors="replace")]
    proc = start([tip], cwd=folder)
    tip_window = window(application(proc), "Tip of the Day")
    label = wait_for("the tip text", lambda: find(
        tip_window, lambda n: n.getRole() == pyatspi.ROLE_LABEL and n.name.strip() in tips
        and n.name.strip()))
    check("the tip text is readable", bool(label))
    picture = find(tip_window, lambda n: n.getRole() != pyatspi.ROLE_PUSH_BUTTON
                   and has(n, pyatspi.STATE_FOCUSABLE))
    check("the focusable tip area has a name and reads the tip",
          picture is not None and picture.name == "Tip" and picture.description == label.name,
          picture and describe(picture))
    stop(proc)

    with tempfile.TemporaryDirectory() as empty:
        shutil.copy(tip, empty)
        proc = start([os.path.join(empty, os.path.basename(tip))], cwd=empty)
        tip_window = window(application(proc), "Tip of the Day")
        message = find(tip_window, lambda n: "was not found" in (n.name or ""))
        check("the not-found message is readable", message is not None)
        stop(proc)


def run_dump(calendar, tip):
    cal = start([calendar], cwd=os.path.dirname(calendar))
    app = application(cal)
    main = window(app, "Orvane Calendar")
    time.sleep(0.5)
    dump("main window", main)
    wid = x_window(cal.pid, "Orvane Calendar")
    subprocess.run(["xdotool", "windowactivate", "--sync", wid], timeout=10)
    dialog = open_options(app)
    for page in range(3):
        if page:
            key("ctrl+Tab")
        time.sleep(0.7)
        pump()
        dump(f"options, page of tab {page + 1}", dialog)
    key("Escape")
    stop(cal)
    folder = os.path.dirname(tip)
    proc = start([tip], cwd=folder)
    tip_window = window(application(proc), "Tip of the Day")
    time.sleep(0.5)
    dump("tip", tip_window)
    stop(proc)


def start_session():
    """The accessibility bus and openbox on this display, for programs started after it."""
    os.environ.update(QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                      QT_ACCESSIBILITY="1", NO_AT_BRIDGE="0", LC_ALL="C.UTF-8")
    os.environ.pop("ORVANE_TODAY", None)
    start_bus()
    start_wm("openbox")


def start_bus():
    """The accessibility bus, once it answers."""
    start([BUS_LAUNCHER, "--launch-immediately"])
    wait_for("the accessibility bus", lambda: subprocess.run(
        ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
         "org.a11y.Bus.GetAddress"], capture_output=True, timeout=5).returncode == 0)


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in ("check", "dump"):
        print(__doc__)
        return 2
    calendar, tip = (os.path.abspath(p) for p in sys.argv[2:4])
    start_session()
    try:
        if sys.argv[1] == "dump":
            run_dump(calendar, tip)
            return 0
        run_check(calendar, tip)
    except TimeoutError as error:
        check("the check ran to its end", False, error)
    finally:
        stop_all()
    print(f"{len(failures)} failed" if failures else "all passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
