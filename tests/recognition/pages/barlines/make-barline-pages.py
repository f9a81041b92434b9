#!/usr/bin/env python3
"""Makes the barline test pages from the LilyPond sources beside it.

Each source is engraved twice at every resolution: in black, turned into a
bitonal CCITT G4 TIFF page, and with its BarLine and SpanBar grobs in red,
from which the ground truth is read: per stave, the runs of red columns
inside the stave's lines, grouped into barline signs.  The 300-dpi pages
also get rotated, noisy and blurred copies.  truth.txt lists per page file:

  page <file> <dpi> <kind> <angle> <staves per system>
  bars <stave> <y of its top line> <left>-<right>:<sign> ...   (pixels of that file)

A sign is the sequence of its parts from the left: | thin line, I thick
line, : repeat dots.  Rotated copies list their signs with x 0.

Needs lilypond and ImageMagick's convert.  Run from anywhere:
  tests/recognition/pages/barlines/make-barline-pages.py
"""
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
import pagekit  # noqa: E402
from pagekit import COPIES, read_pbm, run  # noqa: E402,F401

SOURCES = {
    # name: staves per system
    "barlines-single": 1,
    "barlines-piano": 2,
    "barlines-group": 4,
}
RED = "\\layout { \\context { \\Score \\override BarLine.color = #red \\override SpanBar.color = #red } }\n"


def red_columns(mask, top, bottom):
    """Per column, the red pixels between the rows top and bottom."""
    w, h, rows = mask
    counts = [0] * w
    for y in range(max(top, 0), min(bottom + 1, h)):
        row = rows[y]
        for b, byte in enumerate(row):
            if byte:
                for bit in range(8):
                    if byte & (0x80 >> bit):
                        x = b * 8 + bit
                        if x < w:
                            counts[x] += 1
    return counts


def signs(counts, height, spacing):
    """The barline signs of a stave: (left, right, sign)."""
    parts = []
    x = 0
    while x < len(counts):
        if counts[x] == 0:
            x += 1
            continue
        start = x
        tall = 0
        while x < len(counts) and counts[x] > 0:
            tall = max(tall, counts[x])
            x += 1
        if tall >= 0.7 * height:
            parts.append((start, x, "I" if x - start >= 0.35 * spacing else "|"))
        else:
            parts.append((start, x, ":"))
    groups = []
    for p in parts:
        if groups and p[0] - groups[-1][-1][1] < 0.9 * spacing:
            groups[-1].append(p)
        else:
            groups.append([p])
    return [(g[0][0], g[-1][1] - 1, "".join(q[2] for q in g)) for g in groups]


def main():
    truth = []
    with tempfile.TemporaryDirectory() as work:
        for name, per_system in SOURCES.items():
            source = os.path.join(HERE, name + ".ly")
            red = os.path.join(work, name + "-red.ly")
            with open(red, "w") as out:
                out.write(open(source).read().replace('\\include "bars.ily"',
                                                      '\\include "%s"\n%s' % (os.path.join(HERE, "bars.ily"), RED)))
            run("lilypond", "-dbackend=svg", "-o", os.path.join(work, name), source)
            staves = pagekit.staves_from_svg(os.path.join(work, name + ".svg"))
            for dpi in (200, 300):
                base = os.path.join(work, "%s-%d" % (name, dpi))
                run("lilypond", "--png", "-dresolution=%d" % dpi, "-o", base, source)
                run("lilypond", "--png", "-dpixmap-format=png16m", "-dresolution=%d" % dpi, "-o", base + "-red", red)
                mask = base + "-mask.pbm"
                run("convert", base + "-red.png", "-fuzz", "35%", "-fill", "white", "+opaque", "red",
                    "-fill", "black", "-opaque", "red", "-threshold", "50%", mask)
                m = read_pbm(mask)
                rows = []
                for k, (x0, x1, ys) in enumerate(pagekit.to_pixels(staves, dpi)):
                    spacing = (ys[-1] - ys[0]) / max(1, len(ys) - 1)
                    counts = red_columns(m, ys[0] + 1, ys[-1] - 1)
                    rows.append((k, ys[0], signs(counts, ys[-1] - ys[0] - 1, spacing)))
                tif = "%s-%d.tif" % (name, dpi)
                pagekit.write_tiff(base + ".png", os.path.join(HERE, tif), dpi)
                truth.append((tif, dpi, "clean", 0, per_system, rows))
                if dpi != 300:
                    continue
                for angle in (0.5, 1, 2):
                    tif = "%s-rot%s.tif" % (name, angle)
                    pagekit.write_tiff(base + ".png", os.path.join(HERE, tif), dpi,
                                     ("-background", "white", "-rotate", str(angle), "+repage"))
                    truth.append((tif, dpi, "rotated", angle, per_system,
                                  [(k, 0, [(0, 0, s) for _, _, s in r]) for k, _, r in rows]))
                tif = "%s-noise.tif" % name
                pagekit.write_tiff(base + ".png", os.path.join(HERE, tif), dpi,
                                 dict(COPIES)["noise"])
                truth.append((tif, dpi, "noise", 0, per_system, rows))
                tif = "%s-blur.tif" % name
                pagekit.write_tiff(base + ".png", os.path.join(HERE, tif), dpi, dict(COPIES)["blur"])
                truth.append((tif, dpi, "blur", 0, per_system, rows))
    with open(os.path.join(HERE, "truth.txt"), "w") as out:
        out.write("# Made by make-barline-pages.py from the LilyPond sources; see there for the format.\n")
        for tif, dpi, kind, angle, per_system, rows in truth:
            out.write("page %s %d %s %s %d\n" % (tif, dpi, kind, angle, per_system))
            for k, top, found in rows:
                out.write("bars %d %d %s\n" % (k, top, " ".join("%d-%d:%s" % f for f in found)))


if __name__ == "__main__":
    sys.exit(main())
