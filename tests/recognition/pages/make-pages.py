#!/usr/bin/env python3
"""Makes the staff-detection test pages from the LilyPond sources beside it.

Each source is engraved as SVG (for the ground truth) and as PNG pages at
150, 300 and 600 dpi, which ImageMagick turns into bitonal CCITT G4 TIFF
files; the piano and choir pages also get degraded copies.  truth.txt
lists, per page file, the staff lines LilyPond drew, in pixels of that file:

  page <file> <dpi> <kind> <angle in degrees, clockwise> <staves per system>
  stave <first x> <end x> <y of each line, top first>

Needs lilypond and ImageMagick's convert.  Run from anywhere:
  tests/recognition/pages/make-pages.py
"""
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from pagekit import COPIES, run, staves_from_svg, to_pixels, write_tiff  # noqa: E402,F401

SOURCES = {
    # name: (staves per system, resolutions)
    "piano": (2, [150, 300, 600]),
    "choir": (4, [150, 300, 600]),
    "lines": (3, [150, 300, 600]),
    "sizes": (1, [150, 300, 600]),
    "ruled": (1, [150, 300, 600]),
    "many": (1, [300]),
}


def main():
    truth = []
    with tempfile.TemporaryDirectory() as work:
        for name, (per_system, resolutions) in SOURCES.items():
            source = os.path.join(HERE, name + ".ly")
            run("lilypond", "-dbackend=svg", "-o", os.path.join(work, name), source)
            staves = staves_from_svg(os.path.join(work, name + ".svg"))
            pngs = {}
            for dpi in sorted(set(resolutions + ([200] if name == "piano" else []))):
                base = os.path.join(work, "%s-%d" % (name, dpi))
                run("lilypond", "--png", "-dresolution=%d" % dpi, "-o", base, source)
                pngs[dpi] = base + ".png"
            for dpi in resolutions:
                tif = "%s-%d.tif" % (name, dpi)
                write_tiff(pngs[dpi], os.path.join(HERE, tif), dpi)
                truth.append((tif, dpi, "clean", 0, per_system, to_pixels(staves, dpi)))
            if name == "piano":
                for angle in (0.5, 1, 2, -1):
                    tif = "piano-rot%s.tif" % angle
                    write_tiff(pngs[300], os.path.join(HERE, tif), 300,
                               ("-background", "white", "-rotate", str(angle), "+repage"))
                    truth.append((tif, 300, "rotated", angle, per_system, []))
                write_tiff(pngs[300], os.path.join(HERE, "piano-noise.tif"), 300,
                           dict(COPIES)["noise"])
                truth.append(("piano-noise.tif", 300, "noise", 0, per_system, to_pixels(staves, 300)))
                write_tiff(pngs[300], os.path.join(HERE, "piano-blur.tif"), 300, dict(COPIES)["blur"])
                truth.append(("piano-blur.tif", 300, "blur", 0, per_system, to_pixels(staves, 300)))
                write_tiff(pngs[200], os.path.join(HERE, "piano-200.tif"), 200)
                truth.append(("piano-200.tif", 200, "clean", 0, per_system, to_pixels(staves, 200)))
                write_tiff(pngs[300], os.path.join(HERE, "piano-border.tif"), 300,
                           ("-bordercolor", "black", "-border", "40", "+repage"))
                truth.append(("piano-border.tif", 300, "border", 0, per_system, to_pixels(staves, 300, 40, 40)))
            if name == "choir":
                # Two systems side by side: a narrow copy of the page beside the
                # page itself, so that the page's middle falls on the right one.
                narrow = os.path.join(work, "narrow.png")
                run("convert", pngs[300], "-gravity", "West", "-crop", "75%x100%+0+0", "+repage", narrow)
                both = os.path.join(work, "both.png")
                run("convert", narrow, pngs[300], "+append", both)
                write_tiff(both, os.path.join(HERE, "choir-sidebyside.tif"), 300)
                truth.append(("choir-sidebyside.tif", 300, "sidebyside", 0, per_system, []))
    with open(os.path.join(HERE, "truth.txt"), "w") as out:
        out.write("# Made by make-pages.py from the LilyPond sources; see there for the format.\n")
        for tif, dpi, kind, angle, per_system, staves in truth:
            out.write("page %s %d %s %s %d\n" % (tif, dpi, kind, angle, per_system))
            for x0, x1, ys in staves:
                out.write("stave %d %d %s\n" % (x0, x1, " ".join(str(y) for y in ys)))


if __name__ == "__main__":
    sys.exit(main())
