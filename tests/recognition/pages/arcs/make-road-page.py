#!/usr/bin/env python3
"""Makes road-300.tif, the page of the program's recognition road, from
road.ly beside it: engraved at 300 dpi, clean only.  What the page holds is
written in the source's "% holds:" line (the test reads it there).

Needs lilypond and ImageMagick's convert.  Run from anywhere:
  tests/recognition/pages/arcs/make-road-page.py
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
import pagekit  # noqa: E402


if __name__ == "__main__":
    sys.exit(pagekit.write_clean_page(HERE, "road"))
