#!/usr/bin/env python3
"""Draws the calendar-page icon (32 x 32 and 16 x 16, 16-colour palette) and the
pointing-hand cursor as XPM files. The XPMs are committed; run this after editing."""

from pathlib import Path

HERE = Path(__file__).resolve().parent

# The 16-colour palette the icons keep to.
PALETTE = {
    ' ': 'None',
    'k': '#000000', 'm': '#800000', 'g': '#008000', 'o': '#808000',
    'n': '#000080', 'p': '#800080', 't': '#008080', 's': '#C0C0C0',
    'd': '#808080', 'r': '#FF0000', 'l': '#00FF00', 'y': '#FFFF00',
    'b': '#0000FF', 'f': '#FF00FF', 'c': '#00FFFF', 'w': '#FFFFFF',
}


def canvas(w, h):
    return [[' '] * w for _ in range(h)]


def rect(px, x0, y0, x1, y1, c):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            px[y][x] = c


def frame(px, x0, y0, x1, y1, c):
    for x in range(x0, x1 + 1):
        px[y0][x] = px[y1][x] = c
    for y in range(y0, y1 + 1):
        px[y][x0] = px[y][x1] = c


def page(size):
    px = canvas(size, size)
    if size == 32:
        rect(px, 3, 4, 29, 30, 'd')          # drop shadow
        rect(px, 2, 3, 28, 29, 'w')          # the sheet
        frame(px, 2, 3, 28, 29, 'k')
        rect(px, 3, 4, 27, 9, 'r')           # red header band
        rect(px, 3, 9, 27, 9, 'm')
        for x in (8, 21):                    # binding rings
            rect(px, x, 1, x + 2, 5, 'k')
            rect(px, x + 1, 2, x + 1, 4, 's')
        for row in range(4):                 # day grid, 6 columns x 4 rows
            for col in range(6):
                x = 5 + col * 4
                y = 12 + row * 4
                rect(px, x, y, x + 2, y + 2, 'n' if col < 5 else 'r')
        rect(px, 12, 19, 16, 23, 'y')        # today, marked
        frame(px, 12, 19, 16, 23, 'k')
        rect(px, 13, 20, 15, 22, 'r')
    else:
        rect(px, 2, 2, 15, 15, 'd')
        rect(px, 1, 1, 14, 14, 'w')
        frame(px, 1, 1, 14, 14, 'k')
        rect(px, 2, 2, 13, 4, 'r')
        for x in (4, 10):
            rect(px, x, 0, x + 1, 2, 'k')
        for row in range(3):
            for col in range(4):
                x = 3 + col * 3
                y = 6 + row * 3
                rect(px, x, y, x + 1, y + 1, 'n' if col < 3 else 'r')
        rect(px, 6, 9, 8, 11, 'r')
    return px


# The pointing hand: black outline, white fill; the tip of the finger is the hot spot (12, 4).
HAND = [" " * 32] * 4 + [
    "            kk                  ",
    "           kwwk                 ",
    "           kwwk                 ",
    "           kwwk                 ",
    "           kwwk                 ",
    "           kwwkkk               ",
    "           kwwkwwkkk            ",
    "           kwwkwwkwwkk          ",
    "           kwwkwwkwwkwk         ",
    "        kk kwwkwwkwwkwwk        ",
    "        kwwkwwwwwwwwwwwk        ",
    "        kwwwwwwwwwwwwwwk        ",
    "         kwwwwwwwwwwwwwk        ",
    "          kwwwwwwwwwwwwk        ",
    "          kwwwwwwwwwwwk         ",
    "           kwwwwwwwwwwk         ",
    "           kwwwwwwwwwk          ",
    "            kwwwwwwwwk          ",
    "            kwwwwwwwwk          ",
    "            kkkkkkkkkk          ",
] + [" " * 32] * 8


def write_xpm(name, px, hotspot=None):
    h, w = len(px), len(px[0])
    used = sorted({c for row in px for c in row})
    head = f'"{w} {h} {len(used)} 1' + (f' {hotspot[0]} {hotspot[1]}' if hotspot else '') + '",'
    lines = ['/* XPM */', f'static const char *{name.replace("-", "_")}[] = {{', head]
    lines += [f'"{c} c {PALETTE[c]}",' for c in used]
    lines += [f'"{"".join(row)}",' for row in px]
    lines[-1] = lines[-1].rstrip(',')
    lines.append('};')
    (HERE / f'{name}.xpm').write_text('\n'.join(lines) + '\n')


def write_svg(name, px):
    """The same pixels as squares, so the scalable icon stays crisp at any size."""
    h, w = len(px), len(px[0])
    rects = []
    for y, row in enumerate(px):
        x = 0
        while x < w:
            c = row[x]
            run = 1
            while x + run < w and row[x + run] == c:
                run += 1
            if c != ' ':
                rects.append(f'<rect x="{x}" y="{y}" width="{run}" height="1" fill="{PALETTE[c]}"/>')
            x += run
    body = '\n  '.join(rects)
    (HERE / f'{name}.svg').write_text(
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
        f'viewBox="0 0 {w} {h}" shape-rendering="crispEdges">\n  {body}\n</svg>\n')


if __name__ == '__main__':
    write_xpm('calendar-32', page(32))
    write_xpm('calendar-16', page(16))
    write_svg('calendar', page(32))
    write_xpm('hand-cursor', [list(r) for r in HAND], hotspot=(12, 4))
