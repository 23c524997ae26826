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

Every control's indicator, outline and arrow must stand out at 3:1 from what surrounds it:
the indicator of each check box and option button (the first mark from its leading edge),
the arrows of the lists and of the year box (the last mark before the trailing edge), and
the tab strip's outline (each tab's top, the pane's side), each pixel against the pixel
beside it that lies outside the mark, in the same row or column. A list opened from a
drop-down list is light or dark as its closed control is, and its entries read at 4.5:1.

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
CONTROL = 3.0  # WCAG 2.1, non-text contrast: indicators, outlines, arrows
APART = 1.05  # a pixel this far from the one beside it, outside, belongs to a mark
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
    # Uncompressed: the same pixels as a PNG, in a fraction of the time to write and read.
    ppm = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"],
                         capture_output=True, check=True, timeout=20).stdout
    return Image.open(io.BytesIO(ppm)).convert("RGB")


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
    figure(theme, what, contrast, text, background, least)
    return text, background


def figure(theme, what, contrast, shown, background, least):
    figures[(theme, what)] = contrast
    line = f"{contrast:5.2f}:1  {hex_of(shown)} on {hex_of(background)}  {what}"
    if least is None:
        print("      " + line)
    else:
        check(line, contrast >= least, f"below {least}:1")


def strongest(image, pairs):
    """(contrast, colour, background) of the pixel that stands out most from its own
    background pixel, over pairs of ((x, y) of a mark's pixel, (x, y) of the pixel beside it)."""
    best = (0.0, (0, 0, 0), (0, 0, 0))
    for at, beside in pairs:
        shown, background = image.getpixel(at), image.getpixel(beside)
        best = max(best, (ratio(shown, background), shown, background))
    return best


def mark(image, box, outside, step):
    """The pixels of the first mark met crossing box (x, y, w, h) from its left (step 1) or
    its right (step -1): the first run of columns in which a pixel stands apart from the
    pixel of column `outside` in its row. Each comes paired with that pixel."""
    x, y, w, h = box
    rows = range(y, y + h)
    xs = range(x, x + w) if step > 0 else range(x + w - 1, x - 1, -1)
    span = []
    for cx in xs:
        if any(ratio(image.getpixel((cx, cy)), image.getpixel((outside, cy))) >= APART
               for cy in rows):
            span.append(cx)
        elif span:
            break
    return [((cx, cy), (outside, cy)) for cx in span for cy in rows]


def record_mark(theme, image, what, pairs):
    if not pairs:
        check(f"{theme}: {what} shows", False, "no mark found")
        return
    figure(theme, what, *strongest(image, pairs), CONTROL)


def indicator(theme, image, what, node):
    """A check box's or option button's indicator: its first mark from the leading edge,
    against the window just outside the control."""
    x, y, w, h = extents(node)
    record_mark(theme, image, f"{what}: indicator of {node.getRoleName()} {node.name!r}",
                mark(image, (x, y, w, h), x - 1, 1))


def arrows(theme, image, what, node):
    """A list's or a spin box's arrows: the last mark inside its frame, against the face at
    the frame's inner edge."""
    x, y, w, h = inside(extents(node), 3)
    record_mark(theme, image, f"{what}: arrow of {node.getRoleName()} {node.name!r}",
                mark(image, (x, y, w - 1, h), x + w - 1, -1))


def tab_outline(theme, image, what, node):
    """A tab's top edge, over the middle half of the tab, against the window above it."""
    x, y, w, _ = extents(node)
    pairs = [((cx, cy), (cx, y - 2)) for cx in range(x + w // 4, x + 3 * w // 4)
             for cy in range(y - 1, y + 4)]
    record_mark(theme, image, f"{what}: outline of page tab {node.name!r}", pairs)


def pane_outline(theme, image, what, strip, bar):
    """The tab strip pane's left side, below the tabs, against the window left of it; the
    pages, which lie over the pane, hide its other sides."""
    x, y, _, h = extents(strip)
    top = extents(bar)[1] + extents(bar)[3] + 2
    pairs = [((cx, cy), (x - 2, cy)) for cx in range(x - 1, x + 3) for cy in range(top, y + h - 4)]
    record_mark(theme, image, f"{what}: outline of the tab strip's pane", pairs)


def open_list(theme, what, combo, closed, shots):
    """Opens combo's list, checks that it is light or dark as the closed control is in the
    screenshot `closed`, reads its entries, and closes it again."""
    _, _, face = measure(closed, inside(extents(combo), 3))
    combo.queryAction().doAction(0)
    view = bus.wait_for(f"the open list of {combo.name!r}", lambda: bus.find(
        combo, lambda n: n.getRole() == pyatspi.ROLE_LIST and has(n, pyatspi.STATE_SHOWING)))
    image = settled_shot(extents(view))
    save(image, extents(view), shots, f"{what}-open-list-{theme}")
    _, _, background = measure(image, extents(view))
    light = luminance(face) > 0.5
    check(f"{theme}: {what}: the open list of {combo.name!r} is {'light' if light else 'dark'} as "
          f"its closed control (list {hex_of(background)}, closed {hex_of(face)})",
          (luminance(background) > 0.5) == light)
    for item in children(view):
        if has(item, pyatspi.STATE_SHOWING):
            record(theme, image, f"{what}: open list entry {item.name!r}", extents(item))
    key("Escape")
    bus.wait_for(f"the list of {combo.name!r} closed",
                 lambda: not has(view, pyatspi.STATE_SHOWING))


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
    arrows(theme, image, "calendar", month)
    arrows(theme, image, "calendar", bus.find(
        table, lambda n: n.getRole() == pyatspi.ROLE_SPIN_BUTTON and n.name == "Year"))
    menu_mark(theme, image, bar, shots)
    open_list(theme, "calendar", month, image, shots)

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
                options_control(theme, image, tab, node)
        if tab == "Calendar":
            first_day = bus.find(dialog, lambda n: n.getRole() == pyatspi.ROLE_COMBO_BOX
                                 and n.name == "First day:")
            open_list(theme, "options", first_day, image, shots)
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


def options_control(theme, image, tab, node):
    what = f"options, {tab} page"
    role = node.getRole()
    if role in (pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON):
        indicator(theme, image, what, node)
    elif role == pyatspi.ROLE_COMBO_BOX:
        arrows(theme, image, what, node)
    elif role == pyatspi.ROLE_PAGE_TAB:
        tab_outline(theme, image, what, node)
    elif role == pyatspi.ROLE_PAGE_TAB_LIST:
        strip = node.parent  # the tab strip, whose pane lies below its row of tabs
        pane_outline(theme, image, what, strip, node)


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
    bus.start_bus()
    bus.start_wm("openbox")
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
