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
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
import pagekit  # noqa: E402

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
    for box, _ in pagekit.strokes(mask, 1):
        for i, other in enumerate(boxes):
            if box[0] <= other[2] + 20 and other[0] <= box[2] + 20 and box[1] <= other[3] + 20 and other[1] <= box[3] + 20:
                boxes[i] = (min(box[0], other[0]), min(box[1], other[1]), max(box[2], other[2]), max(box[3], other[3]))
                break
        else:
            boxes.append(box)
    return pagekit.reading_order(boxes, middles)


def main():
    name = "pedals"
    dpi = 300
    with tempfile.TemporaryDirectory() as work:
        source = os.path.join(HERE, name + ".ly")
        base = os.path.join(work, "%s-%d" % (name, dpi))
        pagekit.engrave(source, base, dpi, pagekit.colour_before_score(open(source).read(), COLOURS))
        brackets = [box for box, _ in pagekit.strokes(pagekit.mask(base + "-c.png", "red", base + "-red.pbm"), 40)]
        middles = pagekit.stave_middles(pagekit.mask(base + ".png", "black", base + "-black.pbm"))
        ordered = pagekit.reading_order(brackets, middles)
        notches = notches_of(source)
        if len(ordered) != len(notches):
            raise SystemExit("%d pedal lines engraved, %d listed" % (len(ordered), len(notches)))
        rows = ["pedal %d %d %d %d %d" % ((n,) + box) for n, box in zip(notches, ordered)]
        rows += ["repeat %d %d %d %d" % box
                 for box in signs(pagekit.mask(base + "-c.png", "blue", base + "-blue.pbm"), middles)]
        made = [page + (rows,) for page in pagekit.write_copies(base + ".png", HERE, name, dpi)]
    pagekit.write_truth(os.path.join(HERE, "truth.txt"),
                        "# Made by make-pedal-pages.py from pedals.ly; see there for the format.", made)


if __name__ == "__main__":
    sys.exit(main())
