#!/usr/bin/env python3
"""Makes the jump-sign test page: jumps.ly (a stave per line, four measures
each, segno and coda signs over barlines inside the lines among rehearsal
letters, fingerings, dynamics and tempo words), written by this script.

The source is engraved in black and once with the segno signs red and the
coda signs blue; the ground truth is read from the coloured render: the
coloured blobs of one sign, joined when they lie close, give its box (left,
top, right, bottom, right and bottom exclusive).  The 300-dpi page also
gets noisy and blurred copies.  truth.txt lists per page file:

  page <file> <dpi> <kind>
  jump <left> <top> <right> <bottom> <1 segno, 2 coda> <line> <measure>

line and measure count from 0 in reading order; the sign stands over the
barline in front of that measure.

make() also serves the classifier's training (tools/linear-train): other
staff sizes and music variants, made in a scratch folder.

Needs lilypond and ImageMagick's convert.  Run from anywhere:
  tests/recognition/pages/jumps/make-jump-pages.py
"""
import os
import random
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
import pagekit  # noqa: E402

SEGNO = '\\mark \\markup { \\musicglyph "scripts.segno" }'
CODA = '\\mark \\markup { \\musicglyph "scripts.coda" }'
SEGNO_RED = '\\mark \\markup { \\with-color #red \\musicglyph "scripts.segno" }'
CODA_BLUE = '\\mark \\markup { \\with-color #blue \\musicglyph "scripts.coda" }'
# Music of one measure; what stands over the barlines between measures.
MEASURES = ["c''4 d'' e'' f''", "g'2 a'4-3 b'-4", "e'8 f' g' a' b'4 c''", "f''2\\p d''", "a'4 c'' e''2",
            "b4 d' g'2\\mf", "c'1", "d''4. c''8 b'2", "g'4 g' r2", "e''4 c'' g' e'"]
OTHERS = ["\\mark \\default", "\\tempo \"Allegro\"", "\\mark \\markup \\box \"B\"", "\\key g \\major",
          "\\key c \\major", "\\clef bass", "\\clef treble", "\\mark \\markup \"Fine\"",
          "\\mark \\markup \"D.C.\"", "\\mark \\markup \\bold \"12\"", "\\mark \\markup \\italic \"To Coda\"",
          "", ""]


def source(lines, seed, size):
    """The page's music and its signs: (ly text, [(kind, line, measure)])."""
    rng = random.Random(seed)
    body = []
    signs = []
    for line in range(lines):
        bars = []
        for m in range(4):
            before = ""
            if m > 0:
                pick = rng.random()
                if pick < 0.35:
                    before = SEGNO
                    signs.append((1, line, m))
                elif pick < 0.7:
                    before = CODA
                    signs.append((2, line, m))
                else:
                    before = rng.choice(OTHERS)
            elif line > 0 and rng.random() < 0.3:
                before = "\\clef treble"
            bars.append("%s %s |" % (before, rng.choice(MEASURES)))
        body.append("  " + " ".join(bars) + " \\break")
    text = ('\\version "2.22.0"\n'
            '#(set-global-staff-size %d)\n'
            '\\paper { #(set-paper-size "letter") indent = 0 ragged-right = ##f ragged-last = ##f '
            'ragged-bottom = ##t }\n'
            '\\header { tagline = ##f }\n'
            '%% Made by make-jump-pages.py: segno and coda signs over barlines.\n'
            '\\score { \\new Staff { \\clef treble \\time 4/4\n%s\n  \\bar "|." } }\n') % (size, "\n".join(body))
    return text, signs


def joined(mask, gap):
    """The coloured blobs, those lying within gap of each other joined."""
    boxes = pagekit.join_near(pagekit.blobs(mask, min_height=1), gap)
    return sorted(boxes, key=lambda b: (b[1] // 40, b[0]))


def make(out_dir, name, size=20, seed=1, lines=10, dpi=300, work=None):
    """Engraves the page into out_dir (clean, noise, blur TIFFs) and answers
    [(tif, dpi, kind, rows)], each row a line of the truth file."""
    text, signs = source(lines, seed, size)
    scratch = work or out_dir
    base, png, _ = engrave(out_dir, scratch, name, dpi, text, text.replace(SEGNO, SEGNO_RED).replace(CODA, CODA_BLUE))
    gap = max(4, size // 3)
    red = joined(pagekit.mask(png + ".png", "red", png + "-red.pbm"), gap)
    blue = joined(pagekit.mask(png + ".png", "blue", png + "-blue.pbm"), gap)
    # Reading order of the found boxes against the source's signs: by line
    # (rows bands), then from the left.
    found = sorted([(b, 1) for b in red] + [(b, 2) for b in blue], key=lambda e: (e[0][1], e[0][0]))
    lines_of = []
    for b, v in found:
        if lines_of and abs(lines_of[-1][-1][0][1] - b[1]) < 10 * size / 20 * 12:
            lines_of[-1].append((b, v))
        else:
            lines_of.append([(b, v)])
    ordered = [e for line in lines_of for e in sorted(line, key=lambda e: e[0][0])]
    rows = truth_rows(name, "jump", ordered, signs)
    return write_copies(base + ".png", out_dir, name, dpi, rows)


def engrave(out_dir, scratch, name, dpi, text, coloured_text):
    """Writes the source into out_dir and engraves it in black and coloured
    into scratch: (black page base, coloured page base, its source), the
    bases without ".png"."""
    ly = os.path.join(out_dir, name + ".ly")
    with open(ly, "w") as f:
        f.write(text)
    base = os.path.join(scratch, "%s-%d" % (name, dpi))
    pagekit.engrave(ly, base, dpi, coloured_text)
    png = base + "-c"
    return base, png, ly


def truth_rows(name, tag, ordered, symbols):
    """The coloured boxes in reading order, [(box, kind)], paired with the
    source's symbols, [(kind, line, place)], as truth rows."""
    if len(ordered) != len(symbols):
        raise SystemExit("%s: %d coloured %s symbols for %d in the source" % (name, len(ordered), tag, len(symbols)))
    rows = []
    for (b, v), (kind, line, place) in zip(ordered, symbols):
        if v != kind:
            raise SystemExit("%s: %s order differs from the source" % (name, tag))
        rows.append("%s %d %d %d %d %d %d %d" % ((tag,) + b + (v, line, place)))
    return rows


def write_copies(png, out_dir, name, dpi, rows):
    """The page's clean, noisy and blurred TIFFs: [(tif, dpi, kind, rows)]."""
    return [page + (rows,) for page in pagekit.write_copies(png, out_dir, name, dpi)]


def write_truth(path, made, script="make-jump-pages.py"):
    pagekit.write_truth(path, "# Made by %s; see there for the format." % script, made)


def main():
    with tempfile.TemporaryDirectory() as work:
        made = make(HERE, "jumps", size=20, seed=1, work=work)
    write_truth(os.path.join(HERE, "truth.txt"), made)


if __name__ == "__main__":
    sys.exit(main())
