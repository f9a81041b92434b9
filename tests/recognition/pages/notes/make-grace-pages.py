#!/usr/bin/env python3
"""Makes the grace-note test page: grace.ly (a stave per line, four measures
each, single grace notes before some of the beats: slashed acciaccaturas,
unslashed appoggiaturas and grace notes, among ordinary quarters, eighths,
dotted notes, accidentals and rests), written by this script.

The source is engraved in black and once with the slashed grace notes red
and the unslashed ones blue (head, stem, flag and slash; not their
accidentals nor slurs); the ground truth is read from the coloured render:
the coloured blobs of one grace note, joined when they lie close, give its
box (left, top, right, bottom, right and bottom exclusive).  The 300-dpi
page also gets noisy and blurred copies.  truth-grace.txt lists per page
file:

  page <file> <dpi> <kind>
  grace <left> <top> <right> <bottom> <1 slashed, 2 unslashed> <line> <beat>

line and beat count from 0 in reading order (beat over the whole line).

make() also serves the grace-note classifier's training (tools/linear-train):
other staff sizes and music variants (with beamed notes), made in a scratch
folder.

Needs lilypond and ImageMagick's convert.  Run from anywhere:
  tests/recognition/pages/notes/make-grace-pages.py
"""
import os
import random
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
import pagekit  # noqa: E402

jumps = pagekit.load("make_jump_pages", os.path.join(HERE, "..", "jumps", "make-jump-pages.py"))

PITCHES = ["a", "b", "c'", "d'", "e'", "f'", "g'", "a'", "b'", "c''", "d''", "e''", "f''", "g''", "a''"]
ALTERED = {"c": ("cis", "ces"), "d": ("dis", "des"), "e": ("eis", "ees"), "f": ("fis", "fes"),
           "g": ("gis", "ges"), "a": ("ais", "aes"), "b": ("bis", "bes")}
# The grace commands and their class: 1 slashed, 2 unslashed.
GRACES = [("\\acciaccatura", 1, "8"), ("\\appoggiatura", 2, "8"), ("\\grace", 2, "16"), ("\\slashedGrace", 1, "8")]
COLOUR_ON = {1: "\\override NoteHead.color = #red \\override Stem.color = #red \\override Flag.color = #red ",
             2: "\\override NoteHead.color = #blue \\override Stem.color = #blue \\override Flag.color = #blue "}
COLOUR_OFF = " \\revert NoteHead.color \\revert Stem.color \\revert Flag.color"


def pitch(rng, altered):
    p = rng.choice(PITCHES)
    if altered and rng.random() < 0.3:
        name = p.rstrip("',")
        p = rng.choice(ALTERED[name]) + p[len(name):]
    return p


def beat(rng, beamed=False):
    """One beat of ordinary music: (ly text, whether a grace may stand before it).
    With beamed, a third of the beats are beamed eighths and sixteenths,
    whose close stems stand beside each other as a grace note does beside
    its main note."""
    if beamed and rng.random() < 0.35:
        if rng.random() < 0.5:
            return "%s8[ %s8]" % (pitch(rng, True), pitch(rng, True)), True
        return "%s16[ %s %s %s]" % tuple(pitch(rng, True) for _ in range(4)), True
    pick = rng.random()
    if pick < 0.55:
        return "%s4" % pitch(rng, True), True
    if pick < 0.7:
        return "%s8 %s8" % (pitch(rng, True), pitch(rng, True)), True
    if pick < 0.8:
        return "<%s %s>4" % (pitch(rng, False), pitch(rng, False)), True
    if pick < 0.9:
        return "%s8. %s16" % (pitch(rng, True), pitch(rng, True)), True
    return "r4", False


def source(lines, seed, size, grace_share=0.45, beamed=False):
    """The page's music and its grace notes: (ly text, coloured ly text,
    [(kind, line, beat)])."""
    rng = random.Random(seed)
    body, coloured = [], []
    graces = []
    for line in range(lines):
        plain_line, colour_line = [], []
        for b in range(16):
            music, can = beat(rng, beamed)
            if can and rng.random() < grace_share:
                command, kind, value = rng.choice(GRACES)
                g = pitch(rng, True) + value
                plain_line.append("%s %s %s" % (command, g, music))
                colour_line.append("%s { %s%s%s } %s" % (command, COLOUR_ON[kind], g, COLOUR_OFF, music))
                graces.append((kind, line, b))
            else:
                plain_line.append(music)
                colour_line.append(music)
            if b % 4 == 3:
                plain_line.append("|")
                colour_line.append("|")
        body.append("  " + " ".join(plain_line) + " \\break")
        coloured.append("  " + " ".join(colour_line) + " \\break")
    head = ('\\version "2.22.0"\n'
            '#(set-global-staff-size %d)\n'
            '\\paper { #(set-paper-size "letter") indent = 0 ragged-right = ##f ragged-last = ##f '
            'ragged-bottom = ##t page-count = 1 }\n'
            '\\header { tagline = ##f }\n'
            '%% Made by make-grace-pages.py: single grace notes before some beats.\n'
            '\\score { \\new Staff { \\clef treble \\time 4/4 \\autoBeamOff \\accidentalStyle forget\n') % size
    tail = '\n  \\bar "|." } }\n'
    return head + "\n".join(body) + tail, head + "\n".join(coloured) + tail, graces


def make(out_dir, name, size=20, seed=1, lines=10, dpi=300, work=None, grace_share=0.45, beamed=False):
    """Engraves the page into out_dir (clean, noise, blur TIFFs) and answers
    [(tif, dpi, kind, rows)], each row a line of the truth file."""
    text, coloured_text, graces = source(lines, seed, size, grace_share, beamed)
    scratch = work or out_dir
    base, png, ly = jumps.engrave(out_dir, scratch, name, dpi, text, coloured_text)
    gap = max(2, size // 8)
    red = jumps.joined(pagekit.mask(png + ".png", "red", png + "-red.pbm"), gap)
    blue = jumps.joined(pagekit.mask(png + ".png", "blue", png + "-blue.pbm"), gap)
    # Reading order of the found boxes against the source's grace notes: by
    # the stave nearest to the box's middle, then from the left.
    staves = [ys for _, _, ys in pagekit.to_pixels(pagekit.svg_staves(ly, scratch, name), dpi)]

    def stave_of(b):
        middle = (b[1] + b[3]) / 2
        return min(range(len(staves)), key=lambda k: abs(middle - (staves[k][0] + staves[k][-1]) / 2))

    found = [(b, 1) for b in red] + [(b, 2) for b in blue]
    ordered = sorted(found, key=lambda e: (stave_of(e[0]), e[0][0]))
    rows = jumps.truth_rows(name, "grace", ordered, graces)
    return jumps.write_copies(base + ".png", out_dir, name, dpi, rows)


def write_truth(path, made, script="make-grace-pages.py"):
    jumps.write_truth(path, made, script)


def main():
    with tempfile.TemporaryDirectory() as work:
        made = make(HERE, "grace", size=20, seed=1, lines=10, work=work)
    write_truth(os.path.join(HERE, "truth-grace.txt"), made)


if __name__ == "__main__":
    sys.exit(main())
