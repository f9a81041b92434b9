#!/usr/bin/env python3
"""Makes the marks test page: marks.ly (a piano system per line with
pedal-down and pedal-up marks, arpeggios on one staff and across both, and
octave lines up and down), written by this script.

The source is engraved in black and once per grob kind with that kind red
(SustainPedal, Arpeggio, OttavaBracket); the ground truth is read from the
coloured renders: the red blobs of one mark, joined when they lie close,
give its box (left, top, right, bottom, right and bottom exclusive).  The
300-dpi page also gets noisy and blurred copies.  truth.txt lists per page
file:

  page <file> <dpi> <kind>
  pedal <left> <top> <right> <bottom> <1 down, 0 up>
  arpeggio <left> <top> <right> <bottom> 0
  ottava <left> <top> <right> <bottom> <1 above, -1 below>

Needs lilypond and ImageMagick's convert.  Run from anywhere:
  tests/recognition/pages/marks/make-mark-pages.py
"""
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
import pagekit  # noqa: E402

# One system: four measures; the upper staff's chords arpeggiated, an octave
# line over the third measure; the lower staff's pedal marks and an octave
# line under its fourth measure.
UPPER = ("<c' e' g'>2\\arpeggio <d' f' a'>2 | <e' g' c''>2\\arpeggio r2 | "
         "\\ottava #1 c'''4 d''' e''' f''' \\ottava #0 | <c' e' g'>1\\arpeggio |")
LOWER = ("<c e g>2\\arpeggio\\sustainOn d2\\sustainOff | c2\\sustainOn e2\\sustainOff | c1 | "
         "\\ottava #-1 c,4 d, e, f, \\ottava #0 |")
SYSTEMS = 4
GROBS = {"pedal": "SustainPedal", "arpeggio": "Arpeggio", "ottava": "OttavaBracket"}


def write_source():
    lines = ["% Made by make-mark-pages.py: pedal marks, arpeggios, octave lines.",
             "upper = {", "  \\clef treble \\time 4/4"]
    lines += ["  %s \\break" % UPPER for _ in range(SYSTEMS)]
    lines += ["  \\bar \"|.\"", "}", "lower = {", "  \\clef bass \\time 4/4"]
    lines += ["  %s" % LOWER for _ in range(SYSTEMS)]
    lines += ["}",
              "\\score { \\new PianoStaff \\with { connectArpeggios = ##t } << \\new Staff \\upper \\new Staff \\lower >> }"]
    with open(os.path.join(HERE, "marks.ly"), "w") as out:
        out.write(pagekit.LETTER_HEADER + "\n".join(lines) + "\n")


def joined(mask, staves, gap, min_height):
    """The red boxes, those whose rows overlap and whose columns lie less
    than `gap` apart joined, by staff and from the left."""
    boxes = sorted(pagekit.blobs(mask, min_height))
    out = []
    for b in boxes:
        for i, j in enumerate(out):
            if b[1] < j[3] and j[1] < b[3] and b[0] - j[2] < gap and j[0] - b[2] < gap:
                out[i] = (min(j[0], b[0]), min(j[1], b[1]), max(j[2], b[2]), max(j[3], b[3]))
                break
        else:
            out.append(b)
    return sorted(out, key=lambda b: (staff_of(b, staves), b[0]))


def staff_of(box, staves):
    mid = (box[1] + box[3]) / 2
    return min(range(len(staves)), key=lambda k: abs(mid - (staves[k][2][0] + staves[k][2][-1]) / 2))


def main():
    write_source()
    name = "marks"
    with tempfile.TemporaryDirectory() as work:
        source = os.path.join(HERE, name + ".ly")
        staves = pagekit.svg_staves(source, work, name)
        dpi = 300
        base = os.path.join(work, "%s-%d" % (name, dpi))
        pagekit.run("lilypond", "--png", "-dresolution=%d" % dpi, "-o", base, source)
        # The octave lines' dashes read as one-line staves: five lines only.
        px = [s for s in pagekit.to_pixels(staves, dpi) if len(s[2]) == 5]
        rows = []
        for tag, grob in GROBS.items():
            coloured = os.path.join(work, "%s-%s.ly" % (name, tag))
            layout = "\\layout { \\context { \\Score \\override %s.color = #red } }\n" % grob
            with open(coloured, "w") as out:
                out.write(pagekit.colour_before_score(open(source).read(), layout))
            png = os.path.join(work, "%s-%s" % (name, tag))
            pagekit.run("lilypond", "--png", "-dpixmap-format=png16m", "-dresolution=%d" % dpi, "-o", png, coloured)
            mask = pagekit.mask(png + ".png", "red", png + ".pbm")
            boxes = joined(mask, px, 30 if tag == "ottava" else 12, 1 if tag == "ottava" else 3)
            for b in boxes:
                if tag == "pedal":
                    # Ped is wider than high, the star about square.
                    value = 1 if (b[2] - b[0]) > 1.5 * (b[3] - b[1]) else 0
                elif tag == "ottava":
                    k = staff_of(b, px)
                    value = 1 if (b[1] + b[3]) / 2 < px[k][2][0] else -1
                else:
                    value = 0
                rows.append("%s %d %d %d %d %d" % ((tag,) + b + (value,)))
        made = [page + (rows,) for page in pagekit.write_copies(base + ".png", HERE, name, dpi)]
    pagekit.write_truth(os.path.join(HERE, "truth.txt"), "# Made by make-mark-pages.py; see there for the format.", made)

if __name__ == "__main__":
    sys.exit(main())
