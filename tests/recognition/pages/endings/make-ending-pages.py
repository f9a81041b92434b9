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
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
import pagekit  # noqa: E402

COLOURS = "\\layout { \\context { \\Score \\override VoltaBracket.color = #red } }\n"


def endings_of(source):
    for line in open(source):
        if line.startswith("% endings:"):
            return line.split(":", 1)[1].split()
    raise SystemExit("no endings line in " + source)


def main():
    name = "endings"
    dpi = 300
    with tempfile.TemporaryDirectory() as work:
        source = os.path.join(HERE, name + ".ly")
        base = os.path.join(work, "%s-%d" % (name, dpi))
        pagekit.engrave(source, base, dpi, pagekit.colour_before_score(open(source).read(), COLOURS))
        brackets = [box for box, _ in pagekit.strokes(pagekit.mask(base + "-c.png", "red", base + "-red.pbm"), 40)]
        middles = pagekit.stave_middles(pagekit.mask(base + ".png", "black", base + "-black.pbm"))
        ordered = pagekit.reading_order(brackets, middles)
        numbers = endings_of(source)
        if len(ordered) != len(numbers):
            raise SystemExit("%d brackets engraved, %d listed" % (len(ordered), len(numbers)))
        rows = ["ending %s %d %d %d %d" % ((n,) + box) for n, box in zip(numbers, ordered)]
        made = [page + (rows,) for page in pagekit.write_copies(base + ".png", HERE, name, dpi)]
    pagekit.write_truth(os.path.join(HERE, "truth.txt"),
                        "# Made by make-ending-pages.py from endings.ly; see there for the format.", made)


if __name__ == "__main__":
    sys.exit(main())
