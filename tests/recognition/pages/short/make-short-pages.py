#!/usr/bin/env python3
"""Makes the page of one short stave: short.ly engraved by LilyPond at 300 dpi
on its default paper (one stave of two bars, which ends before the page's
middle), written as an 8-bit grey TIFF (short-grey.tif, LZW) and as a
bitonal one (short-bilevel.tif, CCITT G4).

Needs lilypond and ImageMagick's convert.  Run from anywhere:
  tests/recognition/pages/short/make-short-pages.py
"""
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from pagekit import run, write_tiff  # noqa: E402


def main():
    with tempfile.TemporaryDirectory() as work:
        base = os.path.join(work, "short")
        run("lilypond", "--png", "-dresolution=300", "-o", base, os.path.join(HERE, "short.ly"))
        run("convert", base + ".png", "-colorspace", "Gray", "-depth", "8", "-units", "PixelsPerInch",
            "-density", "300", "-compress", "LZW", os.path.join(HERE, "short-grey.tif"))
        write_tiff(base + ".png", os.path.join(HERE, "short-bilevel.tif"), 300)


if __name__ == "__main__":
    main()
