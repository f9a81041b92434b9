#!/usr/bin/env python3
"""Makes the rest test pages: rests.ly (whole to thirty-second rests on one
stave per system) and mmrests.ly (multi-measure rests with counts of 2 to
20 between measures of notes), both written by this script from the tables
below.

Each source is engraved in black and once more with its Rest grobs red and
its MultiMeasureRest grobs blue; the ground truth is read from the coloured
render: each rest as the box of a red blob (left, top, right, bottom, right
and bottom exclusive), its duration code from the table in reading order
(2 whole, 3 half, 4 quarter, 5 eighth, 6 sixteenth, 7 thirty-second); each
multi-measure rest as the box of a blue blob with its count.  The 300-dpi
pages also get noisy and blurred copies.  truth.txt lists per page file:

  page <file> <dpi> <kind>
  rest <left> <top> <right> <bottom> <code>
  multirest <left> <top> <right> <bottom> <count>

Needs lilypond and ImageMagick's convert.  Run from anywhere:
  tests/recognition/pages/rests/make-rest-pages.py
"""
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
import pagekit  # noqa: E402

# Systems of measures, each measure a list of rest values.
RESTS = [
    [[1], [2, 2], [4, 4, 4, 4], [8] * 8],
    [[16] * 16, [2, 4, 8, 8]],
    [[32] * 16, [4, 8, 16, 16, 2]],
    [[8, 4, 8, 2], [16, 16, 8, 4, 32, 32, 16, 8, 8]],
    [[1], [4, 2, 4], [32] * 8 + [4, 2]],
]
CODES = {1: 2, 2: 3, 4: 4, 8: 5, 16: 6, 32: 7}
COUNTS = [2, 3, 4, 5, 7, 9, 12, 16, 20]
COLOURS = ("\\layout { \\context { \\Voice \\override Rest.color = #red "
           "\\override MultiMeasureRest.color = #blue } }\n")


def write_sources():
    lines = ["% Made by make-rest-pages.py: rests of every value, one stave per system.", "music = {", "  \\time 4/4"]
    for system in RESTS:
        lines.append("  " + " ".join(" ".join("r%d" % v for v in measure) + " |" for measure in system) + " \\break")
    lines += ["  \\bar \"|.\"", "}", "\\score { \\new Staff \\music }"]
    with open(os.path.join(HERE, "rests.ly"), "w") as out:
        out.write(pagekit.LETTER_HEADER + "\n".join(lines) + "\n")
    lines = ["% Made by make-rest-pages.py: multi-measure rests between measures of notes.", "music = {",
             "  \\time 4/4 \\override MultiMeasureRest.expand-limit = #1 \\compressMMRests {"]
    for i, n in enumerate(COUNTS):
        lines.append("  c'1 | R1*%d |%s" % (n, " \\break" if i % 3 == 2 else ""))
    lines += ["  c'1 \\bar \"|.\" }", "}", "\\score { \\new Staff \\music }"]
    with open(os.path.join(HERE, "mmrests.ly"), "w") as out:
        out.write(pagekit.LETTER_HEADER + "\n".join(lines) + "\n")


def make(name, values, colour, tag):
    dpi = 300
    with tempfile.TemporaryDirectory() as work:
        source = os.path.join(HERE, name + ".ly")
        staves = pagekit.svg_staves(source, work, name)
        base = os.path.join(work, "%s-%d" % (name, dpi))
        pagekit.engrave(source, base, dpi, pagekit.colour_before_score(open(source).read(), COLOURS))
        mask = pagekit.mask(base + "-c.png", colour, base + "-mask.pbm")
        boxes = pagekit.by_system(pagekit.blobs(mask, 4), pagekit.to_pixels(staves, dpi))
        if len(boxes) != len(values):
            raise SystemExit("%s: %d coloured blobs, expected %d" % (name, len(boxes), len(values)))
        rows = ["%s %d %d %d %d %d" % ((tag,) + box + (v,)) for box, v in zip(boxes, values)]
        return [page + (rows,) for page in pagekit.write_copies(base + ".png", HERE, name, dpi)]


def main():
    write_sources()
    codes = [CODES[v] for system in RESTS for measure in system for v in measure]
    made = make("rests", codes, "red", "rest") + make("mmrests", COUNTS, "blue", "multirest")
    pagekit.write_truth(os.path.join(HERE, "truth.txt"), "# Made by make-rest-pages.py; see there for the format.",
                        made)


if __name__ == "__main__":
    sys.exit(main())
