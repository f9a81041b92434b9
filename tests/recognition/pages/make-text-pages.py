#!/usr/bin/env python3
"""Makes the text engines' measuring pages from texts.ly beside it.

The source is engraved in black (the page) and with each kind of text in a
hue of its own (the ground truth), both as 300 dpi PNG, and as SVG for the
staves.  The page becomes texts-300.tif (clean) and two degraded copies,
texts-noise.tif and texts-blur.tif, as make-pages.py makes its pages.
texts-truth.txt lists, in pixels of the 300 dpi pages:

  stave <first x> <end x> <y of each line, top first>
  item <kind> <text> <left> <top> <right> <bottom>     (right, bottom exclusive)

Kinds: ending, count, octave, tuplet (numbers: the digits' box), title,
tempo, lyric, chord (words).  The texts are those of texts.ly in reading
order; the boxes are the inked pixels of each item's hue.

Needs lilypond and ImageMagick's convert.  Run from anywhere:
  tests/recognition/pages/make-text-pages.py
"""
import os
import subprocess
import sys
import tempfile

import importlib.util

HERE = os.path.dirname(os.path.abspath(__file__))
# The staves, the pixel conversion and the TIFF writing of make-pages.py.
_found = importlib.util.spec_from_file_location("make_pages", os.path.join(HERE, "make-pages.py"))
make_pages = importlib.util.module_from_spec(_found)
_found.loader.exec_module(make_pages)

DPI = 300
# Hue in degrees of each kind, as texts.ly colours them.
HUES = {"ending": 0, "tempo": 30, "octave": 60, "count": 120, "tuplet": 180, "lyric": 210, "title": 240,
        "chord": 300}
NUMBERS = ("ending", "count", "octave", "tuplet")
TEXTS = {
    "title": "Sonata in Seven Keys".split(),
    "tempo": ["Allegro", "Andante", "Lento", "Moderato"],
    "ending": ["1", "2"] * 4,
    "count": ["4", "12", "3", "7", "9"],
    "octave": ["8", "8", "8"],
    "tuplet": ["3", "5", "6", "3", "3", "5"],
    "chord": ["C", "Am7", "Dm", "G7", "Cmaj7"],
    "lyric": ("Sing a song of joy and light sing a long the way morning comes with gentle rain birds are singing "
              "clear home again the river flows dance along the shore sleeping hills and quiet fields stars above "
              "the town wind and water song and sky over the green hills night will fall and we go home").split(),
}


def read_ppm(path):
    data = open(path, "rb").read()
    parts = data.split(maxsplit=4)
    assert parts[0] == b"P6" and parts[3] == b"255"
    return int(parts[1]), int(parts[2]), parts[4]


def kind_of(r, g, b):
    """The kind whose hue an inked, coloured pixel has; None for black, grey and paper."""
    lo, hi = min(r, g, b), max(r, g, b)
    if lo >= 128 or hi - lo < 0.6 * (255 - lo):
        return None
    if hi == r:
        h = 60.0 * (g - b) / (hi - lo)
    elif hi == g:
        h = 60.0 * (b - r) / (hi - lo) + 120
    else:
        h = 60.0 * (r - g) / (hi - lo) + 240
    h %= 360
    best = min(HUES, key=lambda k: min(abs(h - HUES[k]), 360 - abs(h - HUES[k])))
    d = min(abs(h - HUES[best]), 360 - abs(h - HUES[best]))
    return best if d <= 12 else None


def components(pixels):
    """Eight-connected components of a set of (x, y): their boxes (left, top, right, bottom), exclusive."""
    seen = set()
    boxes = []
    for p in pixels:
        if p in seen:
            continue
        stack = [p]
        seen.add(p)
        l, t, r, b = p[0], p[1], p[0] + 1, p[1] + 1
        while stack:
            x, y = stack.pop()
            l, t, r, b = min(l, x), min(t, y), max(r, x + 1), max(b, y + 1)
            for dx in (-1, 0, 1):
                for dy in (-1, 0, 1):
                    q = (x + dx, y + dy)
                    if q in pixels and q not in seen:
                        seen.add(q)
                        stack.append(q)
        boxes.append((l, t, r, b))
    return boxes


