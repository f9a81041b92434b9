#!/usr/bin/python3
"""Held-out crops from a second engraving: pages that LilyPond renders from
generated sources, the ground truth taken from colours.

  lilypond_crops.py --build build --work W/lily --pages 12 --seed 9101

Each page is a generated piece engraved twice at the same layout: once in
black (the page the recognizer sees, binarized at 128) and once with every
grob class of interest in its own hue (the boxes: connected pixels of one
hue, pieces of one hue less than a line distance apart joined).  The staves
are found from the black page's rows.  Every box becomes an object line for
the crop tool (CropNets, the networks' own rectangle rules and cut), as a
positive of the nets it answers and a negative of the others; the crops and
labels of each net are written as W/lily/NET.crops and NET.labels, ready for
NetAccuracy.  Needs lilypond and ImageMagick's convert.
"""
import argparse
import collections
import os
import random
import subprocess
import sys

import numpy as np

# Grob classes by hue (degrees); colours are full-saturation RGB fractions.
HUES = {
    'dot': 0, 'pedalDown': 30, 'cutsig': 45, 'timesig': 60, 'percent': 90, 'half': 120, 'clef': 150,
    'trill': 180, 'accidental': 210, 'whole': 240, 'pedalUp': 270, 'solid': 300, 'rest': 330,
}


def rgb(hue):
    h = hue / 60.0
    x = 1 - abs(h % 2 - 1)
    r, g, b = [(1, x, 0), (x, 1, 0), (0, 1, x), (0, x, 1), (x, 0, 1), (1, 0, x)][int(h) % 6]
    return '#(rgb-color %.3f %.3f %.3f)' % (r * 0.8, g * 0.8, b * 0.8)


PITCHES = ["a", "b", "c'", "d'", "e'", "f'", "g'", "a'", "b'", "c''", "d''", "e''", "f''", "g''", "a''", "b''",
           "c'''"]


def piece(rng, coloured, time):
    """A LilyPond source: a few lines of random notes, rests, dots, trills,
    pedal marks and percent repeats."""
    c = (lambda name: rgb(HUES[name])) if coloured else (lambda name: '#black')
    size = rng.choice([14, 16, 18, 20, 23, 26])
    out = ['\\version "2.24.0"', '#(set-global-staff-size %d)' % size,
           '\\paper { indent = 0 ragged-last = ##t tagline = ##f }', '\\header { tagline = ##f }', '{',
           '\\override Staff.Dots.color = %s' % c('dot'),
           '\\override Staff.TimeSignature.color = %s' % c('cutsig' if time == '2/2' else 'timesig'),
           '\\override Staff.PercentRepeat.color = %s' % c('percent'),
           '\\override Staff.Clef.color = %s' % c('clef'),
           '\\override Staff.Accidental.color = %s' % c('accidental'),
           '\\override Staff.Rest.color = %s' % c('rest'),
           '\\override Staff.MultiMeasureRest.color = %s' % c('rest'),
           '\\clef %s' % rng.choice(['treble', 'treble', 'bass', 'alto']),
           '\\time %s' % time]
    measures = 0
    common = time in ('4/4', '2/2')
    while measures < 24:
        measure = []
        if common and measures > 0 and rng.random() < 0.2:
            # Common and cut time in turn, each in its own colour.
            cut = rng.random() < 0.5
            measure.append('\\once \\override Staff.TimeSignature.color = %s \\time %s' %
                           (c('cutsig' if cut else 'timesig'), '2/2' if cut else '4/4'))
        left = 16  # sixteenths in a 4/4 measure; other meters just run on
        while left > 0:
            choices = [d for d in (16, 12, 8, 6, 4, 3, 2, 1) if d <= left]
            dur = 16 if left == 16 and rng.random() < 0.25 else rng.choice(choices)
            name = {16: '1', 12: '2.', 8: '2', 6: '4.', 4: '4', 3: '8.', 2: '8', 1: '16'}[dur]
            left -= dur
            if rng.random() < 0.12:
                measure.append('r' + name)
                continue
            pitch = rng.choice(PITCHES)
            if rng.random() < 0.15:
                pitch = pitch[0] + rng.choice(['is', 'es']) + pitch[1:]
            head = 'whole' if dur == 16 else ('half' if dur in (8, 12) else 'solid')
            note = '\\tweak color %s %s%s' % (c(head), pitch, name)
            if rng.random() < 0.15:
                note += '-\\tweak color %s \\trill' % c('trill')
            if rng.random() < 0.12:
                note += '-\\tweak color %s \\sustainOn' % c('pedalDown')
            elif rng.random() < 0.1:
                note += '-\\tweak color %s \\sustainOff' % c('pedalUp')
            measure.append(note)
        text = ' '.join(measure) + ' |'
        if common and rng.random() < 0.15:
            text = '\\repeat percent 2 { %s }' % text
            measures += 1
        out.append(text)
        measures += 1
    out.append('}')
    return '\n'.join(out) + '\n'


