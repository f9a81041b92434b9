#!/usr/bin/python3
"""The joining of split characters on the LilyPond text pages: every
character of the pages that lilypond_crops.py engraved, read by the program's
text-symbol recognizer (TextJoins), and the share of the characters in several
pieces that the joining knows (i, j, !, quotation marks, colons, semicolons) that come out as one
record, and as one record naming them.

  text_joins.py --build build-rel --lilypond W/lilypond

W/lilypond holds the engraving's parts (part0, part1 ...), each with its
text pages t*.tif, their object lines t*-all.txt and the labels all.labels
in page order.
"""
import argparse
import glob
import os
import subprocess
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from lilypond_crops import symbol_table  # noqa: E402

SPLIT = 'ij!":;'


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--build', default='build')
    ap.add_argument('--lilypond', required=True)
    a = ap.parse_args()
    table = symbol_table('AllNet')
    parts = sorted(glob.glob(os.path.join(a.lilypond, 'part*/'))) or [a.lilypond]
    totals = {}
    for part in parts:
        labels = np.fromfile(os.path.join(part, 'all.labels'), dtype=np.int8)
        used = 0
        for objects in sorted(glob.glob(os.path.join(part, 't[0-9][0-9][0-9]-all.txt'))):
            with open(objects) as f:
                boxes = [l.split() for l in f if l.strip()]
            chars = os.path.join(a.lilypond, os.path.basename(part.rstrip('/')) + '-' +
                                 os.path.basename(objects).replace('-all.txt', '-chars.txt'))
            with open(chars, 'w') as f:
                for b, label in zip(boxes, labels[used:used + len(boxes)]):
                    f.write('%s %s %s %s %d\n' % (b[1], b[2], b[3], b[4], table[label] + 31))
            used += len(boxes)
            page = objects.replace('-all.txt', '.tif')
            out = subprocess.run([os.path.join(a.build, 'tools', 'TextJoins'), page, chars], check=True,
                                 capture_output=True, text=True).stdout
            for line in out.splitlines():
                c, n, one, right = line[0], *map(int, line[2:].split())
                t = totals.setdefault(c, [0, 0, 0])
                t[0] += n
                t[1] += one
                t[2] += right
        if used != len(labels):
            sys.exit('%s: %d labels but %d object lines' % (part, len(labels), used))
    split = [0, 0, 0]
    for c in SPLIT:
        if c in totals:
            n, one, right = totals[c]
            print('%s %4d  one record %4d (%.1f %%)  named %4d (%.1f %%)' %
                  (c, n, one, 100.0 * one / n, right, 100.0 * right / n))
            split = [s + v for s, v in zip(split, totals[c])]
    alls = [sum(v[k] for v in totals.values()) for k in range(3)]
    for name, (n, one, right) in (('split', split), ('all', alls)):
        if n:
            print('%-5s %4d  one record %4d (%.1f %%)  named %4d (%.1f %%)' %
                  (name, n, one, 100.0 * one / n, right, 100.0 * right / n))


if __name__ == '__main__':
    main()
