#!/usr/bin/env python3
"""Makes the mordent test page: mordents.ly (quarter notes with stems up and
down, each with a mordent above it: LilyPond's \\prall, the zigzag alone,
and its \\mordent, the zigzag with a vertical stroke through it), written by
this script from the table below.

The source is engraved in black and once more with its Script grobs red;
the ground truth is read from the coloured render: each red blob is a
sign's box (left, top, right, bottom, right and bottom exclusive), its kind
from the table in reading order: 0 the zigzag alone, 2 with the stroke (the
kinds the mordent localizer answers).  The 300-dpi page also gets noisy and
blurred copies.  truth.txt lists per page file:

  page <file> <dpi> <kind>
  mordent <left> <top> <right> <bottom> <kind>

Needs lilypond and ImageMagick's convert.  Run from anywhere:
  tests/recognition/pages/mordents/make-mordent-pages.py
"""
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
import pagekit  # noqa: E402

KINDS = {"prall": 0, "mordent": 2}
# Four measures a system, four quarter notes a measure: stems up (below the
# middle line) and down, the two signs taking turns.
PITCHES = ["g'", "a'", "d''", "e''", "f'", "c''", "b'", "g''"]
SYSTEMS = 3
COLOURS = "\\layout { \\context { \\Voice \\override Script.color = #red } }\n"


def marks():
    out = []
    for i in range(SYSTEMS * 16):
        out.append((PITCHES[i % len(PITCHES)], "prall" if (i // 2 + i // 16) % 2 == 0 else "mordent"))
    return out


def write_source():
    lines = ["% Made by make-mordent-pages.py: mordents with and without the stroke.", "music = {", "  \\time 4/4"]
    notes_ = ["%s4\\%s" % m for m in marks()]
    measures = [" ".join(notes_[i:i + 4]) for i in range(0, len(notes_), 4)]
    for i in range(0, len(measures), 4):
        lines.append("  " + " | ".join(measures[i:i + 4]) + " | \\break")
    lines += ["  \\bar \"|.\"", "}", "\\score { \\new Staff \\music }"]
    with open(os.path.join(HERE, "mordents.ly"), "w") as out:
        out.write(pagekit.LETTER_HEADER + "\n".join(lines) + "\n")


def main():
    write_source()
    name = "mordents"
    dpi = 300
    table = marks()
    with tempfile.TemporaryDirectory() as work:
        source = os.path.join(HERE, name + ".ly")
        staves = pagekit.svg_staves(source, work, name)
        base = os.path.join(work, "%s-%d" % (name, dpi))
        pagekit.engrave(source, base, dpi, pagekit.colour_before_score(open(source).read(), COLOURS))
        mask = pagekit.mask(base + "-c.png", "red", base + "-mask.pbm")
        boxes = pagekit.by_system(pagekit.blobs(mask, min_height=3), pagekit.to_pixels(staves, dpi))
        if len(boxes) != len(table):
            raise SystemExit("%s: %d coloured signs, expected %d" % (name, len(boxes), len(table)))
        rows = ["mordent %d %d %d %d %d" % (box + (KINDS[m[1]],)) for box, m in zip(boxes, table)]
        made = [page + (rows,) for page in pagekit.write_copies(base + ".png", HERE, name, dpi, seed=7)]
    pagekit.write_truth(os.path.join(HERE, "truth.txt"), "# Made by make-mordent-pages.py; see there for the format.",
                        made)


if __name__ == "__main__":
    sys.exit(main())
