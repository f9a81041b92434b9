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
import importlib.util
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def load(name, path):
    found = importlib.util.spec_from_file_location(name, os.path.join(HERE, "..", *path))
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


notes = load("make_note_pages", ("notes", "make-note-pages.py"))
dynamics = load("make_dynamics_pages", ("dynamics", "make-dynamics-pages.py"))
pages = notes.pages

HEADER = ('\\version "2.22.0"\n'
          '\\paper { #(set-paper-size "letter") indent = 0 ragged-right = ##f ragged-last = ##f ragged-bottom = ##t }\n'
          '\\header { tagline = ##f }\n')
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
        out.write(HEADER + "\n".join(lines) + "\n")


def joined(mask, staves, gap, min_height):
    """The red boxes, those whose rows overlap and whose columns lie less
    than `gap` apart joined, by staff and from the left."""
    boxes = sorted(notes.stems(mask, min_height=min_height))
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
    truth = []
    name = "marks"
    with tempfile.TemporaryDirectory() as work:
        source = os.path.join(HERE, name + ".ly")
        run = notes.run
        run("lilypond", "-dbackend=svg", "-o", os.path.join(work, name), source)
        staves = pages.staves_from_svg(os.path.join(work, name + ".svg"))
        dpi = 300
        base = os.path.join(work, "%s-%d" % (name, dpi))
        run("lilypond", "--png", "-dresolution=%d" % dpi, "-o", base, source)
        # The octave lines' dashes read as one-line staves: five lines only.
        px = [s for s in pages.to_pixels(staves, dpi) if len(s[2]) == 5]
        rows = []
        for tag, grob in GROBS.items():
            coloured = os.path.join(work, "%s-%s.ly" % (name, tag))
            layout = "\\layout { \\context { \\Score \\override %s.color = #red } }\n" % grob
            with open(coloured, "w") as out:
                out.write(open(source).read().replace("\\score {", layout + "\\score {"))
            png = os.path.join(work, "%s-%s" % (name, tag))
            run("lilypond", "--png", "-dpixmap-format=png16m", "-dresolution=%d" % dpi, "-o", png, coloured)
            mask = notes.mask(png + ".png", "red", png + ".pbm")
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
                rows.append((tag, b, value))
        for kind, extra in (("clean", ()),
                            ("noise", ("-threshold", "50%", "-attenuate", "0.15", "+noise", "Impulse")),
                            ("blur", ("-blur", "0x1.5"))):
            tif = "%s-%d.tif" % (name, dpi) if kind == "clean" else "%s-%s.tif" % (name, kind)
            pages.write_tiff(base + ".png", os.path.join(HERE, tif), dpi, extra)
            truth.append((tif, dpi, kind, rows))
    with open(os.path.join(HERE, "truth.txt"), "w") as out:
        out.write("# Made by make-mark-pages.py; see there for the format.\n")
        for tif, dpi, kind, rows in truth:
            out.write("page %s %d %s\n" % (tif, dpi, kind))
            for tag, (x0, y0, x1, y1), v in rows:
                out.write("%s %d %d %d %d %d\n" % (tag, x0, y0, x1, y1, v))


if __name__ == "__main__":
    sys.exit(main())
