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
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
import pagekit  # noqa: E402

COLOURS = ("\\layout { \\context { \\Voice \\override Tie.color = #red \\override Slur.color = #blue "
           "\\override Hairpin.color = #green } }\n")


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
    dpi = 300
    with tempfile.TemporaryDirectory() as work:
        source = os.path.join(HERE, name + ".ly")
        base = os.path.join(work, "%s-%d" % (name, dpi))
        pagekit.engrave(source, base, dpi, pagekit.colour_before_score(open(source).read(), COLOURS))
        rows = []
        for colour, kind in (("red", "tie"), ("blue", "slur")):
            for box, pixels in pagekit.strokes(pagekit.mask(base + "-c.png", colour, base + "-%s.pbm" % colour)):
                rows.append("%s %d %d %d %d %s" % ((kind,) + box + (turn(box, pixels),)))
        for box, pixels in pagekit.strokes(pagekit.mask(base + "-c.png", "lime", base + "-green.pbm")):
            rows.append("%s %d %d %d %d" % ((opening(box, pixels),) + box))
        made = [page + (rows,) for page in pagekit.write_copies(base + ".png", HERE, name, dpi)]
    pagekit.write_truth(os.path.join(HERE, "truth.txt"),
                        "# Made by make-arc-pages.py from arcs.ly; see there for the format.", made)


if __name__ == "__main__":
    sys.exit(main())
