#!/usr/bin/env python3
"""Draws the light bulb of the tip of the day: 32 x 32 in the 16 standard colours (XPM), and
32 x 32 and 16 x 16 in up to 256 colours with soft edges (palette PNG). The outputs are
committed; run this after editing."""

import math
import struct
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent

# The bulb in a 32-unit square.
CX, CY, R = 16.0, 12.0, 9.5
NECK_TOP, NECK_BOTTOM, NECK_HALF = CY + 5.0, 22.5, 5.0
BASE_BOTTOM, BASE_HALF = 28.5, 5.0
TIP_BOTTOM, TIP_HALF = 30.5, 2.5
FILAMENT = [(12.5, 19.5), (13.5, 13.0), (15.0, 15.0), (16.0, 12.5), (17.0, 15.0),
            (18.5, 13.0), (19.5, 19.5)]


def glass_half_width(y):
    if y < CY - R or y > NECK_BOTTOM:
        return None
    if y <= NECK_TOP:
        return math.sqrt(max(R * R - (y - CY) ** 2, 0.0))
    top = math.sqrt(R * R - (NECK_TOP - CY) ** 2)
    t = (y - NECK_TOP) / (NECK_BOTTOM - NECK_TOP)
    return top + (NECK_HALF - top) * math.sin(t * math.pi / 2)


def part(x, y):
    """Which part of the bulb the point lies in, or None outside it."""
    hw = glass_half_width(y)
    if hw is not None and abs(x - CX) <= hw:
        return 'glass'
    if NECK_BOTTOM < y <= BASE_BOTTOM and abs(x - CX) <= BASE_HALF:
        return 'base'
    if BASE_BOTTOM < y <= TIP_BOTTOM:
        t = (y - BASE_BOTTOM) / (TIP_BOTTOM - BASE_BOTTOM)
        if abs(x - CX) <= BASE_HALF - (BASE_HALF - TIP_HALF) * t:
            return 'tip'
    return None


def on_edge(x, y, width):
    for a in range(8):
        dx, dy = math.cos(a * math.pi / 4) * width, math.sin(a * math.pi / 4) * width
        if part(x + dx, y + dy) is None:
            return True
    return False


def near_filament(x, y, width):
    for (x0, y0), (x1, y1) in zip(FILAMENT, FILAMENT[1:]):
        vx, vy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((x - x0) * vx + (y - y0) * vy) / (vx * vx + vy * vy)))
        if math.hypot(x - x0 - t * vx, y - y0 - t * vy) <= width:
            return True
    return False


def flat_colour(x, y, px):
    """The 16-colour drawing: one standard colour per pixel."""
    p = part(x, y)
    if p is None:
        return None
    if on_edge(x, y, px):
        return '#000000'
    if p == 'glass':
        if near_filament(x, y, 0.45):
            return '#808000'
        if math.hypot(x - 12.5, y - 8.0) < 2.6:
            return '#FFFFFF'
        return '#FFFF00'
    if p == 'base':
        return '#C0C0C0' if int((y - NECK_BOTTOM) / 1.5) % 2 == 0 else '#808080'
    return '#808080'


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def shaded_colour(x, y, px):
    """The 256-colour drawing: shaded glass and metal, as an RGB triple."""
    p = part(x, y)
    if p is None:
        return None
    if on_edge(x, y, px * 0.9):
        return (96, 72, 0) if p == 'glass' else (48, 48, 48)
    if p == 'glass':
        if px < 1.5 and near_filament(x, y, 0.5):  # too fine to draw at 16 x 16
            return (200, 96, 0)
        d = math.hypot(x - 13.0, y - 8.5) / (R * 1.5)
        colour = mix((255, 255, 200), (232, 176, 0), min(d, 1.0))
        glow = max(0.0, 1.0 - math.hypot(x - 12.5, y - 8.0) / 2.8)
        return mix(colour, (255, 255, 255), glow)
    if p == 'base':
        band = 0.75 + 0.25 * math.cos((y - NECK_BOTTOM) / 1.5 * math.pi)
        shade = 1.0 - abs(x - CX + 1.5) / (BASE_HALF * 1.6)
        v = 90 + 150 * band * shade
        return (v, v, v + 8)
    return (64, 64, 64)


