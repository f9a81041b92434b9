#!/usr/bin/env python3
"""Makes the note test pages from notes.ly and marks.ly beside it.

The source is engraved in black and once more with its Stem grobs red and
its Beam grobs blue (its flags green); the ground truth is read from the coloured render: each
stem as the box of a run of red columns (its left, top, right, bottom,
right and bottom exclusive), and at each of its ends the number of blue
bands that cross the column beside the stem from half the stem (at most
three spacings) inside that end out beyond it (its beams; where the beams
are drawn over the stem, the red box stops at the innermost one).  The 300-dpi page also gets
noisy and blurred copies.  truth.txt lists per page file:

  page <file> <dpi> <kind>
  stem <left> <top> <right> <bottom> <beams at top> <beams at bottom> <flags at top> <flags at bottom>

marks.ly (one note per stem with accidentals, dots and marks) goes the same
way into marks-300.tif, marks-noise.tif, marks-blur.tif and
truth-marks.txt; the note
values, accidentals, dots and marks are the test's table, in reading order.
wholes.ly (whole notes, chords and clusters among a few stemmed notes) goes
into wholes-300.tif, wholes-noise.tif, wholes-blur.tif and truth-wholes.txt
(the stems); its whole notes are the test's table, in reading order.
voices.ly (a piano page: two voices on the upper stave, flipped beams and a
beam reaching into the upper stave on the lower one) goes into
voices-300.tif, voices-noise.tif, voices-blur.tif and truth-voices.txt (the
stems); its notes are the test's table, measure by measure.
articulations.ly (quarters with fermatas, tenuto dashes, marcatos, mordents
and prall trills, a kind per measure) goes into articulations-300.tif, its
noisy and blurred copies and truth-articulations.txt (the stems).

Needs lilypond and ImageMagick's convert.  Run from anywhere, naming the
sources to make (all when none is named):
  tests/recognition/pages/notes/make-note-pages.py [notes] [marks] [wholes] [voices] [articulations]
"""
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
import pagekit  # noqa: E402
from pagekit import bit, mask, run  # noqa: E402,F401

COLOURS = "\\layout { \\context { \\Voice \\override Stem.color = #red \\override Beam.color = #blue \\override Flag.color = #green } }\n"


def stems(red, min_height=10):
    """Boxes of the red strokes, those at least min_height rows high."""
    return pagekit.blobs(red, min_height)


