#!/usr/bin/env python3
"""Makes the tuplet test pages from tuplets.ly beside it.

The source is engraved in black and once more with its TupletNumber grobs
red and its TupletBracket grobs blue; the ground truth is read from the
coloured render: each number is the box of the red strokes that lie
together (left, top, right, bottom; right and bottom exclusive), its value
taken in reading order (systems top down, left to right) from the
"% numbers:" line of the source, and it has a bracket when blue strokes lie
beside it at its height.  The 300-dpi page also gets noisy and blurred
copies.  truth.txt lists per page file:

  page <file> <dpi> <kind>
  tuplet <number> <left> <top> <right> <bottom> <bracket|none>

Needs lilypond and ImageMagick's convert.  Run from anywhere:
  tests/recognition/pages/tuplets/make-tuplet-pages.py
"""
import importlib.util
import os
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
found = importlib.util.spec_from_file_location("make_arc_pages", os.path.join(HERE, "..", "arcs", "make-arc-pages.py"))
arcs = importlib.util.module_from_spec(found)
found.loader.exec_module(arcs)

COLOURS = ("\\layout { \\context { \\Voice \\override TupletNumber.color = #red "
           "\\override TupletBracket.color = #blue } }\n")


def numbers_of(source):
    for line in open(source):
        if line.startswith("% numbers:"):
            return [int(v) for v in line.split(":", 1)[1].split()]
    raise SystemExit("no numbers line in " + source)


def stave_middles(mask):
    """The middle rows of the staves: rows black over more than half the
    width are staff-line rows, five lines (of one or more rows) a stave."""
    w, h, rows = mask
    lines = []
    for y in range(h):
        black = sum(bin(byte).count("1") for byte in rows[y])
        if 2 * black > w:
            if lines and y - lines[-1][1] <= 1:
                lines[-1][1] = y
            else:
                lines.append([y, y])
    middles = []
    for i in range(0, len(lines) - 4, 5):
        middles.append((lines[i][0] + lines[i + 4][1]) // 2)
    return middles


def reading_order(boxes, middles):
    """Boxes by their nearest stave, top down, then by left."""
    def key(b):
        centre = (b[1] + b[3]) // 2
        stave = min(range(len(middles)), key=lambda i: abs(middles[i] - centre))
        return (stave, b[0])
    return sorted(boxes, key=key)


def main():
    name = "tuplets"
    with tempfile.TemporaryDirectory() as work:
        source = os.path.join(HERE, name + ".ly")
        coloured = os.path.join(work, name + "-colour.ly")
        with open(coloured, "w") as out:
            out.write(open(source).read().replace("\\score {", COLOURS + "\\score {"))
        dpi = 300
        base = os.path.join(work, "%s-%d" % (name, dpi))
        notes.run("lilypond", "--png", "-dresolution=%d" % dpi, "-o", base, source)
        notes.run("lilypond", "--png", "-dpixmap-format=png16m", "-dresolution=%d" % dpi, "-o", base + "-c", coloured)
        digits = [box for box, _ in arcs.strokes(notes.mask(base + "-c.png", "red", base + "-red.pbm"), 3)]
        brackets = [box for box, _ in arcs.strokes(notes.mask(base + "-c.png", "blue", base + "-blue.pbm"), 8)]
        ordered = reading_order(digits, stave_middles(notes.mask(base + ".png", "black", base + "-black.pbm")))
        values = numbers_of(source)
        if len(ordered) != len(values):
            raise SystemExit("%d numbers engraved, %d listed" % (len(ordered), len(values)))
        rows = []
        for value, (l, t, r, b) in zip(values, ordered):
            beside = any(bt - 30 <= b and bb + 30 >= t and (abs(br - l) < 80 or abs(bl - r) < 80)
                         for bl, bt, br, bb in brackets)
            rows.append("tuplet %d %d %d %d %d %s" % (value, l, t, r, b, "bracket" if beside else "none"))
        truth = []
        for kind, extra in (("clean", ()),
                            ("noise", ("-threshold", "50%", "-attenuate", "0.15", "+noise", "Impulse")),
                            ("blur", ("-blur", "0x1.5"))):
            tif = "%s-%d.tif" % (name, dpi) if kind == "clean" else "%s-%s.tif" % (name, kind)
            pages.write_tiff(base + ".png", os.path.join(HERE, tif), dpi, extra)
            truth.append((tif, dpi, kind))
    with open(os.path.join(HERE, "truth.txt"), "w") as out:
        out.write("# Made by make-tuplet-pages.py from tuplets.ly; see there for the format.\n")
        for tif, dpi, kind in truth:
            out.write("page %s %d %s\n" % (tif, dpi, kind))
            for row in rows:
                out.write(row + "\n")


if __name__ == "__main__":
    sys.exit(main())
