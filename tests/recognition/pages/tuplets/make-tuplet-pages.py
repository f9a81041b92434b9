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
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
import pagekit  # noqa: E402

COLOURS = ("\\layout { \\context { \\Voice \\override TupletNumber.color = #red "
           "\\override TupletBracket.color = #blue } }\n")


def numbers_of(source):
    for line in open(source):
        if line.startswith("% numbers:"):
            return [int(v) for v in line.split(":", 1)[1].split()]
    raise SystemExit("no numbers line in " + source)


def main():
    name = "tuplets"
    dpi = 300
    with tempfile.TemporaryDirectory() as work:
        source = os.path.join(HERE, name + ".ly")
        base = os.path.join(work, "%s-%d" % (name, dpi))
        pagekit.engrave(source, base, dpi, pagekit.colour_before_score(open(source).read(), COLOURS))
        digits = [box for box, _ in pagekit.strokes(pagekit.mask(base + "-c.png", "red", base + "-red.pbm"), 3)]
        brackets = [box for box, _ in pagekit.strokes(pagekit.mask(base + "-c.png", "blue", base + "-blue.pbm"), 8)]
        ordered = pagekit.reading_order(
            digits, pagekit.stave_middles(pagekit.mask(base + ".png", "black", base + "-black.pbm")))
        values = numbers_of(source)
        if len(ordered) != len(values):
            raise SystemExit("%d numbers engraved, %d listed" % (len(ordered), len(values)))
        rows = []
        for value, (l, t, r, b) in zip(values, ordered):
            beside = any(bt - 30 <= b and bb + 30 >= t and (abs(br - l) < 80 or abs(bl - r) < 80)
                         for bl, bt, br, bb in brackets)
            rows.append("tuplet %d %d %d %d %d %s" % (value, l, t, r, b, "bracket" if beside else "none"))
        made = [page + (rows,) for page in pagekit.write_copies(base + ".png", HERE, name, dpi)]
    pagekit.write_truth(os.path.join(HERE, "truth.txt"),
                        "# Made by make-tuplet-pages.py from tuplets.ly; see there for the format.", made)


if __name__ == "__main__":
    sys.exit(main())