def beams_at(blue, box, end, reach, spacing):
    """The blue bands at one end of the stem, along the column beside it
    where the most of them cross: from the end inwards (at most half the
    stem) and outwards beyond it (at most reach), each way until a white
    gap of half a spacing.  Where the beams are drawn over the stem, its red
    box stops at the innermost one and the others lie beyond the end."""
    x0, y0, x1, y1 = box
    inside = min(reach, (y1 - y0) // 2)
    tip, out = (y0, -1) if end == "top" else (y1 - 1, 1)
    gap_limit = max(2, int(spacing / 2))

    def bands(x, rows):
        count, in_band, gap = 0, False, 0
        for y in rows:
            b = bit(blue, x, y)
            if b and not in_band:
                count += 1
            in_band = b
            gap = 0 if b else gap + 1
            if gap > gap_limit:
                break
        return count

    best = 0
    for x in (x0 - 2, x1 + 1):
        inwards = bands(x, (tip - out * k for k in range(inside)))
        outwards = bands(x, (tip + out * k for k in range(1, reach + 1)))
        # A band across the end is met by both walks.
        across = bit(blue, x, tip) and bit(blue, x, tip + out)
        best = max(best, inwards + outwards - (1 if across else 0))
    return best


def flags_at(green, box, spacing):
    """The flags on a stem, at its top and at its bottom: the green strokes
    crossing the columns a third to a half of a spacing right of it, within
    the stem's height and a spacing beyond."""
    x0, y0, x1, y1 = box
    reach = int(spacing)
    best, rows_seen = 0, []
    for x in range(x1 + int(spacing / 3), x1 + int(spacing / 2) + 1):
        count, inside = 0, False
        for y in range(y0 - reach, y1 + reach):
            b = bit(green, x, y)
            if b and not inside:
                count += 1
                rows_seen.append(y)
            inside = b
        best = max(best, count)
    if best == 0:
        return 0, 0
    # The half of the stem the strokes mostly lie in.
    middle = sorted(rows_seen)[len(rows_seen) // 2]
    return (best, 0) if middle < (y0 + y1) / 2 else (0, best)


# The flags of the flagged stems of each source in reading order (system by
# system, left to right): their number, at the top (stem up) when positive,
# at the bottom (stem down) when negative.
FLAGS = {"notes": [1, -1, 2, -2, 3, -3, 4, -4, -1, 1, -2], "marks": [], "wholes": [], "voices": [],
         "articulations": []}
# The page kinds of each source and the truth file they go to.
KINDS = {"notes": ("clean", "noise", "blur"), "marks": ("clean", "noise", "blur"), "wholes": ("clean", "noise", "blur"),
         "voices": ("clean", "noise", "blur"), "articulations": ("clean", "noise", "blur")}
TRUTH = {"notes": "truth.txt", "marks": "truth-marks.txt", "wholes": "truth-wholes.txt",
         "voices": "truth-voices.txt", "articulations": "truth-articulations.txt"}


def number_flags(rows, staves, flags):
    """Gives each flagged stem its flags from FLAGS in reading order; the
    green outline only tells which stems carry flags."""
    def system(box):
        mid = (box[1] + box[3]) / 2
        return min(range(len(staves)), key=lambda k: abs(mid - (staves[k][2][0] + staves[k][2][-1]) / 2))
    flagged = sorted((i for i, r in enumerate(rows) if r[3] or r[4]), key=lambda i: (system(rows[i][0]), rows[i][0][0]))
    if len(flagged) != len(flags):
        raise SystemExit("flagged stems: %d, expected %d" % (len(flagged), len(flags)))
    out = list(rows)
    for i, n in zip(flagged, flags):
        b, top, bottom, ftop, fbottom = out[i]
        out[i] = (b, top, bottom, max(n, 0), max(-n, 0))
    return out


def make(name):
    truth = []
    with tempfile.TemporaryDirectory() as work:
        source = os.path.join(HERE, name + ".ly")
        staves = pagekit.svg_staves(source, work, name)
        for dpi in (300,):
            base = os.path.join(work, "%s-%d" % (name, dpi))
            pagekit.engrave(source, base, dpi, pagekit.colour_before_score(open(source).read(), COLOURS))
            red = mask(base + "-c.png", "red", base + "-red.pbm")
            blue = mask(base + "-c.png", "blue", base + "-blue.pbm")
            green = mask(base + "-c.png", "lime", base + "-green.pbm")
            spacing = [(ys[-1] - ys[0]) / max(1, len(ys) - 1) for _, _, ys in pagekit.to_pixels(staves, dpi)][0]
            reach = int(3 * spacing)
            rows = [(b, beams_at(blue, b, "top", reach, spacing), beams_at(blue, b, "bottom", reach, spacing)) + flags_at(green, b, spacing)
                    for b in stems(red)]
            rows = number_flags(rows, pagekit.to_pixels(staves, dpi), FLAGS[name])
            lines = ["stem %d %d %d %d %d %d %d %d" % (b + (top, bottom, ftop, fbottom))
                     for b, top, bottom, ftop, fbottom in rows]
            truth += [page + (lines,) for page in pagekit.write_copies(base + ".png", HERE, name, dpi, KINDS[name])]
    pagekit.write_truth(os.path.join(HERE, TRUTH[name]),
                        "# Made by make-note-pages.py from %s.ly; see there for the format." % name, truth)


def main():
    names = sys.argv[1:] or ["notes", "marks", "wholes", "voices", "articulations"]
    for name in names:
        if name not in FLAGS:
            raise SystemExit("unknown source: %s" % name)
        make(name)


if __name__ == "__main__":
    sys.exit(main())
