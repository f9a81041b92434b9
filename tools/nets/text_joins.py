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
import re
import subprocess
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from lilypond_crops import TEXT_HUES, TEXT_TOLERANCE, character, hue_masks, png_pixels, symbol_table  # noqa: E402

SPLIT = 'ij!":;'
# The characters the goal names (g is one piece in these fonts, and the
# words have no umlauts).
GOAL = 'ij":'


def engraving(tif, kind):
    base = tif[:-len('.tif')] + kind
    png = base + '.png' if os.path.exists(base + '.png') else base + '-page1.png'
    return png_pixels(png, base + '.ppm')


def second_pass_joins(c, pieces):
    """Whether the joining's second pass can join a colon's two dots or a
    semicolon's dot and comma (piece boxes x0, y0, x1, y1, inclusive) by
    their places alone, as the character net's answers allow: the entry met
    first in x order is the current one (a dot), the other its partner;
    when that fails, the other way round."""
    if len(pieces) != 2:
        return False
    a, b = sorted(pieces, key=lambda p: (p[0], p[1]))
    if c == ';':
        # The dot above, the comma below.
        dot, comma = sorted(pieces, key=lambda p: p[1])
        orders = [(dot, comma)]
    else:
        orders = [(a, b), (b, a)]
    for cur, q in orders:
        x, y, w, h = cur[0], cur[1], cur[2] - cur[0] + 1, cur[3] - cur[1] + 1
        if not (q[0] >= x - w // 2 and q[2] <= x + w + w // 2 - 1):
            continue
        if y + h - 1 < q[1] <= y + 3 * h - 1:
            return True
        if c == ':' and y - 2 * h <= q[3] < y:
            return True
    return False


def fonts(ly):
    """(font, size in points, characters) of each line of a text page's
    LilyPond source."""
    sources = []
    with open(ly) as f:
        for line in f:
            m = re.match(r'\\markup \\line \{ (.*?) \\abs-fontsize #([0-9.]+) \{(.*)\} \}$', line.strip())
            if m:
                chars = [c.replace('\\"', '"') for c in re.findall(r'"((?:\\"|[^"])*)"', m.group(3))]
                sources.append((m.group(1).replace("\\override #'(font-name . ", '').rstrip(')'),
                                float(m.group(2)), chars))
    return sources


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--build', default='build')
    ap.add_argument('--lilypond', required=True)
    ap.add_argument('--explain', default='')
    ap.add_argument('--geometry', action='store_true',
                    help='every colon and semicolon: its pieces, font and whether the second pass can join them')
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
            page_chars = [chr(table[label] + 31) for label in labels[used:used + len(boxes)]]
            # The font of each character: the source's lines matched in turn
            # (a line whose characters do not come next was left out of the
            # page's objects).
            font_of, at = [], 0
            for font, size, line_chars in fonts(page.replace('.tif', 'k.ly')):
                if page_chars[at:at + len(line_chars)] == line_chars:
                    font_of.extend(['%s %.1f pt' % (font, size)] * len(line_chars))
                    at += len(line_chars)
            font_of.extend(['?'] * (len(boxes) - len(font_of)))
            with open(chars, 'w') as f:
                for n, (b, c) in enumerate(zip(boxes, page_chars)):
                    x, y, w, h = map(int, b[1:5])
                    ink, pieces, touching = character((x, y, x + w - 1, y + h - 1), dark, masks)
                    kind = 'touching' if touching and len(pieces) > 1 else 'split' if len(pieces) > 1 else 'one'
                    if kind == 'split' and c in ':;':
                        if not second_pass_joins(c, pieces):
                            kind = 'apart'
                        if a.geometry:
                            pieces.sort(key=lambda p: p[1])
                            top, low = pieces[0], pieces[-1]
                            th = top[3] - top[1] + 1
                            print('= %s %s  top piece %dx%d, the lower\'s top %d rows below its top (the second pass '
                                  'looks up to %d), columns %+d  %s  %s' %
                                  (c, kind, top[2] - top[0] + 1, th, low[1] - top[1], 3 * th - 1, low[0] - top[0],
                                   font_of[n], os.path.relpath(page, a.lilypond)))
                    kinds.append((c, kind))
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
        for kind in ('split', 'apart', 'touching', 'one'):
            line('%s %s' % (c, kind), *total(c, (kind,)))
    for name, chars in (('all six', SPLIT), ('i j " :', GOAL)):
        line('%s split' % name, *total(chars, ('split',)))
        line('%s apart' % name, *total(chars, ('apart',)))
        line('%s touching' % name, *total(chars, ('touching',)))
        line('%s in pieces' % name, *total(chars, ('split', 'apart', 'touching')))
    line('every character', *[sum(v[k] for v in totals.values()) for k in range(3)])


if __name__ == '__main__':
    main()
