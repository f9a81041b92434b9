#!/usr/bin/env python3
"""Makes the dynamics test page: dynamics.ly (p, pp, mp, mf, f, ff, fp, sf
and sfz under half notes, one stave per system), written by this script
from the table below.

The source is engraved in black and once more with its DynamicText grobs
red; the ground truth is read from the coloured render: the red blobs of
one mark (its letters, joined when they lie side by side) give its box
(left, top, right, bottom, right and bottom exclusive), its kind the
score's dynamics code from the table in reading order (4 pp, 5 p, 6 mp,
7 mf, 8 f, 9 ff, 11 sf, 12 sfz, 15 fp).  The 300-dpi page also gets noisy
and blurred copies.  truth.txt lists per page file:

  page <file> <dpi> <kind>
  dynamic <left> <top> <right> <bottom> <code>

Needs lilypond and ImageMagick's convert.  Run from anywhere:
  tests/recognition/pages/dynamics/make-dynamics-pages.py
"""
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
import pagekit  # noqa: E402

CODES = {"pp": 4, "p": 5, "mp": 6, "mf": 7, "f": 8, "ff": 9, "sf": 11, "sfz": 12, "fp": 15}
# Three rounds of every mark, two half notes a measure, four measures a
# system.
MARKS = ["p", "pp", "mp", "mf", "f", "ff", "fp", "sf", "sfz",
         "mf", "p", "sfz", "f", "pp", "sf", "mp", "ff", "fp",
         "ff", "sf", "p", "fp", "mp", "sfz", "pp", "f", "mf"]
COLOURS = "\\layout { \\context { \\Voice \\override DynamicText.color = #red } }\n"


def write_source():
    lines = ["% Made by make-dynamics-pages.py: dynamics marks under half notes.", "music = {", "  \\time 4/4"]
    notes_ = ["c'2\\%s" % m for m in MARKS] + ["c'2"]
    measures = [" ".join(notes_[i:i + 2]) for i in range(0, len(notes_), 2)]
    for i in range(0, len(measures), 4):
        lines.append("  " + " | ".join(measures[i:i + 4]) + " | \\break")
    lines += ["  \\bar \"|.\"", "}", "\\score { \\new Staff \\music }"]
    with open(os.path.join(HERE, "dynamics.ly"), "w") as out:
        out.write(pagekit.LETTER_HEADER + "\n".join(lines) + "\n")


def marks(mask, staves, gap):
    boxes = pagekit.blobs(mask, min_height=3)
    # The letters of one mark stand side by side: join boxes whose rows
    # overlap and whose columns are less than `gap` apart.
    boxes = sorted(boxes)
    joined = []
    for b in boxes:
        for i, j in enumerate(joined):
            if b[1] < j[3] and j[1] < b[3] and b[0] - j[2] < gap and j[0] - b[2] < gap:
                joined[i] = (min(j[0], b[0]), min(j[1], b[1]), max(j[2], b[2]), max(j[3], b[3]))
                break
        else:
            joined.append(b)
    return pagekit.by_system(joined, staves)


def main():
    write_source()
    name = "dynamics"
    dpi = 300
    with tempfile.TemporaryDirectory() as work:
        source = os.path.join(HERE, name + ".ly")
        staves = pagekit.svg_staves(source, work, name)
        base = os.path.join(work, "%s-%d" % (name, dpi))
        pagekit.engrave(source, base, dpi, pagekit.colour_before_score(open(source).read(), COLOURS))
        mask = pagekit.mask(base + "-c.png", "red", base + "-mask.pbm")
        boxes = marks(mask, pagekit.to_pixels(staves, dpi), 12)
        if len(boxes) != len(MARKS):
            raise SystemExit("%s: %d coloured marks, expected %d" % (name, len(boxes), len(MARKS)))
        rows = ["dynamic %d %d %d %d %d" % (box + (CODES[m],)) for box, m in zip(boxes, MARKS)]
        made = [page + (rows,) for page in pagekit.write_copies(base + ".png", HERE, name, dpi)]
    pagekit.write_truth(os.path.join(HERE, "truth.txt"), "# Made by make-dynamics-pages.py; see there for the format.",
                        made)


if __name__ == "__main__":
    sys.exit(main())
