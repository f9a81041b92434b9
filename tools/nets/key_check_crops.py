#!/usr/bin/python3
"""Training crops of the bridge's symbol net from the key check's own boxes:
LilyPond pages of key signatures and key changes with their cancelling
naturals, each box the key recognizers ask the net about (KeyCheckBoxes:
the page pass's staff detection, stick finder and key recognizers, the
crops cut from the recognizer's picture of the page) labelled by the
engraving's truth.

  key_check_crops.py --build build --work W/keys --pages 24 --seed 9851

Every page is engraved twice at the same layout: in black (the page the
recognizer reads) and with the key signatures' sharps, flats and the
cancelling naturals each in a hue of its own (the truth: a sign is the box
of its connected pixels of one hue).  A box is labelled with the sign it
holds (label_of), else it is junk (-1).  Time signatures stand at
line starts and beside key changes, so that their digits are among the
boxes.  Each page is read clean, blurred and with specks (degrade).  The
boxes asked depend on the net's answers: --table names the
table that answers (default the built-in one).  Writes
W/keys/musicalSymbolsNet.crops and .labels, and prints per truth the
answers the asking table gave.  The seeds must stay away from those of the
judged and the training LilyPond pages (their
random sources are seed * 1000 + page); the tests' pages are never read.
"""
import argparse
import collections
import os
import random
import subprocess
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from lilypond_crops import TIME_TYPES as LILY_TIME_TYPES  # noqa: E402
from lilypond_crops import boxes, render, rgb, staves, symbol_table  # noqa: E402

SHARP, FLAT, NATURAL = 120, 121, 122
HUES = {SHARP: 0, FLAT: 120, NATURAL: 240}
SHARP_KEYS = ['c', 'g', 'd', 'a', 'e', 'b', 'fis', 'cis']
FLAT_KEYS = ['c', 'f', 'bes', 'ees', 'aes', 'des', 'ges', 'ces']
SHARP_ORDER = 'fcgdaeb'
FLAT_ORDER = 'beadgcf'
# Diatonic ranges per clef (steps from the c below middle C, c = 0).
CLEFS = {'treble': (8, 18), 'bass': (-4, 6), 'alto': (2, 12), 'tenor': (0, 10)}


def key(rng):
    """(count, flats): a key of 0 to 7 sharps or flats."""
    return rng.randint(0, 7), rng.random() < 0.5


def key_name(k):
    count, flats = k
    return (FLAT_KEYS if flats else SHARP_KEYS)[count]


def pitch(step, k):
    """The LilyPond name of a diatonic step in the key (no accidental
    printed)."""
    letter = 'cdefgab'[step % 7]
    octave = step // 7
    count, flats = k
    name = letter
    if flats and letter in FLAT_ORDER[:count]:
        name += 'es'
    elif not flats and letter in SHARP_ORDER[:count]:
        name += 'is'
    return name + ("'" * octave if octave > 0 else ',' * -octave)


def measure(rng, clef, k, sixteenths):
    """A measure of quarters, halves and eighths (and a dotted quarter or a
    sixteenth where the time needs it) in the key."""
    low, high = CLEFS[clef]
    notes, left = [], sixteenths
    while left > 0:
        dur = rng.choice([d for d in (8, 4, 4, 2) if d <= left] or [d for d in (6, 3, 1) if d <= left])
        left -= dur
        name = {8: '2', 6: '4.', 4: '4', 3: '8.', 2: '8', 1: '16'}[dur]
        notes.append('r' + name if rng.random() < 0.08 else pitch(rng.randint(low, high), k) + name)
    return ' '.join(notes) + ' |'


# Time signatures set at line starts and beside key changes: their digits
# stand where the key check looks.
TIMES = [(4, 4), (2, 2), (3, 4), (2, 4), (3, 8), (6, 8), (9, 8), (12, 8), (5, 4), (6, 4), (3, 2), (7, 8), (5, 8)]
# In the coloured engraving each time signature has a hue of its own, away
# from the signs' hues by more than twice the boxes' tolerance.
TIME_HUES = dict(zip(TIMES, [20, 40, 60, 80, 100, 140, 160, 180, 200, 220, 260, 280, 300]))
# LilyPond engraves 4/4 and 2/2 as the C and the cut C.
TIME_TYPES = {t: {(4, 4): 125, (2, 2): 126}.get(t, LILY_TIME_TYPES.get(t)) for t in TIMES}


