#!/usr/bin/env python3
"""Makes the arc test pages from arcs.ly beside it.

The source is engraved in black and once more with its Tie grobs red, its
Slur grobs blue and its Hairpin grobs green; the ground truth is read from
the coloured render: each connected stroke of a colour as its box (left,
top, right, bottom; right and bottom exclusive).  A tie or slur also gets
its turn: "down" for an arch (its middle columns' ink above their ends'),
"up" for a bowl; a hairpin is a crescendo when its left column holds less
ink than its right one.  The 300-dpi page also gets noisy and blurred
copies.  truth.txt lists per page file:

  page <file> <dpi> <kind>
  tie <left> <top> <right> <bottom> <down|up>
  slur <left> <top> <right> <bottom> <down|up>
  crescendo <left> <top> <right> <bottom>
  decrescendo <left> <top> <right> <bottom>

Needs lilypond and ImageMagick's convert.  Run from anywhere:
  tests/recognition/pages/arcs/make-arc-pages.py
"""
import importlib.util
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
found = importlib.util.spec_from_file_location("make_pages", os.path.join(HERE, "..", "make-pages.py"))
pages = importlib.util.module_from_spec(found)
found.loader.exec_module(pages)
found = importlib.util.spec_from_file_location("make_note_pages",
                                               os.path.join(HERE, "..", "notes", "make-note-pages.py"))
notes = importlib.util.module_from_spec(found)
found.loader.exec_module(notes)

COLOURS = ("\\layout { \\context { \\Voice \\override Tie.color = #red \\override Slur.color = #blue "
           "\\override Hairpin.color = #green } }\n")


def strokes(mask, min_width=8):
    """Connected strokes of a mask (8-neighbours) as boxes with their
    pixels, at least min_width columns wide."""
    w, h, rows = mask
    seen = set()
    out = []
    for y in range(h):
        if not any(rows[y]):
            continue
        for x in range(w):
            if (x, y) in seen or not notes.bit(mask, x, y):
                continue
            stack = [(x, y)]
            seen.add((x, y))
            pixels = []
            while stack:
                cx, cy = stack.pop()
                pixels.append((cx, cy))
                for dx in (-1, 0, 1):
                    for dy in (-1, 0, 1):
                        n = (cx + dx, cy + dy)
                        if n not in seen and notes.bit(mask, n[0], n[1]):
                            seen.add(n)
                            stack.append(n)
            xs = [p[0] for p in pixels]
            ys = [p[1] for p in pixels]
            if max(xs) - min(xs) + 1 >= min_width:
                out.append(((min(xs), min(ys), max(xs) + 1, max(ys) + 1), pixels))
    return out


def turn(box, pixels):
    x0, y0, x1, y1 = box
    third = (x1 - x0) / 3
    middle = [y for x, y in pixels if x0 + third <= x < x1 - third]
    ends = [y for x, y in pixels if x < x0 + third / 2 or x >= x1 - third / 2]
    return "down" if sum(middle) / len(middle) < sum(ends) / len(ends) else "up"


def opening(box, pixels):
    x0, y0, x1, y1 = box
    left = [y for x, y in pixels if x < x0 + 3]
    right = [y for x, y in pixels if x >= x1 - 3]
    spread = lambda ys: max(ys) - min(ys)
    return "crescendo" if spread(left) < spread(right) else "decrescendo"


def main():
    name = "arcs"
    truth = []
    with tempfile.TemporaryDirectory() as work:
        source = os.path.join(HERE, name + ".ly")
        coloured = os.path.join(work, name + "-colour.ly")
        with open(coloured, "w") as out:
            out.write(open(source).read().replace("\\score {", COLOURS + "\\score {"))
        dpi = 300
        base = os.path.join(work, "%s-%d" % (name, dpi))
        notes.run("lilypond", "--png", "-dresolution=%d" % dpi, "-o", base, source)
        notes.run("lilypond", "--png", "-dpixmap-format=png16m", "-dresolution=%d" % dpi, "-o", base + "-c", coloured)
        rows = []
        for colour, kind in (("red", "tie"), ("blue", "slur")):
            for box, pixels in strokes(notes.mask(base + "-c.png", colour, base + "-%s.pbm" % colour)):
                rows.append("%s %d %d %d %d %s" % ((kind,) + box + (turn(box, pixels),)))
        for box, pixels in strokes(notes.mask(base + "-c.png", "lime", base + "-green.pbm")):
            rows.append("%s %d %d %d %d" % ((opening(box, pixels),) + box))
        for kind, extra in (("clean", ()),
                            ("noise", ("-threshold", "50%", "-attenuate", "0.15", "+noise", "Impulse")),
                            ("blur", ("-blur", "0x1.5"))):
            tif = "%s-%d.tif" % (name, dpi) if kind == "clean" else "%s-%s.tif" % (name, kind)
            pages.write_tiff(base + ".png", os.path.join(HERE, tif), dpi, extra)
            truth.append((tif, dpi, kind))
    with open(os.path.join(HERE, "truth.txt"), "w") as out:
        out.write("# Made by make-arc-pages.py from arcs.ly; see there for the format.\n")
        for tif, dpi, kind in truth:
            out.write("page %s %d %s\n" % (tif, dpi, kind))
            for row in rows:
                out.write(row + "\n")


if __name__ == "__main__":
    sys.exit(main())
