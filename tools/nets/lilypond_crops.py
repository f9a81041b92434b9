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

A second family of pages (q*) judges the flag, stem, rest, tie, time
signature number, digit and music-symbol nets: each page is engraved in
black and once per colouring, each colouring giving its own classes hues
(stem directions, flag counts, rest values, tie directions, time
signatures, fingerings and text digits, whole notes with their stems and
flags, dynamics), so that classes sharing a grob are told apart in
different renders of one layout; the object rectangles are formed as the
nets' callers form them (a flag's from its stem's columns and the flag's
rows, a stem's middle half, the halves of a time signature), and a net gets
no more crops of its rejection class or junk than of its symbols.  Text
pages (t*) judge the character net: lines of words in the distribution's
fonts, every character in the next of three hues, a character's box its
pieces of one hue joined.  With --text-pieces (pages to train on) the text
pages also give the pieces of the split characters, each as what the
joining asks it to be read as, and as junk the unions of an i or j with the
letter beside it.
"""
import argparse
import collections
import os
import random
import re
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
    return png_pixels(png, base + '.ppm'), png


def png_pixels(png, ppm):
    """The RGB samples (rows, columns, 3) of a PNG picture on white, by way
    of the PPM file ppm."""
    subprocess.run(['convert', png, '-background', 'white', '-alpha', 'remove', '-depth', '8', ppm], check=True)
    with open(ppm, 'rb') as f:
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
    return np.frombuffer(data[at + 1:at + 1 + w * h * 3], np.uint8).reshape(h, w, 3)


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


def hue_masks(coloured, hues, tolerance):
    """Per class, the pixels of a picture strongly coloured in its hue."""
    img = coloured.astype(np.float32) / 255.0
    mx, mn = img.max(2), img.min(2)
    sat = (mx - mn) / np.maximum(mx, 1e-6)
    r, g, b = img[..., 0], img[..., 1], img[..., 2]
    hue = (np.degrees(np.arctan2(np.sqrt(3) * (g - b), 2 * r - g - b)) + 360) % 360
    strong = (sat > 0.35) & (mx < 0.97)
    result = {}
    for name, h0 in hues.items():
        dist = np.minimum(abs(hue - h0), 360 - abs(hue - h0))
        result[name] = strong & (dist < tolerance)
    return result


def boxes(coloured, hues=None, tolerance=7):
    """Per class, the boxes (x0, y0, x1, y1) of its connected pixels."""
    return {name: components(mask) for name, mask in hue_masks(coloured, hues or HUES, tolerance).items()}


def components(mask, with_pixels=False):
    """The boxes (x0, y0, x1, y1) of the mask's pieces (pixels touching at
    an edge or a corner), with with_pixels each with its (y, x) pixels."""
    ys, xs = np.nonzero(mask)
    seen = set()
    pixels = set(zip(ys.tolist(), xs.tolist()))
    out = []
    for p in zip(ys.tolist(), xs.tolist()):
        if p in seen:
            continue
        stack, y0, y1, x0, x1 = [p], p[0], p[0], p[1], p[1]
        seen.add(p)
        members = [p]
        while stack:
            y, x = stack.pop()
            y0, y1, x0, x1 = min(y0, y), max(y1, y), min(x0, x), max(x1, x)
            for dy in (-1, 0, 1):
                for dx in (-1, 0, 1):
                    q = (y + dy, x + dx)
                    if q in pixels and q not in seen:
                        seen.add(q)
                        stack.append(q)
                        members.append(q)
        out.append(([x0, y0, x1, y1], members) if with_pixels else [x0, y0, x1, y1])
    return out


def join(bxs, gap, columns_only=False):
    """Boxes joined while two lie within gap of each other, on both axes or,
    with columns_only, across the columns alone."""
    bxs = [list(b) for b in bxs]
    changed = True
    while changed:
        changed = False
        for i in range(len(bxs)):
            for j in range(i + 1, len(bxs)):
                a, b = bxs[i], bxs[j]
                if a[0] - gap <= b[2] and b[0] - gap <= a[2] and \
                        (columns_only or (a[1] - gap <= b[3] and b[1] - gap <= a[3])):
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


# The second family of pages: stems, flags, rests, ties, time signature
# numbers, fingerings, digits and the bridge's symbols, each page engraved
# once in black and once per colouring (a colouring gives its own classes
# hues; the rest stays black, so classes that share a grob can be told apart
# in different renders of one layout).  Text pages for the character net.

# A colour placeholder names classes separated by "|"; a colouring paints
# the first of them it has.
COLOURINGS = {
    'stems': ['stem_up', 'stem_down', 'flag1', 'flag2', 'flag3', 'beam', 'head_half', 'head_solid', 'head_whole',
              'accidental', 'rest', 'clef'],
    'rests': ['rest1', 'rest2', 'rest4', 'rest8', 'rest16', 'rest32', 'tie_down', 'tie_up', 'dot', 'accidental',
              'clef', 'head_solid', 'ts0', 'ts1', 'ts2', 'ts3'],
    'digits': ['fing1', 'fing2', 'fing3', 'fing4', 'fing5', 'tdig0', 'tdig1', 'tdig2', 'tdig3', 'tdig4', 'tdig5',
               'tdig6', 'tdig7', 'tdig8', 'tdig9', 'tlet', 'accidental', 'rest'],
    'notes': ['note1', 'note2up', 'note2down', 'note4up', 'note4down', 'note8up', 'note8down', 'note16up',
              'note16down', 'note32up', 'note32down', 'rest1', 'rest4', 'rest8', 'rest16', 'rest32', 'junk'],
    'signs': ['acc_sharp', 'acc_flat', 'acc_natural', 'clef_treble', 'clef_bass', 'clef_alto', 'ts0', 'ts1', 'ts2',
              'ts3', 'dyn_f', 'dyn_ff', 'dyn_p', 'dyn_pp', 'dyn_mf', 'dyn_mp', 'dyn_sf', 'junk'],
}

TIMES = [(2, 4), (3, 4), (4, 4), (2, 2), (3, 8), (6, 8), (9, 8), (12, 8), (5, 4), (7, 8), (5, 8), (6, 4), (3, 2)]


def colouring_hues(name):
    tags = COLOURINGS[name]
    step = 360.0 / len(tags)
    return {t: i * step for i, t in enumerate(tags)}, min(7.0, step / 2 - 1)


def paint(source, name):
    """The source with its placeholders @a|b@ made colours of the colouring
    (None: all black)."""
    hues = colouring_hues(name)[0] if name else {}
    parts = source.split('@')
    for i in range(1, len(parts), 2):
        colour = '#black'
        for tag in parts[i].split('|'):
            if tag in hues:
                colour = rgb(hues[tag])
                break
        parts[i] = colour
    return ''.join(parts)


def piece2(rng):
    """A source of the second family (with placeholders) and its time
    signatures in placeholder order."""
    size = rng.choice([14, 16, 18, 20, 23, 26])
    out = ['\\version "2.24.0"', '#(set-global-staff-size %d)' % size,
           '\\paper { indent = 0 ragged-last = ##t tagline = ##f }', '\\header { tagline = ##f }', '{',
           '\\autoBeamOff \\numericTimeSignature',
           '\\override Staff.Dots.color = @dot|junk@']
    times = rng.sample(TIMES, 4)
    clef = rng.choice(['treble', 'treble', 'bass', 'alto'])
    out.append('\\once \\override Staff.Clef.color = @clef_%s|clef@ \\clef %s' % (clef, clef))
    measures, current = 0, 0
    out.append('\\once \\override Staff.TimeSignature.color = @ts0@ \\time %d/%d' % times[0])
    while measures < 22:
        measure = []
        if measures > 0 and rng.random() < 0.2:
            current = rng.randrange(4)
            measure.append('\\once \\override Staff.TimeSignature.color = @ts%d@ \\time %d/%d' %
                           ((current,) + times[current]))
        if measures > 0 and rng.random() < 0.1:
            clef = rng.choice(['treble', 'bass', 'alto'])
            measure.append('\\once \\override Staff.Clef.color = @clef_%s|clef@ \\clef %s' % (clef, clef))
        num, den = times[current]
        left = num * 16 // den
        full = left
        while left > 0:
            if left == full and full == 16 and rng.random() < 0.15:
                dur = 16
            else:
                dur = rng.choice([d for d in (8, 8, 8, 4, 4, 4, 2, 2, 2, 1, 1) if d <= left])
            name = {16: '1', 8: '2', 4: '4', 2: '8', 1: '16'}[dur]
            left -= dur
            if dur == 1 and rng.random() < 0.2 and left >= 1:
                # Two thirty-seconds.
                left -= 1
                name = '32'
            count = 2 if name == '32' else 1
            if rng.random() < 0.15:
                value = int(name)
                tag = 'rest%d' % value
                for _ in range(count):
                    measure.append('\\once \\override Rest.color = @%s|rest@ r%s' % (tag, name))
                continue
            value = int(name)
            pair_beam = value >= 8 and count == 1 and left >= dur and rng.random() < 0.25
            if pair_beam:
                left -= dur
                count = 2
            tie = not pair_beam and count == 1 and value in (4, 8, 16) and left >= dur and rng.random() < 0.2
            if tie:
                left -= dur
                count = 2
            pitch = rng.choice(PITCHES)
            up = rng.random() < 0.5
            notes = []
            for k in range(count):
                p = pitch if (tie and k == 1) else (pitch if k == 0 else rng.choice(PITCHES))
                acc = ''
                acc_tag = None
                if not (tie and k == 1) and rng.random() < 0.2:
                    kind = rng.choice(['sharp', 'flat', 'natural'])
                    acc = {'sharp': 'is', 'flat': 'es', 'natural': ''}[kind]
                    acc_tag = kind
                    p = p[0] + acc + p[1:] + '!'
                d = 'UP' if up else 'DOWN'
                if pair_beam:
                    head = 'head_solid|junk'
                    stem = 'stem_%s|junk' % ('up' if up else 'down')
                    flag = 'junk'
                else:
                    kind = 'whole' if value == 1 else ('half' if value == 2 else 'solid')
                    note = 'note%d%s' % (value, '' if value == 1 else ('up' if up else 'down'))
                    head = 'head_%s|%s' % (kind, note)
                    stem = 'stem_%s|%s' % ('up' if up else 'down', note)
                    flags = {8: 1, 16: 2, 32: 3}.get(value, 0)
                    flag = 'flag%d|%s' % (flags, note)
                text = '\\tweak Stem.direction #%s \\tweak Stem.color @%s@ \\tweak Flag.color @%s@ ' % (d, stem, flag)
                if acc_tag:
                    text += '\\tweak Accidental.color @acc_%s|accidental@ ' % acc_tag
                text += '\\tweak color @%s@ %s%s' % (head, p, name)
                if pair_beam and k == 0:
                    text = '\\once \\override Beam.color = @beam|junk@ ' + text + '['
                if pair_beam and k == 1:
                    text += ']'
                if tie and k == 0:
                    down = rng.random() < 0.5
                    text = ('\\once \\override Tie.direction = #%s \\once \\override Tie.color = @tie_%s|junk@ ' %
                            ('DOWN' if down else 'UP', 'down' if down else 'up')) + text + ' ~'
                r = rng.random()
                if r < 0.12:
                    f = rng.randint(1, 5)
                    text += ' -\\tweak color @fing%d|junk@ -%d' % (f, f)
                elif r < 0.22:
                    n = rng.randint(0, 9)
                    text += ' %s\\markup { \\with-color @tdig%d|junk@ "%d" }' % (rng.choice('^_'), n, n)
                elif r < 0.28:
                    text += ' %s\\markup { \\with-color @tlet|junk@ \\italic "%s" }' % (
                        rng.choice('^_'), rng.choice(['p', 'i', 'm', 'a', 'x', 'T']))
                elif r < 0.36:
                    dyn = rng.choice(['f', 'ff', 'p', 'pp', 'mf', 'mp', 'sf'])
                    # Symbols of the bridge's net: never its junk.
                    text += ' -\\tweak color @dyn_%s@ \\%s' % (dyn, dyn)
                notes.append(text)
            measure.extend(notes)
        out.append(' '.join(measure) + ' |')
        measures += 1
    out.append('}')
    return '\n'.join(out) + '\n', times


WORDS = ['Allegro', 'moderato', 'Andante', 'cantabile', 'dolce', 'poco', 'a', 'tempo', 'rit.', 'cresc.', 'dim.',
         'Largo', 'Presto', 'con', 'moto', 'espressivo', 'Violin', 'Piano', 'Flute', 'Sonata', 'No.', 'Op.',
         'Menuetto', 'Trio', 'Fine', 'D.C.', 'al', 'Coda', 'sempre', 'legato', 'staccato', 'quasi', 'niente',
         'Kyrie', 'eleison', 'Gloria', 'in', 'excelsis', 'Deo', 'jubilate', 'quiet', 'joy!', '"Song"', 'Vivace:',
         'Zwei;', 'Quartet', 'Bach', 'Mozart', 'Haydn', 'W.A.', '1756', '(1791)', '2nd', 'mvt.', 'ed.', 'page',
         'Yes?', 'xylophone', 'Klavier', 'Gesang', 'Horn', 'in', 'F', 'B-flat', 'Jazz', 'bright', 'swing']
FONTS = ['\\roman', '\\sans', '\\roman \\bold', '\\roman \\italic', '\\sans \\bold',
         "\\override #'(font-name . \"DejaVu Sans\")", "\\override #'(font-name . \"DejaVu Serif\")",
         "\\override #'(font-name . \"Liberation Serif\")", "\\override #'(font-name . \"Liberation Sans\")",
         "\\override #'(font-name . \"Nimbus Roman\")", "\\override #'(font-name . \"C059\")"]


def text_page(rng, resolution):
    """A page of text lines, every character in the next of three hues; the
    lines' characters in order."""
    out = ['\\version "2.24.0"', '\\header { tagline = ##f }',
           "\\paper { indent = 0 tagline = ##f markup-markup-spacing = #'((basic-distance . 1) (padding . 3)) }"]
    lines = []
    room = 0.8 * 11.0 * resolution
    while True:
        px = rng.uniform(16, 60)
        room -= px * 1.6 + 3 * 7.0 / 25.4 * resolution
        if room < 0:
            break
        pt = px * 72.0 / resolution
        words = [w for w in (rng.choice(WORDS) for _ in range(rng.randint(2, 4)))]
        words[0] = words[0][0].upper() + words[0][1:]
        chars = []
        groups = []
        for w in words:
            cs = []
            for c in w:
                tag = 'c%d' % (len(chars) % 3)
                cs.append('\\with-color @%s@ "%s"' % (tag, '\\"' if c == '"' else c))
                chars.append(c)
            groups.append('\\concat { %s }' % ' '.join(cs))
        out.append('\\markup \\line { %s \\abs-fontsize #%.1f { %s } }' % (rng.choice(FONTS), pt, ' '.join(groups)))
        lines.append(chars)
    return '\n'.join(out) + '\n', lines


