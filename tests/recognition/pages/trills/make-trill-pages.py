#!/usr/bin/env python3
"""Makes the trill test page: trills.ly (one staff per line, trill signs over
half and quarter notes at several heights, among dynamics, fingerings and
plain notes), written by this script.

The source is engraved in black and once with its scripts red (the trill
signs are the only scripts); the ground truth is read from the coloured
render: the red blobs of one sign, joined when they lie close, give its box
(left, top, right, bottom, right and bottom exclusive).  The 300-dpi page
also gets noisy and blurred copies.  truth.txt lists per page file:

  page <file> <dpi> <kind>
  trill <left> <top> <right> <bottom> 0

Needs lilypond and ImageMagick's convert.  Run from anywhere:
  tests/recognition/pages/trills/make-trill-pages.py
"""
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
import pagekit  # noqa: E402

# One line: four measures with five trills at different heights, a
# dynamic, a fingering and notes without signs.
LINE = ("c''2\\trill e''4-3 g''4\\trill | a'4\\p b' c''2 | f''2\\trill d'4 e' | "
        "b''2\\trill a'4\\trill r4 |")
LINES = 6


def write_source():
    lines = ["% Made by make-trill-pages.py: trill signs among other marks.",
             "music = {", "  \\clef treble \\time 4/4"]
    lines += ["  %s \\break" % LINE for _ in range(LINES)]
    lines += ["  \\bar \"|.\"", "}", "\\score { \\new Staff \\music }"]
    with open(os.path.join(HERE, "trills.ly"), "w") as out:
        out.write(pagekit.LETTER_HEADER + "\n".join(lines) + "\n")


def joined(mask, gap, min_height):
    """The red boxes, those whose rows overlap and whose columns lie less
    than `gap` apart joined, from the top and the left."""
    out = []
    for b in sorted(pagekit.blobs(mask, min_height)):
        for i, j in enumerate(out):
            if b[1] < j[3] and j[1] < b[3] and b[0] - j[2] < gap and j[0] - b[2] < gap:
                out[i] = (min(j[0], b[0]), min(j[1], b[1]), max(j[2], b[2]), max(j[3], b[3]))
                break
        else:
            out.append(b)
    return sorted(out, key=lambda b: (b[1] // 100, b[0]))


def main():
    write_source()
    name = "trills"
    with tempfile.TemporaryDirectory() as work:
        source = os.path.join(HERE, name + ".ly")
        dpi = 300
        base = os.path.join(work, "%s-%d" % (name, dpi))
        pagekit.run("lilypond", "--png", "-dresolution=%d" % dpi, "-o", base, source)
        coloured = os.path.join(work, "%s-red.ly" % name)
        layout = "\\layout { \\context { \\Score \\override Script.color = #red } }\n"
        with open(coloured, "w") as out:
            out.write(pagekit.colour_before_score(open(source).read(), layout))
        png = os.path.join(work, "%s-red" % name)
        pagekit.run("lilypond", "--png", "-dpixmap-format=png16m", "-dresolution=%d" % dpi, "-o", png, coloured)
        mask = pagekit.mask(png + ".png", "red", png + ".pbm")
        rows = ["trill %d %d %d %d 0" % b for b in joined(mask, 12, 3)]
        made = [page + (rows,) for page in pagekit.write_copies(base + ".png", HERE, name, dpi)]
    pagekit.write_truth(os.path.join(HERE, "truth.txt"), "# Made by make-trill-pages.py; see there for the format.", made)


if __name__ == "__main__":
    sys.exit(main())
