#!/usr/bin/env python3
"""The 8-connected components of raw bitmaps (one byte per pixel, 1 ink),
as scipy finds them: for each "path width height" argument triple, one line
"x y width height pixels" per component, then "end"."""
import sys

import numpy as np
from scipy import ndimage

args = sys.argv[1:]
for i in range(0, len(args), 3):
    path, w, h = args[i], int(args[i + 1]), int(args[i + 2])
    image = np.fromfile(path, dtype=np.uint8).reshape(h, w)
    labels, count = ndimage.label(image, structure=np.ones((3, 3), dtype=int))
    sizes = ndimage.sum_labels(image, labels, index=range(1, count + 1)) if count else []
    for n, box in enumerate(ndimage.find_objects(labels)):
        ys, xs = box
        print(xs.start, ys.start, xs.stop - xs.start, ys.stop - ys.start, int(sizes[n]))
    print("end")