def source(rng, size, coloured, plain=0.0):
    colour = (lambda t: rgb(HUES[t])) if coloured else (lambda t: '#black')
    time_colour = (lambda t: rgb(TIME_HUES[t])) if coloured else (lambda t: '#black')

    def set_time(t):
        return '\\override Staff.TimeSignature.color = %s \\time %d/%d' % (time_colour(t), t[0], t[1])
    out = ['\\version "2.24.0"', '#(set-global-staff-size %d)' % size,
           '\\paper { indent = 0 ragged-right = ##f ragged-last = ##f tagline = ##f page-count = 1 }',
           '\\header { tagline = ##f }', '{',
           '\\set Staff.explicitClefVisibility = #end-of-line-invisible',
           '\\set Staff.explicitKeySignatureVisibility = #end-of-line-invisible',
           '\\override Staff.KeyCancellation.break-visibility = #\'#(#f #t #f)',
           '\\override Staff.KeyCancellation.color = %s' % colour(NATURAL)]

    def set_key(k):
        return '\\override Staff.KeySignature.color = %s \\key %s \\major' % (colour(FLAT if k[1] else SHARP),
                                                                              key_name(k))
    lines = rng.randint(8, 11)
    k = key(rng)
    time = rng.choice(TIMES)
    for line in range(lines):
        clef = rng.choice(['treble', 'treble', 'bass', 'bass', 'alto', 'tenor'])
        if rng.random() < 0.7:
            k = key(rng)
        bare = plain > 0 and rng.random() < plain
        if bare:
            k = (0, False)
        out.append('\\clef %s %s' % (clef, set_key(k)))
        if line == 0 or bare or rng.random() < 0.35:
            time = rng.choice(TIMES)
            out.append(set_time(time))
        for m in range(rng.randint(3, 5)):
            if m > 0 and rng.random() < 0.15:
                time = rng.choice(TIMES)
                out.append(set_time(time))
            if m > 0 and rng.random() < 0.45:
                new = key(rng)
                # More cancellations: now and then a change to C major or
                # to the other kind.
                if rng.random() < 0.3:
                    new = (0, False)
                elif rng.random() < 0.3 and k[0] > 0:
                    new = (rng.randint(1, 7), not k[1])
                if new != k:
                    k = new
                    out.append(set_key(k))
            out.append(measure(rng, clef, k, 16 * time[0] // time[1]))
        out.append('\\break')
    out.append('\\bar "|." }')
    return '\n'.join(out) + '\n'


def label_of(box, signs, index, digits=(), asked=0):
    """The label of a key-check box (x, y, w, h): the net's output of the
    sign it holds whole (at least 80 % of the sign's columns and 90 % of its
    rows, the box at most 2.2 sign widths wide, no other sign's greater part
    inside); else the sign whose greater part (half its columns and rows) it
    holds, alone, when that is not what the recognizers looked for there
    (asked: bit t - 120 for each accidental t asked about), and a box of
    no sign whose greater part is a time signature's (or its C) that time
    signature: a box over a sharp or a time signature's digits must not be
    free to read as the flat looked for; else -1, junk: a box of no sign, of
    two signs, or of the sign looked for cut off or a level too high or too
    low.  digits: (type, box) of the time signatures."""
    x0, y0, x1, y1 = box[0], box[1], box[0] + box[2] - 1, box[1] + box[3] - 1

    def shares(part):
        a0, b0, a1, b1 = part
        return ((min(x1, a1) - max(x0, a0) + 1) / float(a1 - a0 + 1),
                (min(y1, b1) - max(y0, b0) + 1) / float(b1 - b0 + 1))

    held, near = [], []
    for t, part in signs:
        columns, rows = shares(part)
        if columns <= 0 or rows <= 0:
            continue
        if columns >= 0.8 and rows >= 0.9 and x1 - x0 + 1 <= 2.2 * (part[2] - part[0] + 1):
            held.append(t)
        if columns >= 0.5 and rows >= 0.5:
            near.append(t)
    if len(held) == 1 and len(near) == 1:
        return index[held[0]]
    if len(near) == 1 and not asked & (1 << (near[0] - SHARP)):
        return index[near[0]]
    if held or near:
        return -1
    times = set(t for t, part in digits if min(shares(part)) >= 0.5)
    return index[times.pop()] if len(times) == 1 else -1


def degrade(src, dst, kind, rng):
    """A copy of the page as scans give it: blurred and thresholded anew
    (strokes thicker or thinner, digits and signs run together; kind "b"),
    or with specks of ink and of paper (kind "n")."""
    if kind == 'b':
        subprocess.run(['convert', src, '-blur', '0x%.2f' % rng.uniform(0.8, 1.6), '-threshold',
                        '%d%%' % rng.randint(42, 60), '-depth', '8', '-compress', 'none', dst], check=True)
        return
    grey = subprocess.run(['convert', src, '-depth', '8', 'gray:-'], check=True, capture_output=True).stdout
    size = subprocess.run(['identify', '-format', '%w %h', src], check=True, capture_output=True, text=True).stdout
    w, h = [int(v) for v in size.split()]
    page = np.frombuffer(grey, np.uint8).reshape(h, w).copy()
    noise = np.random.RandomState(rng.randint(0, 2 ** 31 - 1))
    share = rng.uniform(0.002, 0.01)
    page[noise.random_sample(page.shape) < share] = 0
    page[noise.random_sample(page.shape) < share] = 255
    subprocess.run(['convert', '-size', '%dx%d' % (w, h), '-depth', '8', 'gray:-', '-compress', 'none', dst],
                   input=page.tobytes(), check=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--build', default='build')
    ap.add_argument('--work', required=True)
    ap.add_argument('--pages', type=int, default=24)
    ap.add_argument('--seed', type=int, default=9851)
    ap.add_argument('--first-page', type=int, default=0, help='the first page (several processes draw one set)')
    ap.add_argument('--plain', type=float, default=0.0,
                    help='the share of lines without a key, their time signature beside the clef as the key '
                         'check meets it where there is no key (default 0)')
    ap.add_argument('--table', default='', help='the symbol-net table that answers the key check (default: built in)')
    a = ap.parse_args()
    os.makedirs(a.work, exist_ok=True)
    table = symbol_table('MusicalSymbolsNet')
    index = {t: table.index(t) for t in list(HUES) + list(TIME_TYPES.values())}
    crops, labels = [], []
    answers = collections.Counter()
    for page in range(a.first_page, a.first_page + a.pages):
        rng = random.Random(a.seed * 1000 + page)
        size = rng.choice([15, 16, 17, 18, 19, 20, 21, 22])
        resolution = rng.choice([240, 300, 300, 300, 360])
        base = os.path.join(a.work, 'k%03d' % page)
        state = rng.getstate()
        black, png = render(source(rng, size, False, a.plain), base + 'k', resolution)
        rng.setstate(state)
        coloured, _ = render(source(rng, size, True, a.plain), base + 'c', resolution)
        if black.shape != coloured.shape:
            sys.exit('the two engravings differ in size')
        if not staves(black.mean(2)):
            continue
        subprocess.run(['convert', png, '-background', 'white', '-alpha', 'remove', '-colorspace', 'Gray',
                        '-depth', '8', '-compress', 'none', base + '.tif'], check=True)
        by = boxes(coloured, {t: h for t, h in HUES.items()})
        signs = [(t, b) for t, bxs in by.items() for b in bxs if b[3] - b[1] >= 4]
        digits = [(TIME_TYPES[t], b) for t, bxs in boxes(coloured, TIME_HUES).items() for b in bxs
                  if b[3] - b[1] >= 4]
        for copy in ('', 'b', 'n'):
            page_base = base + copy
            if copy:
                degrade(base + '.tif', page_base + '.tif', copy, rng)
            run = subprocess.run([os.path.join(a.build, 'tools', 'KeyCheckBoxes'), page_base + '.tif',
                                  str(resolution), page_base] + ([a.table] if a.table else []),
                                 capture_output=True, text=True)
            if run.returncode != 0:
                print('page %d%s: %s' % (page, copy, run.stderr.strip()))
                continue
            with open(page_base + '.crops', 'rb') as f:
                page_crops = f.read()
            with open(page_base + '.boxes') as f:
                asked = [[int(v) for v in line.split()] for line in f if line.strip()]
            if len(page_crops) != 29 * 29 * len(asked):
                sys.exit('page %d%s: %d boxes but %d bytes of crops' % (page, copy, len(asked), len(page_crops)))
            for i, b in enumerate(asked):
                lab = label_of(b, signs, index, digits, b[5] if len(b) > 5 else 0)
                labels.append(lab)
                crops.append(page_crops[i * 29 * 29:(i + 1) * 29 * 29])
                answers[(table[lab] if lab >= 0 else -1, b[4])] += 1
        for ext in ('k.ppm', 'c.ppm', 'k.png', 'c.png', 'k-page1.png', 'c-page1.png'):
            if os.path.exists(base + ext):
                os.remove(base + ext)
    with open(os.path.join(a.work, 'musicalSymbolsNet.crops'), 'wb') as f:
        f.write(b''.join(crops))
    with open(os.path.join(a.work, 'musicalSymbolsNet.labels'), 'wb') as f:
        f.write(np.array(labels, np.int8).tobytes())
    counts = collections.Counter(labels)
    print('musicalSymbolsNet %6d key-check crops  %s' % (len(labels), dict(sorted(counts.items()))))
    for truth in (SHARP, FLAT, NATURAL, 'time', -1):
        row = collections.Counter()
        for (tr, t), n in answers.items():
            if tr == truth or (truth == 'time' and tr in TIME_TYPES.values()):
                row[t] += n
        print('truth %s: answered %s' % (truth, dict(sorted(row.items(), key=lambda kv: -kv[1]))))


if __name__ == '__main__':
    main()
