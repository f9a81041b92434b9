#!/usr/bin/env python3
"""Makes the tablature test pages: tabs.ly, written here from the table
MEASURES, and its engravings.

Three systems of a six-line guitar tablature and two of a four-line bass
tablature, four measures a system, quarter notes: single frets, two-digit
frets and chords over several strings.  The source is engraved in black and
once more with its TabNoteHead grobs (the fret numbers) red; the ground
truth is read from the coloured render: the red strokes lying within a few
pixels of each other make one number, its box (left, top, right, bottom;
right and bottom exclusive); the staves are the runs of black rows across
the page.  Each number's string and fret come from the table, matched in
reading order (stave, then chord by chord from the left, then top down).
The 300-dpi page also gets noisy and blurred copies.  truth.txt lists per
page file:

  page <file> <dpi> <kind>
  stave <lines> <row of the top line> <row of the bottom line>
  fret <stave> <string> <fret> <left> <top> <right> <bottom>

(string 0 is the stave's top line, staves counted from 0 top down).

Needs lilypond and ImageMagick's convert.  Run from anywhere:
  tests/recognition/pages/tabs/make-tab-pages.py
"""
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
import pagekit  # noqa: E402

# Open strings, top line first, as MIDI pitches.
GUITAR = (64, 59, 55, 50, 45, 40)
BASS = (43, 38, 33, 28)
NAMES = ("c", "cis", "d", "dis", "e", "f", "fis", "g", "gis", "a", "ais", "b")

# Per system: the tuning and four measures of four chords; a chord is a
# list of (string, fret), string 0 the top line.
MEASURES = (
    (GUITAR, (((0, 0),), ((1, 1),), ((2, 2),), ((3, 3),)),
             (((4, 5),), ((5, 7),), ((0, 3), (1, 0)), ((2, 0), (3, 2))),
             (((0, 12),), ((1, 10),), ((2, 9),), ((3, 11),)),
             (((5, 3), (4, 2), (1, 0)), ((0, 1), (1, 3), (2, 2)), ((4, 0),), ((5, 0),))),
    (GUITAR, (((0, 5),), ((1, 8),), ((2, 7),), ((3, 7),)),
             (((0, 15),), ((1, 13),), ((2, 14),), ((3, 12),)),
             (((0, 0), (1, 1), (2, 0), (3, 2), (4, 3)), ((0, 4),), ((1, 6),), ((2, 4),)),
             (((5, 1),), ((4, 3),), ((3, 3),), ((2, 1),))),
    (GUITAR, (((4, 10),), ((3, 12),), ((2, 11),), ((1, 10),)),
             (((0, 2), (2, 2)), ((1, 3), (3, 4)), ((0, 7),), ((2, 6),)),
             (((5, 12),), ((4, 14),), ((3, 12),), ((0, 12), (1, 13))),
             (((0, 0), (1, 0), (2, 1), (3, 2), (4, 2), (5, 0)), ((1, 5),), ((0, 8),), ((3, 9),))),
    (BASS, (((3, 0),), ((2, 2),), ((1, 3),), ((0, 5),)),
           (((3, 3),), ((2, 5),), ((1, 7),), ((0, 9),)),
           (((0, 12),), ((1, 10),), ((3, 15),), ((2, 11),)),
           (((3, 0), (1, 2)), ((2, 4),), ((1, 1),), ((0, 0),))),
    (BASS, (((3, 1),), ((3, 3),), ((2, 0),), ((2, 5),)),
           (((1, 2),), ((1, 4),), ((0, 6),), ((0, 7),)),
           (((2, 10),), ((1, 12),), ((0, 14),), ((3, 12),)),
           (((3, 5), (2, 7)), ((1, 0),), ((0, 2),), ((3, 0),))),
)


def pitch(midi):
    octave = midi // 12 - 4  # c (48) has no mark
    return NAMES[midi % 12] + ("'" * octave if octave > 0 else "," * -octave)


def chord(tuning, notes):
    parts = ["%s\\%d" % (pitch(tuning[s] + f), s + 1) for s, f in notes]
    if len(parts) == 1:
        return parts[0].replace("\\", "4\\")
    return "<%s>4" % " ".join(parts)


def music(systems):
    return " \\break\n  ".join(" | ".join(" ".join(chord(tuning, c) for c in m) for m in measures)
                               for tuning, *measures in systems)


