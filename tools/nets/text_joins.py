#!/usr/bin/python3
"""The joining of split characters on the LilyPond text pages: every
character of the pages that lilypond_crops.py engraved, read by the program's
text-symbol recognizer (TextJoins), and the share of the characters in several
pieces that the joining knows (i, j, !, quotation marks, colons, semicolons)
that come out as one record naming them.

  text_joins.py --build build-rel --lilypond W/lilypond [--explain ':i']

W/lilypond holds the engraving's parts (part0, part1 ...), each with its
text pages t*.tif, their object lines t*-all.txt, the labels all.labels in
page order and the two engravings (t*k.png in black, t*c.png coloured).

A character's box is the box of its ink on the page the recognizer reads
(the black engraving's pixels darker than 128 that the coloured one paints
in the character's hue), so that a record joined of all its pieces covers
it exactly.  Its pieces are the page's connected dark pixels that hold its
ink: a character of one piece is no split one; a piece that also holds
another character's ink is one with a neighbour it touches, which no joining
of pieces can give back as the character alone, and such characters are
counted apart.  With --explain, every character of the given ones that did
not come out as one record naming it is told: its pieces and their union
with the net's answers, and what became of them at each step of the
recognizer (TextJoins --explain).
"""
import argparse
import glob
import os
import subprocess
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from lilypond_crops import TEXT_HUES, TEXT_TOLERANCE, components, hue_masks, png_pixels, symbol_table  # noqa: E402

SPLIT = 'ij!":;'
# The characters the goal names (g is one piece in these fonts, and the
# words have no umlauts).
GOAL = 'ij":'


def engraving(tif, kind):
    base = tif[:-len('.tif')] + kind
    png = base + '.png' if os.path.exists(base + '.png') else base + '-page1.png'
    return png_pixels(png, base + '.ppm')


def character(box, dark, masks):
    """(ink box, pieces, touching) of the character whose coloured box
    (x0, y0, x1, y1, inclusive) is given: the box of its dark pixels, the
    number of connected dark pieces that hold its ink, and whether one of
    them holds another character's ink too."""
    x0, y0, x1, y1 = box
    inside = {name: m[y0:y1 + 1, x0:x1 + 1] & dark[y0:y1 + 1, x0:x1 + 1] for name, m in masks.items()}
    hue = max(inside, key=lambda name: inside[name].sum())
    own = inside[hue]
    if not own.any():
        return box, 0, False
    ys, xs = np.nonzero(own)
    ink = (x0 + xs.min(), y0 + ys.min(), x0 + xs.max(), y0 + ys.max())
    # The pieces, looked for around the box so that a neighbour's ink that
    # touches it is met.
    m = max(x1 - x0, y1 - y0) + 2
    ax0, ay0 = max(0, x0 - m), max(0, y0 - m)
    ax1, ay1 = min(dark.shape[1] - 1, x1 + m), min(dark.shape[0] - 1, y1 + m)
    region = dark[ay0:ay1 + 1, ax0:ax1 + 1]
    mine = np.zeros_like(region)
    mine[y0 - ay0:y1 - ay0 + 1, x0 - ax0:x1 - ax0 + 1] = own
    others = np.zeros_like(region)
    for name, mask in masks.items():
        if name != hue:
            others |= mask[ay0:ay1 + 1, ax0:ax1 + 1] & region
    pieces, touching = 0, False
    for b, pixels in components(region, with_pixels=True):
        ys, xs = zip(*pixels)
        if not mine[ys, xs].any():
            continue
        pieces += 1
        # Two pixels of another hue: a touching neighbour (the blend where
        # two hues meet is of neither).
        if others[ys, xs].sum() >= 2 or b[0] == 0 or b[1] == 0 or b[2] == ax1 - ax0 or b[3] == ay1 - ay0:
            touching = True
    return ink, pieces, touching


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--build', default='build')
    ap.add_argument('--lilypond', required=True)
    ap.add_argument('--explain', default='')
    a = ap.parse_args()
    table = symbol_table('AllNet')
    parts = sorted(glob.glob(os.path.join(a.lilypond, 'part*/'))) or [a.lilypond]
    # Per character and kind ('split': in pieces of its own, 'touching': one
    # of its pieces holds a neighbour, 'one': a single piece): characters,
    # one record, named.
    totals = {}
    for part in parts:
        labels = np.fromfile(os.path.join(part, 'all.labels'), dtype=np.int8)
        used = 0
        for objects in sorted(glob.glob(os.path.join(part, 't[0-9][0-9][0-9]-all.txt'))):
            with open(objects) as f:
                boxes = [l.split() for l in f if l.strip()]
            page = objects.replace('-all.txt', '.tif')
            dark = engraving(page, 'k').mean(2) < 128
            masks = hue_masks(engraving(page, 'c'), TEXT_HUES, TEXT_TOLERANCE)
            chars = os.path.join(a.lilypond, os.path.basename(part.rstrip('/')) + '-' +
                                 os.path.basename(objects).replace('-all.txt', '-chars.txt'))
            kinds = []
            with open(chars, 'w') as f:
                for b, label in zip(boxes, labels[used:used + len(boxes)]):
                    x, y, w, h = map(int, b[1:5])
                    c = chr(table[label] + 31)
                    ink, pieces, touching = character((x, y, x + w - 1, y + h - 1), dark, masks)
                    kinds.append((c, 'touching' if touching and pieces > 1 else 'split' if pieces > 1 else 'one'))
                    f.write('%d %d %d %d %d\n' % (ink[0], ink[1], ink[2] - ink[0] + 1, ink[3] - ink[1] + 1,
                                                  ord(c)))
            used += len(boxes)
            out = subprocess.run([os.path.join(a.build, 'tools', 'TextJoins'), page, chars] +
                                 (['--explain', a.explain] if a.explain else []), check=True,
                                 capture_output=True, text=True).stdout
            results = []
            for line in out.splitlines():
                if line.startswith('#'):
                    if ' box ' in line:
                        line += '  ' + os.path.relpath(page, a.lilypond)
                    print(line)
                    continue
                results.append(tuple(map(int, line.split())))
            if len(results) != len(kinds):
                sys.exit('%s: %d characters but %d results' % (page, len(kinds), len(results)))
            for (c, kind), (one, right) in zip(kinds, results):
                t = totals.setdefault((c, kind), [0, 0, 0])
                t[0] += 1
                t[1] += one
                t[2] += right
        if used != len(labels):
            sys.exit('%s: %d labels but %d object lines' % (part, len(labels), used))

    def line(name, n, one, right):
        if n:
            print('%-18s %4d  one record %4d (%5.1f %%)  named %4d (%5.1f %%)' %
                  (name, n, one, 100.0 * one / n, right, 100.0 * right / n))

    def total(chars, kinds):
        return [sum(v[k] for (c, kind), v in totals.items() if c in chars and kind in kinds) for k in range(3)]

    for c in SPLIT:
        for kind in ('split', 'touching', 'one'):
            line('%s %s' % (c, kind), *total(c, (kind,)))
    for name, chars in (('all six', SPLIT), ('i j " :', GOAL)):
        line('%s split' % name, *total(chars, ('split',)))
        line('%s touching' % name, *total(chars, ('touching',)))
        line('%s in pieces' % name, *total(chars, ('split', 'touching')))
    line('every character', *[sum(v[k] for v in totals.values()) for k in range(3)])


if __name__ == '__main__':
    main()