def items(kind, boxes):
    """The components grouped into the kind's items, in reading order."""
    if kind in NUMBERS:
        # Bracket lines and hooks, dashes and the dots after ending numbers go.
        boxes = [b for b in boxes if b[2] - b[0] > 5 and b[3] - b[1] >= 14 and b[2] - b[0] < 3 * (b[3] - b[1])]
        # Digits of one kind are of one height; the hooks at the brackets' ends are lower.
        tallest = max((b[3] - b[1] for b in boxes), default=0)
        boxes = [b for b in boxes if b[3] - b[1] >= 0.7 * tallest]
    boxes.sort()
    groups = []
    for b in boxes:
        for g in groups:
            h = max(g[3] - g[1], b[3] - b[1])
            gap = b[0] - g[2]
            overlap = min(g[3], b[3]) - max(g[1], b[1])
            # Letters of a word stand closer than words (lyrics: 29 pixels
            # to the em, words 11 apart).
            limit = {"lyric": 8, "title": 10, "tempo": 10, "chord": 0.3 * h}.get(kind, 0.5 * h)
            if gap <= limit and overlap > -0.2 * h:
                g[0], g[1], g[2], g[3] = min(g[0], b[0]), min(g[1], b[1]), max(g[2], b[2]), max(g[3], b[3])
                break
        else:
            groups.append(list(b))
    # Dots (of i and j) join the word under them.
    for d in [g for g in groups if g[2] - g[0] < 12 and g[3] - g[1] < 12]:
        cx = (d[0] + d[2]) // 2
        under = [g for g in groups if g is not d and g[3] - g[1] >= 12 and g[0] <= cx < g[2] and -12 <= g[1] - d[3] < 15]
        if under:
            g = under[0]
            g[0], g[1], g[2], g[3] = min(g[0], d[0]), min(g[1], d[1]), max(g[2], d[2]), max(g[3], d[3])
            groups.remove(d)
    # Rows by vertical overlap, top to bottom; left to right in a row.
    groups.sort(key=lambda g: g[1])
    rows = []
    for g in groups:
        for row in rows:
            if min(row[-1][3], g[3]) - max(row[0][1], g[1]) > 0:
                row.append(g)
                break
        else:
            rows.append([g])
    ordered = []
    for row in rows:
        ordered.extend(sorted(row))
    return ordered


def main():
    with tempfile.TemporaryDirectory() as work:
        source = os.path.join(HERE, "texts.ly")
        coloured = os.path.join(work, "colour.ly")
        with open(source) as s, open(coloured, "w") as c:
            c.write(s.read().replace("colour = ##f", "colour = ##t"))
        make_pages.run("lilypond", "-dbackend=svg", "-o", os.path.join(work, "texts"), source)
        staves = make_pages.to_pixels(make_pages.staves_from_svg(os.path.join(work, "texts.svg")), DPI)
        make_pages.run("lilypond", "--png", "-dresolution=%d" % DPI, "-o", os.path.join(work, "black"), source)
        make_pages.run("lilypond", "--png", "-dresolution=%d" % DPI, "-o", os.path.join(work, "colour"), coloured)
        black = os.path.join(work, "black.png")
        make_pages.write_tiff(black, os.path.join(HERE, "texts-300.tif"), DPI)
        make_pages.write_tiff(black, os.path.join(HERE, "texts-noise.tif"), DPI,
                              ("-threshold", "50%", "-attenuate", "0.15", "+noise", "Impulse"))
        make_pages.write_tiff(black, os.path.join(HERE, "texts-blur.tif"), DPI, ("-blur", "0x1.5"))
        ppm = os.path.join(work, "colour.ppm")
        make_pages.run("convert", os.path.join(work, "colour.png"), ppm)
        width, height, data = read_ppm(ppm)
    by_kind = {k: set() for k in HUES}
    for i in range(0, len(data), 3):
        r, g, b = data[i], data[i + 1], data[i + 2]
        if r == g == b:
            continue
        k = kind_of(r, g, b)
        if k is not None:
            p = i // 3
            by_kind[k].add((p % width, p // width))
    lines = ["# Made by make-text-pages.py from texts.ly; see there for the format."]
    # The SVG's other long horizontal lines (ending and tuplet brackets, octave
    # lines) come as staves of one line; the page description holds the
    # five-line staves only, as the staff detection finds them.
    for x0, x1, ys in staves:
        if len(ys) < 5:
            continue
        lines.append("stave %d %d %s" % (x0, x1, " ".join(str(y) for y in ys)))
    for kind, texts in TEXTS.items():
        found = items(kind, components(by_kind[kind]))
        if len(found) != len(texts):
            sys.exit("%s: %d items found, %d texts: %s" % (kind, len(found), len(texts), found))
        for text, (l, t, r, b) in zip(texts, found):
            lines.append("item %s %s %d %d %d %d" % (kind, text, l, t, r, b))
    with open(os.path.join(HERE, "texts-truth.txt"), "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    sys.exit(main())
