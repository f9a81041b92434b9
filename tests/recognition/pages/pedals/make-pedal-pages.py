#!/usr/bin/env python3
"""Makes the pedal-line and measure-repeat test pages from pedals.ly beside it.

The source is engraved in black and once more with its PianoPedalBracket
grobs red and its PercentRepeat grobs blue; the ground truth is read from
the coloured render: each pedal line is the box of its connected red
strokes (line, hooks and notches; left, top, right, bottom; right and
bottom exclusive) with its notch count taken in reading order (systems top
down, left to right) from the "% notches:" line of the source, each
measure-repeat sign the box of its blue strokes.  The 300-dpi page also
gets noisy and blurred copies.  truth.txt lists per page file:

  page <file> <dpi> <kind>
  pedal <notches> <left> <top> <right> <bottom>
  repeat <left> <top> <right> <bottom>

Needs lilypond and ImageMagick's convert.  Run from anywhere:
  tests/recognition/pages/pedals/make-pedal-pages.py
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

COLOURS = ("\\layout { \\context { \\Staff \\override PianoPedalBracket.color = #red } "
           "\\context { \\Voice \\override PercentRepeat.color = #blue } }\n")


def notches_of(source):
    for line in open(source):
        if line.startswith("% notches:"):
            return [int(n) for n in line.split(":", 1)[1].split()]
    raise SystemExit("no notches line in " + source)


def signs(mask, middles):
    """The measure-repeat signs: the slash and its two dots joined, one box
    per group of strokes lying close together."""
    boxes = []
    for box, _ in arcs.strokes(mask, 1):
        for i, other in enumerate(boxes):
            if box[0] <= other[2] + 20 and other[0] <= box[2] + 20 and box[1] <= other[3] + 20 and other[1] <= box[3] + 20:
                boxes[i] = (min(box[0], other[0]), min(box[1], other[1]), max(box[2], other[2]), max(box[3], other[3]))
                break
        else:
            boxes.append(box)
    return tuplets.reading_order(boxes, middles)


def main():
    name = "pedals"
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
        notches = notches_of(source)
        if len(ordered) != len(notches):
            raise SystemExit("%d pedal lines engraved, %d listed" % (len(ordered), len(notches)))
        rows = ["pedal %d %d %d %d %d" % ((n,) + box) for n, box in zip(notches, ordered)]
        rows += ["repeat %d %d %d %d" % box
                 for box in signs(notes.mask(base + "-c.png", "blue", base + "-blue.pbm"), middles)]
        truth = []
        for kind, extra in (("clean", ()),
                            ("noise", ("-threshold", "50%", "-attenuate", "0.15", "+noise", "Impulse")),
                            ("blur", ("-blur", "0x1.5"))):
            tif = "%s-%d.tif" % (name, dpi) if kind == "clean" else "%s-%s.tif" % (name, kind)
            pages.write_tiff(base + ".png", os.path.join(HERE, tif), dpi, extra)
            truth.append((tif, dpi, kind))
    with open(os.path.join(HERE, "truth.txt"), "w") as out:
        out.write("# Made by make-pedal-pages.py from pedals.ly; see there for the format.\n")
        for tif, dpi, kind in truth:
            out.write("page %s %d %s\n" % (tif, dpi, kind))
            for row in rows:
                out.write(row + "\n")


if __name__ == "__main__":
    sys.exit(main())