def source():
    guitar = [s for s in MEASURES if s[0] is GUITAR]
    bass = [s for s in MEASURES if s[0] is BASS]
    return pagekit.LETTER_HEADER + (
            "%% Written by make-tab-pages.py from its table MEASURES; edit the table there.\n"
            "\\paper { page-count = 1 system-system-spacing.basic-distance = #14 }\n"
            "\\score {\n  <<\n"
            "  \\new TabStaff \\with { stringTunings = #guitar-tuning } {\n  \\time 4/4\n  %s \\break\n  }\n"
            "  >>\n}\n"
            "\\score {\n  <<\n"
            "  \\new TabStaff \\with { stringTunings = #bass-tuning } {\n  \\time 4/4\n  %s \\bar \"|.\"\n  }\n"
            "  >>\n}\n") % (music(guitar), music(bass))


def staves(m):
    """Staves as (lines, top row, bottom row): rows black over more than
    half the width are staff-line rows, lines closer than twice the
    smallest gap one stave."""
    w, h, rows = m
    lines = []
    for y in range(h):
        if 2 * sum(bin(byte).count("1") for byte in rows[y]) > w:
            if lines and y - lines[-1][1] <= 1:
                lines[-1][1] = y
            else:
                lines.append([y, y])
    centres = [(a + b) / 2 for a, b in lines]
    gap = min(b - a for a, b in zip(centres, centres[1:]))
    out = [[lines[0]]]
    for prev, line, c0, c1 in zip(lines, lines[1:], centres, centres[1:]):
        if c1 - c0 < 2 * gap:
            out[-1].append(line)
        else:
            out.append([line])
    return [(len(s), (s[0][0] + s[0][1]) // 2, (s[-1][0] + s[-1][1]) // 2) for s in out]


def digits_joined(boxes):
    """The digits of one number joined: boxes on the same rows (tops and
    bottoms within 2 pixels) less than 8 pixels apart.  Numbers on
    neighbouring strings lie closer than that above each other, so the
    joining is along the row only."""
    out = []
    for b in sorted(boxes):
        near = next((i for i, a in enumerate(out) if abs(a[1] - b[1]) <= 2 and abs(a[3] - b[3]) <= 2
                     and b[0] - a[2] < 8 and a[0] - b[2] < 8), None)
        if near is None:
            out.append(tuple(b))
        else:
            a = out[near]
            out[near] = (min(a[0], b[0]), min(a[1], b[1]), max(a[2], b[2]), max(a[3], b[3]))
    return out


def chords_in_order(boxes, found):
    """Boxes per stave, the numbers of one chord together (their middles
    within a few pixels), chords from the left, top down in a chord."""
    def stave_of(b):
        mid = (b[1] + b[3]) / 2
        return min(range(len(found)), key=lambda k: abs(mid - (found[k][1] + found[k][2]) / 2))
    ordered = []
    for k in range(len(found)):
        mine = sorted((b for b in boxes if stave_of(b) == k), key=lambda b: b[0] + b[2])
        groups = []
        for b in mine:
            if groups and abs((b[0] + b[2]) - (groups[-1][0][0] + groups[-1][0][2])) <= 16:
                groups[-1].append(b)
            else:
                groups.append([b])
        for g in groups:
            ordered.extend((k, b) for b in sorted(g, key=lambda b: b[1]))
    return ordered


def main():
    name = "tabs"
    dpi = 300
    ly = os.path.join(HERE, name + ".ly")
    with open(ly, "w") as out:
        out.write(source())
    frets = [(s, f) for tuning, *measures in MEASURES for m in measures for c in m for s, f in c]
    colours = "\\layout { \\context { \\TabVoice \\override TabNoteHead.color = #red } }\n"
    with tempfile.TemporaryDirectory() as work:
        base = os.path.join(work, "%s-%d" % (name, dpi))
        pagekit.engrave(ly, base, dpi, open(ly).read().replace("\\score {", colours + "\\score {"))
        found = staves(pagekit.mask(base + ".png", "black", base + "-black.pbm"))
        red = pagekit.mask(base + "-c.png", "red", base + "-red.pbm")
        boxes = digits_joined([box for box, _ in pagekit.strokes(red, 1)])
        numbers = chords_in_order(boxes, found)
        if len(numbers) != len(frets):
            raise SystemExit("%d numbers engraved, %d in the table" % (len(numbers), len(frets)))
        if [n for n, _, _ in found] != [6, 6, 6, 4, 4]:
            raise SystemExit("staves found: %s" % (found,))
        rows = ["stave %d %d %d" % s for s in found]
        rows += ["fret %d %d %d %d %d %d %d" % ((k, s, f) + tuple(box)) for (k, box), (s, f) in zip(numbers, frets)]
        made = [page + (rows,) for page in pagekit.write_copies(base + ".png", HERE, name, dpi, seed=78)]
    pagekit.write_truth(os.path.join(HERE, "truth.txt"),
                        "# Made by make-tab-pages.py from tabs.ly; see there for the format.", made)


if __name__ == "__main__":
    sys.exit(main())