def render(ly, base, resolution):
    with open(base + '.ly', 'w') as f:
        f.write(ly)
    subprocess.run(['lilypond', '--png', '-dresolution=%d' % resolution, '-o', base, base + '.ly'],
                   check=True, capture_output=True)
    png = base + '.png' if os.path.exists(base + '.png') else base + '-page1.png'
    subprocess.run(['convert', png, '-background', 'white', '-alpha', 'remove', '-depth', '8', base + '.ppm'],
                   check=True)
    with open(base + '.ppm', 'rb') as f:
        data = f.read()
    # P6 header: magic, width, height, maxval, then the samples.
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    w, h = int(fields[1]), int(fields[2])
    return np.frombuffer(data[at + 1:at + 1 + w * h * 3], np.uint8).reshape(h, w, 3), png


def staves(black):
    """(top line row, bottom line row, line distance) of every five-line staff."""
    dark = black < 128
    rows = dark.sum(1)
    lines, y = [], 0
    threshold = 0.5 * dark.shape[1] * 0.6
    while y < len(rows):
        if rows[y] > threshold:
            start = y
            while y < len(rows) and rows[y] > threshold:
                y += 1
            lines.append((start + y - 1) / 2.0)
        y += 1
    found = []
    i = 0
    while i + 4 < len(lines):
        group = lines[i:i + 5]
        gaps = np.diff(group)
        if gaps.max() - gaps.min() <= 2:
            found.append((int(round(group[0])), int(round(group[4])), float(gaps.mean())))
            i += 5
        else:
            i += 1
    return found


def boxes(coloured):
    """Per class, the boxes (x, y, w, h) of its connected pixels, joined when
    less than gap apart."""
    img = coloured.astype(np.float32) / 255.0
    mx, mn = img.max(2), img.min(2)
    sat = (mx - mn) / np.maximum(mx, 1e-6)
    r, g, b = img[..., 0], img[..., 1], img[..., 2]
    hue = (np.degrees(np.arctan2(np.sqrt(3) * (g - b), 2 * r - g - b)) + 360) % 360
    strong = (sat > 0.35) & (mx < 0.97)
    result = {}
    for name, h0 in HUES.items():
        dist = np.minimum(abs(hue - h0), 360 - abs(hue - h0))
        mask = strong & (dist < 7)
        result[name] = components(mask)
    return result


def components(mask):
    ys, xs = np.nonzero(mask)
    seen = set()
    pixels = set(zip(ys.tolist(), xs.tolist()))
    out = []
    for p in zip(ys.tolist(), xs.tolist()):
        if p in seen:
            continue
        stack, y0, y1, x0, x1 = [p], p[0], p[0], p[1], p[1]
        seen.add(p)
        while stack:
            y, x = stack.pop()
            y0, y1, x0, x1 = min(y0, y), max(y1, y), min(x0, x), max(x1, x)
            for dy in (-1, 0, 1):
                for dx in (-1, 0, 1):
                    q = (y + dy, x + dx)
                    if q in pixels and q not in seen:
                        seen.add(q)
                        stack.append(q)
        out.append([x0, y0, x1, y1])
    return out


def join(bxs, gap):
    bxs = [list(b) for b in bxs]
    changed = True
    while changed:
        changed = False
        for i in range(len(bxs)):
            for j in range(i + 1, len(bxs)):
                a, b = bxs[i], bxs[j]
                if a[0] - gap <= b[2] and b[0] - gap <= a[2] and a[1] - gap <= b[3] and b[1] - gap <= a[3]:
                    bxs[i] = [min(a[0], b[0]), min(a[1], b[1]), max(a[2], b[2]), max(a[3], b[3])]
                    del bxs[j]
                    changed = True
                    break
            if changed:
                break
    return bxs