def symbol_table(name):
    """The symbol types of a net's outputs, read from the recognizer's source."""
    src = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'Source', 'vireo', 'Nets.cpp')
    with open(src) as f:
        for line in f:
            if line.startswith('const SymbolType %s::s_symbols[]' % name):
                return [int(v) for v in re.findall(r'static_cast<SymbolType>\((\d+)\)', line)]
    sys.exit('no symbol table of %s' % name)


TIME_TYPES = {(2, 2): 127, (2, 4): 128, (3, 4): 129, (4, 4): 130, (3, 8): 131, (6, 8): 132, (1, 2): 152,
              (5, 8): 153, (7, 8): 154, (9, 8): 155, (12, 8): 156, (5, 4): 160, (6, 4): 161, (7, 4): 162,
              (3, 2): 165}
NOTE_TYPES = {'note1': 97, 'note2up': 98, 'note2down': 99, 'note4up': 100, 'note4down': 101, 'note8up': 102,
              'note8down': 103, 'note16up': 104, 'note16down': 105, 'note32up': 106, 'note32down': 107,
              'rest1': 112, 'rest4': 114, 'rest8': 115, 'rest16': 116, 'rest32': 117, 'acc_sharp': 120,
              'acc_flat': 121, 'acc_natural': 122, 'clef_treble': 148, 'clef_bass': 149, 'clef_alto': 150}
