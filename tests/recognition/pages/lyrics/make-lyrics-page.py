#!/usr/bin/env python3
"""Makes the lyrics test page song-300.tif from song.ly beside it: engraved
as a PNG page at 300 dpi, which ImageMagick turns into a bitonal CCITT G4
TIFF file.  Needs lilypond and ImageMagick's convert.  Run from anywhere:
  tests/recognition/pages/lyrics/make-lyrics-page.py
"""
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
from pagekit import run, write_tiff  # noqa: E402


def main():
    with tempfile.TemporaryDirectory() as work:
        base = os.path.join(work, "song")
        run("lilypond", "--png", "-dresolution=300", "-o", base, os.path.join(HERE, "song.ly"))
        write_tiff(base + ".png", os.path.join(HERE, "song-300.tif"), 300)


if __name__ == "__main__":
    main()