# For each net: the label of each class (classes not named are left out).
NETS = {
    'dotNet': {'dot': 0, 'rest': 1, 'accidental': 1, 'trill': 1, 'pedalUp': 1, 'solid': 1},
    'TrillNet': {'trill': 0, 'pedalDown': 1, 'pedalUp': 1, 'dot': 1, 'rest': 1, 'accidental': 1, 'timesig': 1},
    'wholeNotesNet': {'whole': 0, 'half': 1, 'solid': 1, 'rest': 1, 'accidental': 1},
    'wholeNotesOnLinesNet': {'whole@line': 0, 'half': 1, 'solid': 1, 'rest': 1, 'accidental': 1},
    'wholeNotesOnSpacesNet': {'whole@space': 0, 'half': 1, 'solid': 1, 'rest': 1, 'accidental': 1},
    'noteheadsNet': {'half': 0, 'solid': 1, 'rest': 2, 'accidental': 2, 'clef': 2},
    'solidNoteheadsNet': {'half': 0, 'solid': 1, 'rest': 2, 'accidental': 2, 'clef': 2},
    'semicircleTimeSignNet': {'timesig:C': 0, 'timesig:cut': 1, 'timesig:other': 2, 'clef': 2, 'rest': 2,
                              'accidental': 2},
    'pedalsNet': {'pedalDown': 0, 'pedalUp': 1, 'trill': 2, 'rest': 2, 'accidental': 2, 'dot': 2},
    'SimileMarkNet': {'percent': 0, 'rest': 1, 'timesig': 1, 'cutsig': 1, 'accidental': 1, 'clef': 1},
}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--build', default='build')
    ap.add_argument('--work', required=True)
    ap.add_argument('--pages', type=int, default=12)
    ap.add_argument('--seed', type=int, default=9101)
    ap.add_argument('--nets', default=','.join(NETS))
    a = ap.parse_args()
    os.makedirs(a.work, exist_ok=True)
    nets = a.nets.split(',')
    crops = collections.defaultdict(list)
    labels = collections.defaultdict(list)
    for page in range(a.pages):
        rng = random.Random(a.seed * 1000 + page)
        time = rng.choice(['4/4', '2/2', '3/4', '6/8', '2/4'])
        resolution = rng.choice([150, 200, 240, 300])
        base = os.path.join(a.work, 'p%03d' % page)
        state = rng.getstate()
        black, png = render(piece(rng, False, time), base + 'k', resolution)
        rng.setstate(state)
        coloured, _ = render(piece(rng, True, time), base + 'c', resolution)
        if black.shape != coloured.shape:
            sys.exit('the two engravings differ in size')
        gray = black.mean(2)
        found = staves(gray)
        if not found:
            continue
        subprocess.run(['convert', png, '-background', 'white', '-alpha', 'remove', '-colorspace', 'Gray',
                        '-depth', '8', '-compress', 'none', base + '.tif'], check=True)
        by_class = boxes(coloured)
        d_page = float(np.median([s[2] for s in found]))
        for cls in ('pedalDown', 'pedalUp', 'trill', 'percent', 'timesig', 'cutsig', 'clef'):
            by_class[cls] = join(by_class[cls], int(d_page * 0.6))
        for net in nets:
            rules = NETS[net]
            lines, labs = [], []
            for cls, bxs in by_class.items():
                for x0, y0, x1, y1 in bxs:
                    cy = (y0 + y1) / 2.0
                    staff = min(found, key=lambda s: abs((s[0] + s[1]) / 2.0 - cy))
                    top, bottom, d = staff
                    name = cls
                    if cls == 'whole':
                        level = int(round((cy - top) / (d / 2.0)))
                        name = 'whole@line' if level % 2 == 0 else 'whole@space'
                    if cls in ('timesig', 'cutsig'):
                        name = 'timesig:cut' if cls == 'cutsig' else (
                            'timesig:C' if time in ('4/4', '2/2') else 'timesig:other')
                    label = rules.get(name, rules.get(cls))
                    if label is None:
                        continue
                    lines.append('%s %d %d %d %d %d %d %d' % (net, x0, y0, x1 - x0 + 1, y1 - y0 + 1,
                                                              int(round(d)), top, bottom - top + 1))
                    labs.append(label)
            if not lines:
                continue
            with open(base + '-' + net + '.txt', 'w') as f:
                f.write('\n'.join(lines) + '\n')
            subprocess.run([os.path.join(a.build, 'tools', 'CropNets'), base + '.tif', base + '-' + net + '.txt',
                            base + '-' + net + '.crops'], check=True)
            with open(base + '-' + net + '.crops', 'rb') as f:
                crops[net].append(f.read())
            labels[net].extend(labs)
    for net in nets:
        with open(os.path.join(a.work, net + '.crops'), 'wb') as f:
            f.write(b''.join(crops[net]))
        with open(os.path.join(a.work, net + '.labels'), 'wb') as f:
            f.write(np.array(labels[net], np.int8).tobytes())
        counts = collections.Counter(labels[net])
        print('%-24s %6d crops  %s' % (net, len(labels[net]), dict(sorted(counts.items()))))


if __name__ == '__main__':
    main()
