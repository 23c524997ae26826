#!/usr/bin/python3
"""How well every text of both programs reads on screen, under the light default palette and
under GNOME's dark one (Adwaita dark, through Qt's GTK platform theme):

  contrast_check.py CALENDAR TIP [SCREENSHOT_FOLDER]

Each text's rectangle is its accessible extent, as the programs report it on the
accessibility bus (the view's title: the view's top row left of its month list). In the
screenshot the background is the rectangle's commonest colour and the text the colour in it
farthest from that in relative luminance; the figure is their WCAG 2 contrast ratio,
(L1 + 0.05) / (L2 + 0.05). Every text must read at 4.5:1 or better under both palettes,
except the two contact links, whose blue and red the design fixes: they must read on the
dark desktop as they read on the light palette they were chosen against.

Runs inside a private X display and session bus; starts the accessibility bus, openbox and
the programs itself and ends each by the PID it started. Exit 0 pass, 1 fail, 77 skip.
"""
import glob
import io
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "accessibility"))
import atspi_check as bus  # noqa: E402  (skips, with its reason, where pyatspi is missing)
from atspi_check import SKIP, check, children, extents, has, key, walk  # noqa: E402

import pyatspi  # noqa: E402

try:
    from PIL import Image
except ImportError as error:
    print(f"SKIP: PIL is not available ({error}); install python3-pil")
    sys.exit(SKIP)

READABLE = 4.5  # WCAG 2, level AA, for body text
THEMES = {
    "light": {},
    "dark": {"QT_QPA_PLATFORMTHEME": "gtk3", "GTK_THEME": "Adwaita:dark"},
}
# The contact links' fixed colours (blue, red): held to the light palette's own figure.
FIXED = ("https://", "@")

figures = {}  # (theme, text) -> ratio


def luminance(rgb):
    def linear(c):
        c /= 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = rgb
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b)


