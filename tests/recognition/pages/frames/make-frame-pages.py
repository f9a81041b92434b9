#!/usr/bin/env python3
"""Makes the guitar chord frame test pages from frames.ly beside it.

The source is engraved in black and once more with its TextScript grobs
(the fret diagrams) red; the ground truth is read from the coloured render:
the red strokes lying close together (grid, dots, the rings and crosses
above it) make one frame, its box (left, top, right, bottom; right and
bottom exclusive).  Each frame's strings come from its terse diagram in the
source, in reading order: per string, lowest string (the left one) first,
the word the recognizer gives it: 0 for a muted string ("x"), 0x10 for an
open one ("o"), 0x10 | n for a dot in the n-th fret space.  The 300-dpi
page also gets noisy and blurred copies.  truth.txt lists per page file:

  page <file> <dpi> <kind>
  frame <strings> <left> <top> <right> <bottom> <word> ... (one word a string, hexadecimal)

Needs lilypond and ImageMagick's convert.  Run from anywhere:
  tests/recognition/pages/frames/make-frame-pages.py
"""
import os
import re
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
import pagekit  # noqa: E402

COLOURS = "\\layout { \\context { \\Voice \\override TextScript.color = #red } }\n"


def words_of(source):
    out = []
    for terse in re.findall(r'fret-diagram-terse "([^"]*)"', open(source).read()):
        words = []
        for s in terse.rstrip(";").split(";"):
            words.append(0 if s == "x" else 0x10 if s == "o" else 0x10 | int(s))
        out.append(words)
    return out


def frames(mask):
    """Boxes of the strokes joined when they lie within 12 pixels of each
    other, until no two boxes are that near."""
    return pagekit.join_near((box for box, _ in pagekit.strokes(mask, 1)), 13)


def below(boxes, middles):
    """Boxes by the stave below them, top down, then by left."""
    def key(b):
        stave = next((i for i, m in enumerate(middles) if m > b[3]), len(middles))
        return (stave, b[0])
    return sorted(boxes, key=key)


def main():
    name = "frames"
    dpi = 300
    with tempfile.TemporaryDirectory() as work:
        source = os.path.join(HERE, name + ".ly")
        base = os.path.join(work, "%s-%d" % (name, dpi))
        pagekit.engrave(source, base, dpi, pagekit.colour_before_score(open(source).read(), COLOURS))
        middles = pagekit.stave_middles(pagekit.mask(base + ".png", "black", base + "-black.pbm"))
        boxes = below(frames(pagekit.mask(base + "-c.png", "red", base + "-red.pbm")), middles)
        words = words_of(source)
        if len(boxes) != len(words):
            raise SystemExit("%d frames engraved, %d in the source" % (len(boxes), len(words)))
        rows = ["frame %d %d %d %d %d %s" % ((len(w),) + box + (" ".join("%x" % v for v in w),))
                for w, box in zip(words, boxes)]
        made = [page + (rows,) for page in pagekit.write_copies(base + ".png", HERE, name, dpi, seed=78)]
    pagekit.write_truth(os.path.join(HERE, "truth.txt"),
                        "# Made by make-frame-pages.py from frames.ly; see there for the format.", made)


if __name__ == "__main__":
    sys.exit(main())
