#!/usr/bin/env python3
"""Makes the ending test pages from endings.ly beside it.

The source is engraved in black and once more with its VoltaBracket grobs
red; the ground truth is read from the coloured render: each bracket is the
box of its connected red strokes (its line and hooks; left, top, right,
bottom; right and bottom exclusive), its number set taken in reading order
(systems top down, left to right) from the "% endings:" line of the
source.  The 300-dpi page also gets noisy and blurred copies.  truth.txt
lists per page file:

  page <file> <dpi> <kind>
  ending <numbers> <left> <top> <right> <bottom>

Needs lilypond and ImageMagick's convert.  Run from anywhere:
  tests/recognition/pages/endings/make-ending-pages.py
"""
import importlib.util
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def load(name, *path):
    found = importlib.util.spec_from_file_location(name, os.path.join(HERE, *path))
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


pages = load("make_pages", "..", "make-pages.py")
notes = load("make_note_pages", "..", "notes", "make-note-pages.py")
arcs = load("make_arc_pages", "..", "arcs", "make-arc-pages.py")
tuplets = load("make_tuplet_pages", "..", "tuplets", "make-tuplet-pages.py")

COLOURS = "\\layout { \\context { \\Score \\override VoltaBracket.color = #red } }\n"


def endings_of(source):
    for line in open(source):
        if line.startswith("% endings:"):
            return line.split(":", 1)[1].split()
    raise SystemExit("no endings line in " + source)


def main():
    name = "endings"
    with tempfile.TemporaryDirectory() as work:
        source = os.path.join(HERE, name + ".ly")
        coloured = os.path.join(work, name + "-colour.ly")
        with open(coloured, "w") as out:
            out.write(open(source).read().replace("\\score {", COLOURS + "\\score {"))
        dpi = 300
        base = os.path.join(work, "%s-%d" % (name, dpi))
        notes.run("lilypond", "--png", "-dresolution=%d" % dpi, "-o", base, source)
        notes.run("lilypond", "--png", "-dpixmap-format=png16m", "-dresolution=%d" % dpi, "-o", base + "-c", coloured)
        brackets = [box for box, _ in arcs.strokes(notes.mask(base + "-c.png", "red", base + "-red.pbm"), 40)]
        middles = tuplets.stave_middles(notes.mask(base + ".png", "black", base + "-black.pbm"))
        ordered = tuplets.reading_order(brackets, middles)
        numbers = endings_of(source)
        if len(ordered) != len(numbers):
            raise SystemExit("%d brackets engraved, %d listed" % (len(ordered), len(numbers)))
        rows = ["ending %s %d %d %d %d" % ((n,) + box) for n, box in zip(numbers, ordered)]
        truth = []
        for kind, extra in (("clean", ()),
                            ("noise", ("-threshold", "50%", "-attenuate", "0.15", "+noise", "Impulse")),
                            ("blur", ("-blur", "0x1.5"))):
            tif = "%s-%d.tif" % (name, dpi) if kind == "clean" else "%s-%s.tif" % (name, kind)
            pages.write_tiff(base + ".png", os.path.join(HERE, tif), dpi, extra)
            truth.append((tif, dpi, kind))
    with open(os.path.join(HERE, "truth.txt"), "w") as out:
        out.write("# Made by make-ending-pages.py from endings.ly; see there for the format.\n")
        for tif, dpi, kind in truth:
            out.write("page %s %d %s\n" % (tif, dpi, kind))
            for row in rows:
                out.write(row + "\n")


if __name__ == "__main__":
    sys.exit(main())
