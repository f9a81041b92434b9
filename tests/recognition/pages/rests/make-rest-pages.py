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
import importlib.util
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
found = importlib.util.spec_from_file_location("make_note_pages",
                                               os.path.join(HERE, "..", "notes", "make-note-pages.py"))
notes = importlib.util.module_from_spec(found)
found.loader.exec_module(notes)
pages = notes.pages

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
HEADER = ('\\version "2.22.0"\n'
          '\\paper { #(set-paper-size "letter") indent = 0 ragged-right = ##f ragged-last = ##f ragged-bottom = ##t }\n'
          '\\header { tagline = ##f }\n')
COLOURS = ("\\layout { \\context { \\Voice \\override Rest.color = #red "
           "\\override MultiMeasureRest.color = #blue } }\n")


def write_sources():
    lines = ["% Made by make-rest-pages.py: rests of every value, one stave per system.", "music = {", "  \\time 4/4"]
    for system in RESTS:
        lines.append("  " + " ".join(" ".join("r%d" % v for v in measure) + " |" for measure in system) + " \\break")
    lines += ["  \\bar \"|.\"", "}", "\\score { \\new Staff \\music }"]
    with open(os.path.join(HERE, "rests.ly"), "w") as out:
        out.write(HEADER + "\n".join(lines) + "\n")
    lines = ["% Made by make-rest-pages.py: multi-measure rests between measures of notes.", "music = {",
             "  \\time 4/4 \\override MultiMeasureRest.expand-limit = #1 \\compressMMRests {"]
    for i, n in enumerate(COUNTS):
        lines.append("  c'1 | R1*%d |%s" % (n, " \\break" if i % 3 == 2 else ""))
    lines += ["  c'1 \\bar \"|.\" }", "}", "\\score { \\new Staff \\music }"]
    with open(os.path.join(HERE, "mmrests.ly"), "w") as out:
        out.write(HEADER + "\n".join(lines) + "\n")


def blobs(mask, staves, min_height):
    boxes = notes.stems(mask, min_height=min_height)

    def system(box):
        mid = (box[1] + box[3]) / 2
        return min(range(len(staves)), key=lambda k: abs(mid - (staves[k][2][0] + staves[k][2][-1]) / 2))
    return sorted(boxes, key=lambda b: (system(b), b[0]))


def make(name, values, colour, tag):
    truth = []
    with tempfile.TemporaryDirectory() as work:
        source = os.path.join(HERE, name + ".ly")
        coloured = os.path.join(work, name + "-colour.ly")
        with open(coloured, "w") as out:
            out.write(open(source).read().replace("\\score {", COLOURS + "\\score {"))
        run = notes.run
        run("lilypond", "-dbackend=svg", "-o", os.path.join(work, name), source)
        staves = pages.staves_from_svg(os.path.join(work, name + ".svg"))
        dpi = 300
        base = os.path.join(work, "%s-%d" % (name, dpi))
        run("lilypond", "--png", "-dresolution=%d" % dpi, "-o", base, source)
        run("lilypond", "--png", "-dpixmap-format=png16m", "-dresolution=%d" % dpi, "-o", base + "-c", coloured)
        mask = notes.mask(base + "-c.png", colour, base + "-mask.pbm")
        boxes = blobs(mask, pages.to_pixels(staves, dpi), 4)
        if len(boxes) != len(values):
            raise SystemExit("%s: %d coloured blobs, expected %d" % (name, len(boxes), len(values)))
        rows = list(zip(boxes, values))
        for kind, extra in (("clean", ()),
                            ("noise", ("-threshold", "50%", "-attenuate", "0.15", "+noise", "Impulse")),
                            ("blur", ("-blur", "0x1.5"))):
            tif = "%s-%d.tif" % (name, dpi) if kind == "clean" else "%s-%s.tif" % (name, kind)
            pages.write_tiff(base + ".png", os.path.join(HERE, tif), dpi, extra)
            truth.append((tif, dpi, kind, [(tag, b, v) for b, v in rows]))
    return truth


def main():
    write_sources()
    codes = [CODES[v] for system in RESTS for measure in system for v in measure]
    truth = make("rests", codes, "red", "rest") + make("mmrests", COUNTS, "blue", "multirest")
    with open(os.path.join(HERE, "truth.txt"), "w") as out:
        out.write("# Made by make-rest-pages.py; see there for the format.\n")
        for tif, dpi, kind, rows in truth:
            out.write("page %s %d %s\n" % (tif, dpi, kind))
            for tag, (x0, y0, x1, y1), v in rows:
                out.write("%s %d %d %d %d %d\n" % (tag, x0, y0, x1, y1, v))


if __name__ == "__main__":
    sys.exit(main())