DYNAMICS = ['f', 'ff', 'fff', 'ffff', 'fp', 'mf', 'mp', 'p', 'pp', 'ppp', 'pppp', 'sf', 'sfz']

NETS2 = ['flagNet', 'stemMiddlesNet', 'stemNotesLinesNet', 'stemNotesSpacesNet', 'restsNet', 'shortTieNet',
         'timeSignNumbersNet', 'SingleDigitsNet', 'digitRecognitionNet', 'musicalSymbolsNet', 'all']


def objects2(net, by, staff_of, times, rng):
    """The (object box, label) pairs of a net on one page of the second
    family; by[colouring][class] holds the boxes."""
    result = []
    if net == 'flagNet':
        st = by['stems']
        stems = [(b, 'up') for b in st['stem_up']] + [(b, 'down') for b in st['stem_down']]
        flagged = set()
        for n in (1, 2, 3):
            for f in st['flag%d' % n]:
                best = None
                for i, (b, direction) in enumerate(stems):
                    # The stem whose free end the flag sits at.
                    if b[0] - 2 <= f[0] <= b[2] + 2 and b[1] - 2 <= f[3] and f[1] <= b[3] + 2:
                        best = i
                if best is None:
                    continue
                b = stems[best][0]
                flagged.add(best)
                result.append(([b[0], f[1], b[2], f[3]], n - 1))
        for i, (b, direction) in enumerate(stems):
            if i in flagged:
                continue
            d = staff_of(b)[2]
            h = int(d * rng.uniform(2, 4))
            y0 = b[1] if direction == 'up' else b[3] - h
            result.append(([b[0], y0, b[2], y0 + h], 5))
    elif net == 'stemMiddlesNet':
        st = by['stems']
        widths = [b[2] - b[0] + 1 for b in st['stem_up'] + st['stem_down']]
        sw = int(np.median(widths)) if widths else 2
        for b in st['stem_up'] + st['stem_down']:
            length = b[3] - b[1] + 1
            if length >= 2.5 * staff_of(b)[2]:
                result.append(([b[0], b[1] + length // 4, b[2], b[1] + length // 4 + length // 2 - 1], 0))
        for cls in ('accidental', 'rest', 'clef'):
            for b in st[cls]:
                h = b[3] - b[1] + 1
                x = b[0] + rng.randint(0, max(0, b[2] - b[0] + 1 - sw))
                result.append(([x, b[1] + h // 4, x + sw - 1, b[1] + h // 4 + max(1, h // 2) - 1], 1))
    elif net in ('stemNotesLinesNet', 'stemNotesSpacesNet'):
        st = by['stems']
        want = 0 if net == 'stemNotesLinesNet' else 1
        for cls, label in (('head_half', 0), ('head_solid', 1), ('accidental', 1), ('rest', 1)):
            for b in st[cls]:
                top, bottom, d = staff_of(b)
                level = int(round(((b[1] + b[3]) / 2.0 - top) / (d / 2.0)))
                if cls.startswith('head') and (level & 1) != want:
                    continue
                result.append((b, label))
    elif net == 'restsNet':
        rs = by['rests']
        for cls, label in (('rest4', 0), ('rest8', 1), ('rest16', 2), ('rest32', 3), ('rest1', 4), ('rest2', 4),
                           ('accidental', 10), ('clef', 10), ('head_solid', 10)):
            for b in rs[cls]:
                result.append((b, label))
    elif net == 'shortTieNet':
        rs = by['rests']
        for cls, label in (('tie_down', 0), ('tie_up', 1), ('dot', 2), ('accidental', 2), ('rest4', 2),
                           ('rest8', 2)):
            for b in rs[cls]:
                # The net is asked about short ties only.
                if label == 2 or b[2] - b[0] + 1 <= 4 * staff_of(b)[2]:
                    result.append((b, label))
    elif net == 'timeSignNumbersNet':
        rs = by['rests']
        numbers = [2, 3, 4, 5, 6, 7, 8, 9, 12]
        for k in range(4):
            num, den = times[k]
            for b in rs['ts%d' % k]:
                top, bottom, d = staff_of(b)
                mid = int(round(top + 2 * d))
                up_y = min(b[1], int(mid - 2 * d))
                result.append(([b[0], up_y, b[2], mid], numbers.index(num) if num in numbers else 9))
                low_y1 = max(b[3], int(mid + 2 * d) - 1)
                result.append(([b[0], mid, b[2], low_y1], numbers.index(den) if den in numbers else 9))
        for b in rs['clef'] + rs['accidental']:
            top, bottom, d = staff_of(b)
            mid = int(round(top + 2 * d))
            if (b[1] + b[3]) / 2.0 < mid:
                result.append(([b[0], min(b[1], int(mid - 2 * d)), b[2], mid], 9))
            else:
                result.append(([b[0], mid, b[2], max(b[3], int(mid + 2 * d) - 1)], 9))
    elif net == 'SingleDigitsNet':
        dg = by['digits']
        for n in range(1, 6):
            for b in dg['fing%d' % n]:
                result.append((b, n - 1))
        for cls in ('tlet', 'tdig0', 'tdig6', 'tdig7', 'tdig8', 'tdig9'):
            for b in dg[cls]:
                result.append((b, 5))
    elif net == 'digitRecognitionNet':
        dg = by['digits']
        for n in range(10):
            for b in dg['tdig%d' % n]:
                result.append((b, n))
        for n in range(1, 6):
            for b in dg['fing%d' % n]:
                result.append((b, n))
        for cls in ('tlet', 'accidental', 'rest'):
            for b in dg[cls]:
                result.append((b, -1))
    elif net == 'musicalSymbolsNet':
        table = symbol_table('MusicalSymbolsNet')
        for colouring in ('notes', 'signs'):
            for cls, bxs in by[colouring].items():
                if cls == 'junk':
                    if colouring != 'notes':
                        continue
                    t = -1
                elif cls in NOTE_TYPES:
                    t = NOTE_TYPES[cls]
                elif cls.startswith('ts'):
                    t = TIME_TYPES.get(times[int(cls[2:])])
                elif cls.startswith('dyn_'):
                    t = 135 + DYNAMICS.index(cls[4:])
                else:
                    t = None
                if t is None or (t >= 0 and t not in table):
                    continue
                for b in bxs:
                    result.append((b, table.index(t) if t >= 0 else -1))
    # No more crops of the rejection class (or junk) than of the net's
    # symbols, as in the held-out crops of the generator.
    reject = {'flagNet': None, 'stemMiddlesNet': 1, 'stemNotesLinesNet': 1, 'stemNotesSpacesNet': 1, 'restsNet': 10,
              'shortTieNet': 2, 'timeSignNumbersNet': 9, 'SingleDigitsNet': 5, 'digitRecognitionNet': -1,
              'musicalSymbolsNet': -1}.get(net)
    if reject is not None:
        others = [p for p in result if p[1] == reject]
        kept = [p for p in result if p[1] != reject]
        rng.shuffle(others)
        result = kept + others[:len(kept)]
    return result


# The hues of a text page's characters, in turn along the line.
TEXT_HUES = {'c0': 0.0, 'c1': 120.0, 'c2': 240.0}
TEXT_TOLERANCE = 20


def text_objects(coloured, black, lines):
    """(box, character) of every character of a text page whose line came out
    with as many boxes as characters."""
    by = boxes(coloured, TEXT_HUES, TEXT_TOLERANCE)
    dark = (black < 128).any(1)
    bands, y = [], 0
    while y < len(dark):
        if dark[y]:
            start = y
            while y < len(dark) and dark[y]:
                y += 1
            # The dots of i and j and the like stand a little apart from
            # their line.
            if bands and start - bands[-1][1] < 0.35 * max(y - start, bands[-1][1] - bands[-1][0] + 1):
                start = bands.pop()[0]
            bands.append((start, y - 1))
        y += 1
    result, skipped = [], 0
    if len(bands) != len(lines):
        return result, len(lines)
    for (y0, y1), chars in zip(bands, lines):
        gap = max(1, int(0.08 * (y1 - y0 + 1)))
        found = []
        for tag, bxs in by.items():
            inside = [b for b in bxs if y0 <= (b[1] + b[3]) / 2.0 <= y1]
            # The pieces of one character (dots, ticks) side by side or above
            # one another.
            found.extend(join(inside, gap, columns_only=True))
        found.sort(key=lambda b: b[0])
        if len(found) != len(chars):
            skipped += 1
            continue
        result.extend(zip(found, chars))
    return result, skipped


def character(box, dark, masks):
    """(ink box, pieces, touching) of a text page's character whose box from
    the colours (x0, y0, x1, y1, inclusive) is given, on the page's dark
    pixels and the hue masks of its characters: the box of its dark pixels,
    the boxes of the connected dark pieces that hold its ink (pixels
    touching at an edge or a corner, as the recognizer's scanner joins
    them), and whether one of them holds another character's ink too."""
    x0, y0, x1, y1 = box
    inside = {name: m[y0:y1 + 1, x0:x1 + 1] & dark[y0:y1 + 1, x0:x1 + 1] for name, m in masks.items()}
    hue = max(inside, key=lambda name: inside[name].sum())
    own = inside[hue]
    if not own.any():
        return box, [], False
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
    pieces, touching = [], False
    for b, pixels in components(region, with_pixels=True):
        ys, xs = zip(*pixels)
        if not mine[ys, xs].any():
            continue
        pieces.append([b[0] + ax0, b[1] + ay0, b[2] + ax0, b[3] + ay0])
        # Two pixels of another hue: a touching neighbour (the blend where
        # two hues meet is of neither).
        if others[ys, xs].sum() >= 2 or b[0] == 0 or b[1] == 0 or b[2] == ax1 - ax0 or b[3] == ay1 - ay0:
            touching = True
    return ink, pieces, touching


# The characters of several pieces and what each piece is to be read as
# (the largest piece first, then the others): the joining of split
# characters asks the character net about the pieces one by one.
PIECES = {'i': ('l', '.'), '!': ('l', '.'), 'j': ('J', '.'), ':': ('.', '.'), ';': (',', '.'), '"': (',', ',')}


def text_pieces(found, dark, masks, table):
    """For training: the pieces of the split characters of a text page's
    (box, character) list (in line order), each as the character it is read
    as, and as junk the unions of an i or j, or its stem, with a neighbour
    on its line, which the joining asks about and which are no character."""
    result = []

    def add(b, label):
        result.append((b, label, (0, 0, max(8, (b[3] - b[1] + 1) // 2))))

    def union(p, q):
        return [min(p[0], q[0]), min(p[1], q[1]), max(p[2], q[2]), max(p[3], q[3])]
    for k, (b, c) in enumerate(found):
        if c not in PIECES:
            continue
        ink, pieces, touching = character(b, dark, masks)
        if touching or len(pieces) < 2:
            continue
        pieces.sort(key=lambda p: -(p[2] - p[0] + 1) * (p[3] - p[1] + 1))
        for n, p in enumerate(pieces):
            add(p, table.index(ord(PIECES[c][0 if n == 0 else 1]) - 31))
        if c not in 'ij':
            continue
        for m in (k - 1, k + 1):
            if m < 0 or m >= len(found) or not found[m][1].isalnum():
                continue
            nb = found[m][0]
            # On the same line and near.
            if nb[1] > b[3] or b[1] > nb[3] or abs((nb[0] + nb[2]) - (b[0] + b[2])) > 2 * (b[3] - b[1] + 1):
                continue
            nink, npieces, ntouching = character(nb, dark, masks)
            if ntouching or len(npieces) != 1:
                continue
            add(union(nink, pieces[0]), -1)
            add(union(nink, ink), -1)
    return result


def write_objects(a, net, base, objs, crops, labels):
    """Crops of (box, label, (staff top, staff bottom, line distance)) through
    the crop tool, added to the net's crops and labels."""
    if not objs:
        return
    lines = ['%s %d %d %d %d %d %d %d' % (net, b[0], b[1], b[2] - b[0] + 1, b[3] - b[1] + 1, int(round(st[2])),
                                          st[0], st[1] - st[0] + 1) for b, _, st in objs]
    with open(base + '-' + net + '.txt', 'w') as f:
        f.write('\n'.join(lines) + '\n')
    subprocess.run([os.path.join(a.build, 'tools', 'CropNets'), base + '.tif', base + '-' + net + '.txt',
                    base + '-' + net + '.crops'], check=True)
    with open(base + '-' + net + '.crops', 'rb') as f:
        crops[net].append(f.read())
    labels[net].extend(lab for _, lab, _ in objs)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--build', default='build')
    ap.add_argument('--work', required=True)
    ap.add_argument('--pages', type=int, default=12)
    ap.add_argument('--seed', type=int, default=9101)
    ap.add_argument('--first-page', type=int, default=0, help='the first page (several processes draw one set)')
    ap.add_argument('--nets', default=','.join(list(NETS) + NETS2))
    ap.add_argument('--text-pieces', action='store_true',
                    help='also the pieces of split characters and unions of an i or j with a neighbour (junk), '
                         'to train on')
    a = ap.parse_args()
    os.makedirs(a.work, exist_ok=True)
    nets = a.nets.split(',')
    crops = collections.defaultdict(list)
    labels = collections.defaultdict(list)
    first = [n for n in nets if n in NETS]
    second = [n for n in nets if n in NETS2 and n != 'all']
    for page in range(a.first_page, a.first_page + a.pages if first else 0):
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
        for net in first:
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
    for page in range(a.first_page, a.first_page + a.pages if second else 0):
        rng = random.Random((a.seed + 100) * 1000 + page)
        resolution = rng.choice([150, 200, 240, 300])
        base = os.path.join(a.work, 'q%03d' % page)
        source, times = piece2(rng)
        black, png = render(paint(source, None), base + 'k', resolution)
        by = {}
        for name in COLOURINGS:
            coloured, _ = render(paint(source, name), base + name, resolution)
            if black.shape != coloured.shape:
                sys.exit('the engravings differ in size')
            hues, tolerance = colouring_hues(name)
            by[name] = boxes(coloured, hues, tolerance)
        found = staves(black.mean(2))
        if not found:
            continue
        subprocess.run(['convert', png, '-background', 'white', '-alpha', 'remove', '-colorspace', 'Gray',
                        '-depth', '8', '-compress', 'none', base + '.tif'], check=True)
        # Where two hues meet, their blend can pass for a third: specks of
        # a few pixels are no objects.
        least = 0.4 * float(np.median([st[2] for st in found]))
        for name in by:
            for cls in by[name]:
                by[name][cls] = [b for b in by[name][cls] if max(b[2] - b[0], b[3] - b[1]) + 1 >= least]

        def staff_of(b):
            cy = (b[1] + b[3]) / 2.0
            return min(found, key=lambda s: abs((s[0] + s[1]) / 2.0 - cy))
        for net in second:
            pairs = objects2(net, by, staff_of, times, random.Random(page))
            write_objects(a, net, base, [(b, lab, staff_of(b)) for b, lab in pairs], crops, labels)
    if 'all' in nets:
        table = symbol_table('AllNet')
        for page in range(a.first_page, a.first_page + a.pages):
            rng = random.Random((a.seed + 200) * 1000 + page)
            resolution = rng.choice([150, 200, 240, 300])
            base = os.path.join(a.work, 't%03d' % page)
            source, lines = text_page(rng, resolution)
            black, png = render(source.replace('@c0@', '#black').replace('@c1@', '#black').replace('@c2@', '#black'),
                                base + 'k', resolution)
            coloured, _ = render(source.replace('@c0@', rgb(0)).replace('@c1@', rgb(120)).replace('@c2@', rgb(240)),
                                 base + 'c', resolution)
            if os.path.exists(base + 'k-page2.png') or black.shape != coloured.shape:
                continue
            subprocess.run(['convert', png, '-background', 'white', '-alpha', 'remove', '-colorspace', 'Gray',
                            '-depth', '8', '-compress', 'none', base + '.tif'], check=True)
            found, skipped = text_objects(coloured, black.mean(2), lines)
            objs = []
            for b, c in found:
                t = ord(c) - 31
                if t in table:
                    objs.append((b, table.index(t), (0, 0, max(8, (b[3] - b[1] + 1) // 2))))
            if a.text_pieces:
                objs.extend(text_pieces(found, black.mean(2) < 128, hue_masks(coloured, TEXT_HUES, TEXT_TOLERANCE),
                                        table))
            if skipped:
                print('text page %d: %d of %d lines left out' % (page, skipped, len(lines)))
            write_objects(a, 'all', base, objs, crops, labels)
    for net in nets:
        with open(os.path.join(a.work, net + '.crops'), 'wb') as f:
            f.write(b''.join(crops[net]))
        with open(os.path.join(a.work, net + '.labels'), 'wb') as f:
            f.write(np.array(labels[net], np.int8).tobytes())
        counts = collections.Counter(labels[net])
        print('%-24s %6d crops  %s' % (net, len(labels[net]), dict(sorted(counts.items()))))


if __name__ == '__main__':
    main()