def render(size, sub):
    """RGBA rows, `sub` x `sub` samples a pixel, of the 256-colour drawing at `size`."""
    scale = 32.0 / size
    rows = []
    for j in range(size):
        row = []
        for i in range(size):
            acc, hits = [0.0, 0.0, 0.0], 0
            for sj in range(sub):
                for si in range(sub):
                    x = (i + (si + 0.5) / sub) * scale
                    y = (j + (sj + 0.5) / sub) * scale
                    c = shaded_colour(x, y, scale)
                    if c is not None:
                        hits += 1
                        for k in range(3):
                            acc[k] += c[k]
            if hits == 0:
                row.append((0, 0, 0, 0))
            else:
                # Few levels keep the picture within a 256-entry palette.
                q = lambda v: min(255, int(round(v / hits / 12.0) * 12))
                row.append((q(acc[0]), q(acc[1]), q(acc[2]), min(255, hits * 255 // (sub * sub) // 32 * 32 + 31)
                            if hits < sub * sub else 255))
        rows.append(row)
    return rows


def write_palette_png(path, rows):
    palette = sorted({c for row in rows for c in row})
    assert len(palette) <= 256, len(palette)
    index = {c: n for n, c in enumerate(palette)}
    raw = b''.join(b'\0' + bytes(index[c] for c in row) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xFFFFFFFF)

    h, w = len(rows), len(rows[0])
    png = b'\x89PNG\r\n\x1a\n'
    png += chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 3, 0, 0, 0))
    png += chunk(b'PLTE', b''.join(bytes(c[:3]) for c in palette))
    png += chunk(b'tRNS', bytes(c[3] for c in palette))
    png += chunk(b'IDAT', zlib.compress(raw, 9))
    png += chunk(b'IEND', b'')
    path.write_bytes(png)


def write_xpm(path, name, size):
    keys = {'#000000': 'k', '#808000': 'o', '#FFFF00': 'y', '#FFFFFF': 'w',
            '#C0C0C0': 's', '#808080': 'd'}
    scale = 32.0 / size
    pixels = [''.join(keys.get(flat_colour((i + 0.5) * scale, (j + 0.5) * scale, scale), ' ')
                      for i in range(size)) for j in range(size)]
    used = sorted({ch for row in pixels for ch in row})
    colours = {v: k for k, v in keys.items()}
    lines = ['/* XPM */', f'static const char *{name}[] = {{',
             f'"{size} {size} {len(used)} 1",']
    lines += [f'"{ch} c {colours.get(ch, "None")}",' for ch in used]
    lines += [f'"{row}",' for row in pixels]
    lines[-1] = lines[-1].rstrip(',')
    lines.append('};')
    path.write_text('\n'.join(lines) + '\n')


def write_svg(path, rows):
    """The 32-pixel drawing as squares, so the scalable icon keeps its pixels crisp."""
    rects = []
    for y, row in enumerate(rows):
        x = 0
        while x < len(row):
            c = row[x]
            run = 1
            while x + run < len(row) and row[x + run] == c:
                run += 1
            if c[3]:
                opacity = '' if c[3] == 255 else f' fill-opacity="{c[3] / 255:.3f}"'
                rects.append(f'<rect x="{x}" y="{y}" width="{run}" height="1" '
                             f'fill="#{c[0]:02X}{c[1]:02X}{c[2]:02X}"{opacity}/>')
            x += run
    body = '\n  '.join(rects)
    path.write_text('<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" '
                    'viewBox="0 0 32 32" shape-rendering="crispEdges">\n  '
                    f'{body}\n</svg>\n')


if __name__ == '__main__':
    write_xpm(HERE / 'lightbulb-32-16c.xpm', 'lightbulb_32_16c', 32)
    write_palette_png(HERE / 'lightbulb-32-256c.png', render(32, 4))
    write_palette_png(HERE / 'lightbulb-16-256c.png', render(16, 4))
    # The theme's larger sizes, drawn afresh at each size rather than enlarged.
    for size in (48, 64, 128, 256):
        write_palette_png(HERE / f'lightbulb-{size}-256c.png', render(size, 4))
    write_svg(HERE / 'lightbulb.svg', render(32, 4))
