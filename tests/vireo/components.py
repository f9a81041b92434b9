#!/usr/bin/env python3
"""Bounding boxes of the 8-connected dark components of a bitmap.

usage: components.py (BITMAP WIDTH HEIGHT)...
BITMAP: one byte per pixel, row by row; a pixel below 171 is dark.  Prints,
bitmap after bitmap, one line "x y width height" per component, sorted, and
a line "end" after each bitmap.
"""
import sys

import numpy as np
from scipy import ndimage


def main():
    args = sys.argv[1:]
    for i in range(0, len(args), 3):
        components(args[i], int(args[i + 1]), int(args[i + 2]))


def components(path, width, height):
    pixels = np.fromfile(path, dtype=np.uint8).reshape(height, width)
    labels, _ = ndimage.label(pixels < 171, structure=np.ones((3, 3), dtype=int))
    boxes = []
    for rows, columns in ndimage.find_objects(labels):
        boxes.append((columns.start, rows.start, columns.stop - columns.start, rows.stop - rows.start))
    for box in sorted(boxes):
        print('%d %d %d %d' % box)
    print('end')


if __name__ == '__main__':
    main()