def ratio(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


def measure(image, box):
    """(contrast, text colour, background colour) of the text inside box (x, y, w, h)."""
    x, y, w, h = box
    counts = image.crop((x, y, x + w, y + h)).getcolors(max(1, w * h))
    background = max(counts)[1]
    lb = luminance(background)
    text = max(counts, key=lambda c: abs(luminance(c[1]) - lb))[1]
    return ratio(text, background), text, background


def hex_of(rgb):
    return "#%02x%02x%02x" % rgb


def screenshot():
    png = subprocess.run(["import", "-window", "root", "png:-"], capture_output=True,
                         check=True, timeout=20).stdout
    return Image.open(io.BytesIO(png)).convert("RGB")


def settled_shot(box, timeout=10.0):
    """The screen once box (x, y, w, h) looks the same in two screenshots 200 ms apart."""
    x, y, w, h = box
    end = time.monotonic() + timeout
    previous = None
    while True:
        bus.pump()
        image = screenshot()
        now = image.crop((x, y, x + w, y + h)).tobytes()
        if now == previous or time.monotonic() > end:
            return image
        previous = now
        time.sleep(0.2)


def record(theme, image, what, box, least=READABLE):
    if box[2] <= 0 or box[3] <= 0:
        check(f"{theme}: {what} has a place on screen", False, box)
        return None
    contrast, text, background = measure(image, box)
    figures[(theme, what)] = contrast
    if least is None:
        print(f"      {contrast:5.2f}:1  {hex_of(text)} on {hex_of(background)}  {what}")
    else:
        check(f"{contrast:5.2f}:1  {hex_of(text)} on {hex_of(background)}  {what}",
              contrast >= least, f"below {least}:1")
    return text, background


def program(args, env):
    """Starts args; returns the process and its application on the accessibility bus."""
    proc = bus.start(args, cwd=os.path.dirname(args[0]), env=env)

    def find():
        # GTK, which the platform theme starts, may register the same process as well.
        for app in children(pyatspi.Registry.getDesktop(0)):
            if app.get_process_id() == proc.pid and any(
                    has(w, pyatspi.STATE_SHOWING) for w in children(app)):
                return app
        return None
    return proc, bus.wait_for(f"process {proc.pid} on the accessibility bus", find)


def save(image, box, folder, name):
    if folder:
        x, y, w, h = box
        image.crop((x, y, x + w, y + h)).save(os.path.join(folder, name + ".png"))


def calendar_texts(theme, calendar, env, shots):
    proc, app = program([calendar], env)
    main = bus.window(app, "Orvane Calendar")
    table = bus.wait_for("the month view", lambda: bus.find(
        main, lambda n: n.getRole() == pyatspi.ROLE_TABLE))
    wid = bus.x_window(proc.pid, "Orvane Calendar")
    subprocess.run(["xdotool", "windowactivate", "--sync", wid], timeout=10)
    bus.wait_for("the focus on the view", lambda: has(table, pyatspi.STATE_FOCUSED))
    image = settled_shot(extents(main))
    save(image, extents(main), shots, f"calendar-{theme}")

    t = table.queryTable()
    headers = [t.getColumnHeader(c) for c in range(t.nColumns)]
    month = bus.find(table, lambda n: n.getRole() == pyatspi.ROLE_COMBO_BOX and n.name == "Month")
    vx, vy, _, _ = extents(table)
    mx = extents(month)[0]
    hy = extents(headers[0])[1]
    record(theme, image, f"calendar: title {table.name!r}", (vx, vy, mx - vx, hy - vy))
    for header in headers:
        record(theme, image, f"calendar: weekday {header.name!r}", extents(header))
    for cell in (n for n, _ in walk(table) if n.getRole() == pyatspi.ROLE_TABLE_CELL):
        kind = ("selected day" if has(cell, pyatspi.STATE_SELECTED)
                else "day" if cell.name.endswith(table.name) else "other month's day")
        record(theme, image, f"calendar: {kind} {cell.name!r}", extents(cell))
    notice = bus.find(main, lambda n: n.getRole() == pyatspi.ROLE_LABEL and "2001" in n.name)
    text, background = record(theme, image, "calendar: notice", extents(notice))
    # Without this the dark figures could come from a palette that never took effect.
    dark = luminance(background) < luminance(text)
    check(f"{theme}: the window's palette is {theme} (behind the notice: {hex_of(background)})",
          dark == (theme == "dark"))
    bar = bus.find(main, lambda n: n.getRole() == pyatspi.ROLE_MENU_BAR)
    for item in children(bar):
        record(theme, image, f"calendar: menu {item.name!r}", extents(item))
    menu_mark(theme, image, bar, shots)

    dialog = bus.open_options(app)
    for page, tab in enumerate(["View", "Calendar", "About"]):
        if page:
            key("ctrl+Tab")
            bus.wait_for(f"the {tab} page", lambda: bus.find(
                dialog, lambda n: n.getRole() == pyatspi.ROLE_PAGE_TAB and n.name == tab
                and has(n, pyatspi.STATE_SELECTED)))
        image = settled_shot(extents(dialog))
        save(image, extents(dialog), shots, f"options-{tab.lower()}-{theme}")
        for node, _ in walk(dialog):
            if has(node, pyatspi.STATE_SHOWING):
                options_text(theme, image, tab, node)
    key("Escape")
    bus.stop(proc)


def menu_mark(theme, image, bar, shots):
    """The mark that F10 (as Alt alone) puts on the menu bar's first title: the title reads
    inside it, and its outermost ring at 3:1 against the bar."""
    first = next(children(bar))
    x, y, w, h = extents(first)
    background = measure(image, extents(bar))[2]
    key("F10")
    bus.wait_for("the first title to have the focus", lambda: has(first, pyatspi.STATE_FOCUSED))
    marked = settled_shot(extents(bar))
    save(marked, extents(bar), shots, f"menubar-marked-{theme}")
    record(theme, marked, f"calendar: menu {first.name!r}, marked", (x, y, w, h))
    ring = [marked.getpixel((i, j)) for i in range(x, x + w) for j in (y, y + h - 1)]
    ring += [marked.getpixel((i, j)) for j in range(y, y + h) for i in (x, x + w - 1)]
    edge = min(ratio(c, background) for c in ring)
    figures[(theme, "calendar: the menu bar's mark, its edge")] = edge
    check(f"{edge:5.2f}:1  against {hex_of(background)}  calendar: the menu bar's mark, its edge",
          edge >= 3, "below 3:1")
    key("Escape")
    bus.wait_for("the first title to give the focus back",
                 lambda: not has(first, pyatspi.STATE_FOCUSED))


# Controls whose face is a gradient inside a frame: the frame's colour, all round, would be
# the commonest colour. Their text is measured on the face within it.
FRAMED = {pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_COMBO_BOX}


def inside(box, inset):
    x, y, w, h = box
    return x + inset, y + inset, w - 2 * inset, h - 2 * inset


TEXT_ROLES = {pyatspi.ROLE_LABEL, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON,
              pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_COMBO_BOX}


def options_text(theme, image, tab, node):
    role = node.getRole()
    what = f"options, {tab} page: {node.getRoleName()} {node.name!r}"
    if role in TEXT_ROLES:
        if " color: " in node.name:
            return  # a swatch: a colour, no text
        if role == pyatspi.ROLE_COMBO_BOX:
            shown = node.queryText().getText(0, -1)
            if not shown:
                return  # no entry chosen: no text, only the arrow
            what += f" showing {shown!r}"
        fixed = role == pyatspi.ROLE_LABEL and any(f in node.name for f in FIXED)
        box = extents(node)
        if role in FRAMED:
            box = inside(box, 3)
        record(theme, image, what, box, None if fixed else READABLE)
    elif role == pyatspi.ROLE_TEXT:
        viewport = next(children(node))  # the text, without its scroll bar
        record(theme, image, what, extents(viewport))
    elif role == pyatspi.ROLE_PANEL and node.childCount:
        # A frame's caption: the strip above what the frame holds.
        x, y, w, _ = extents(node)
        top = min(extents(c)[1] for c in children(node))
        record(theme, image, what + " caption", (x, y, w, top - y))


def tip_texts(theme, tip, env, shots):
    folder = os.path.dirname(tip)
    tips = [line.strip() for line in open(os.path.join(folder, "TIPOFDAY.TXT"),
                                          encoding="utf-8-sig", errors="replace")]
    proc, app = program([tip], env)
    window = bus.window(app, "Tip of the Day")
    label = bus.wait_for("the tip text", lambda: bus.find(
        window, lambda n: n.getRole() == pyatspi.ROLE_LABEL and n.name.strip() in tips
        and n.name.strip()))
    image = settled_shot(extents(window))
    save(image, extents(window), shots, f"tip-{theme}")
    record(theme, image, "tip: the tip", extents(label))
    for node, _ in walk(window):
        if node.getRole() in (pyatspi.ROLE_LABEL, pyatspi.ROLE_PUSH_BUTTON) and node != label:
            box = extents(node)
            if node.getRole() in FRAMED:
                box = inside(box, 3)
            record(theme, image, f"tip: {node.getRoleName()} {node.name!r}", box)
    bus.stop(proc)


def main():
    if len(sys.argv) not in (3, 4):
        print(__doc__)
        return 2
    calendar, tip = (os.path.abspath(p) for p in sys.argv[1:3])
    shots = os.path.abspath(sys.argv[3]) if len(sys.argv) == 4 else None
    if shots:
        os.makedirs(shots, exist_ok=True)
    if not glob.glob("/usr/lib/*/qt6/plugins/platformthemes/libqgtk3.so"):
        print("SKIP: Qt's GTK platform theme is not installed (Debian package qt6-gtk-platformtheme)")
        return SKIP
    if not shutil.which("import"):
        print("SKIP: import is missing (Debian package imagemagick)")
        return SKIP
    os.environ.update(QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                      QT_ACCESSIBILITY="1", LC_ALL="C.UTF-8")
    for name in ("QT_QPA_PLATFORMTHEME", "GTK_THEME", "QT_STYLE_OVERRIDE", "ORVANE_TODAY"):
        os.environ.pop(name, None)
    bus.start([bus.BUS_LAUNCHER, "--launch-immediately"])
    bus.wait_for("the accessibility bus", lambda: subprocess.run(
        ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
         "org.a11y.Bus.GetAddress"], capture_output=True, timeout=5).returncode == 0)
    bus.start_openbox()
    try:
        for theme, settings in THEMES.items():
            print(f"--- {theme}")
            env = dict(os.environ, **settings)
            calendar_texts(theme, calendar, env, shots)
            tip_texts(theme, tip, env, shots)
        for (theme, what), light in sorted(figures.items()):
            if theme == "light" and any(f in what for f in FIXED):
                dark = figures.get(("dark", what), 0)
                check(f"dark {dark:.2f}:1 as light {light:.2f}:1, fixed colour  {what}",
                      dark >= light - 0.05)
    except TimeoutError as error:
        check("the check ran to its end", False, error)
    finally:
        bus.stop_all()
    summary()
    return 1 if bus.failures else 0


def summary():
    """The figures of the texts asked for by name, one row each: light, dark."""
    print("--- figures (light, dark)")
    groups = {}
    for (theme, what), value in figures.items():
        name = what.split(" '")[0]
        groups.setdefault(name, {}).setdefault(theme, []).append(value)
    for name, themes in groups.items():
        cells = []
        for theme in THEMES:
            values = themes.get(theme, [])
            cells.append(f"{min(values):5.2f}" + ("+" if len(values) > 1 else " ")
                         if values else "   -- ")
        print(f"  {'  '.join(cells)}  {name}")
    print("  (+: the least of several)")
    print(f"{len(bus.failures)} failed" if bus.failures else "all passed")


if __name__ == "__main__":
    sys.exit(main())
