#!/usr/bin/python3
"""Build the music font Orlane12.ttf.

Usage (Debian 12, packages python3-fontforge and lilypond-fonts):

    /usr/bin/python3 tools/font/make_orlane.py [output.ttf]

The output defaults to resources/resources/fonts/Orlane12.ttf.  The font is
committed, so building the program never needs this script.

The outlines come from Emmentaler (the lilypond-fonts package, SIL Open Font
License 1.1; see Orlane12-LICENSE.txt beside the font), renamed as that
licence asks; the glyphs Emmentaler has no outline for are drawn here.  Which
glyph goes to which code is read from Source/Score/OrlaneCodes.h: every name
there must have a recipe below, and every recipe a name there.

Geometry: all lengths below are in staff spaces (ss).  One staff space is
UNITS_PER_SPACE font units and the em is 440/75 staff spaces.  Each glyph is
placed so that the point the drawing code draws it at (the origin on the
baseline) is its anchor; the comments in OrlaneCodes.h say what that anchor is
for each group.

The script is reproducible: the same inputs give the same bytes.
"""

import math
import os
import re
import sys

# Fixed time stamps in the font's tables.
os.environ["SOURCE_DATE_EPOCH"] = "1700000000"

import fontforge  # noqa: E402
import psMat  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
CODES_HEADER = os.path.join(ROOT, "Source", "Score", "OrlaneCodes.h")
DEFAULT_OUTPUT = os.path.join(ROOT, "resources", "resources", "fonts", "Orlane12.ttf")
SOURCE_FONT = "/usr/share/lilypond/2.24.1/fonts/otf/emmentaler-20.otf"

FAMILY = "Orlane12"
VERSION = "1.000"
UNITS_PER_SPACE = 600                      # font units in one staff space
EM = UNITS_PER_SPACE * 440 // 75           # 3520
ASCENT = EM * 4 // 5                       # ascent + descent = em
DESCENT = EM - ASCENT
SRC_SPACE = 250.0                          # Emmentaler units in one staff space

# Proportions shared by several glyphs.
HEAD_WIDTH = 9.0 / 8.0                     # a notehead is 9/8 of a space wide
HEAD_HEIGHT = 1.04
WHOLE_WIDTH = HEAD_WIDTH + 0.5             # reaches a quarter space past a head each side
GRACE = 0.65                               # grace notes, their flags and accidentals
STEM = 0.12                                # stem of the metronome notes


# ---------------------------------------------------------------------------
# Reading the code table

def read_codes():
    text = open(CODES_HEADER, encoding="utf-8").read()
    entries = re.findall(r'\{\s*0x([0-9A-Fa-f]{2})\s*,\s*"(\w+)"\s*\}', text)
    codes = [(int(code, 16), name) for code, name in entries]
    if len(codes) != 154:
        sys.exit("expected 152 indexed codes and 2 metronome codes in %s, found %d"
                 % (CODES_HEADER, len(codes)))
    if len({c for c, _ in codes}) != len(codes) or len({n for _, n in codes}) != len(codes):
        sys.exit("codes and names in %s must be unique" % CODES_HEADER)
    return codes


# ---------------------------------------------------------------------------
# Outlines of a glyph: taken from the source font, or drawn as contours in
# staff spaces, each a list of segments ("M", p), ("L", p), ("C", c1, c2, p),
# closed at the end.

class Builder:
    """Collects the outlines of one glyph in font units."""

    def __init__(self, source):
        self.source = source
        self.layer = fontforge.layer()
        self.drawn = []                    # contours in staff spaces

    # Outlines taken from the source font ------------------------------------
    def take(self, name, sx=1.0, sy=1.0, dx=0.0, dy=0.0):
        """The source glyph `name` scaled by (sx, sy) about its origin and
        then moved by (dx, dy) ss."""
        layer = self.source[name].foreground.dup()
        k = UNITS_PER_SPACE / SRC_SPACE
        m = psMat.compose(psMat.scale(sx * k, sy * k),
                          psMat.translate(dx * UNITS_PER_SPACE, dy * UNITS_PER_SPACE))
        layer.transform(m)
        self.layer += layer
        return self

    # Outlines drawn here ---------------------------------------------------
    def contour(self, segments):
        self.drawn.append(segments)
        return self

    def polygon(self, points):
        return self.contour([("M", points[0])] + [("L", p) for p in points[1:]])

    def rect(self, x0, y0, x1, y1):
        return self.polygon([(x0, y0), (x0, y1), (x1, y1), (x1, y0)])

    def ellipse(self, cx, cy, rx, ry, clockwise=True):
        k = 0.5522847498
        pts = [(cx, cy + ry), (cx + rx, cy), (cx, cy - ry), (cx - rx, cy)]
        if not clockwise:
            pts = [pts[0], pts[3], pts[2], pts[1]]
        segs = [("M", pts[0])]
        for i in range(4):
            a, b = pts[i], pts[(i + 1) % 4]
            # control points along the tangents of the two quadrant ends
            ca = (a[0] + k * (b[0] - cx) if a[0] == cx else a[0],
                  a[1] + k * (b[1] - cy) if a[1] == cy else a[1])
            cb = (b[0] + k * (a[0] - cx) if b[0] == cx else b[0],
                  b[1] + k * (a[1] - cy) if b[1] == cy else b[1])
            segs.append(("C", ca, cb, b))
        return self.contour(segs)

    def ring(self, cx, cy, r, thickness):
        self.ellipse(cx, cy, r, r, clockwise=True)
        return self.ellipse(cx, cy, r - thickness, r - thickness, clockwise=False)

    def shifted(self, dx, dy):
        """Moves everything collected so far by (dx, dy) ss."""
        self.layer.transform(psMat.translate(dx * UNITS_PER_SPACE, dy * UNITS_PER_SPACE))
        self.drawn = [[(seg[0],) + tuple((x + dx, y + dy) for x, y in seg[1:]) for seg in contour]
                      for contour in self.drawn]
        return self

    def render_into(self, glyph):
        glyph.foreground = self.layer
        if self.drawn:
            pen = glyph.glyphPen(replace=False)
            u = UNITS_PER_SPACE
            for contour in self.drawn:
                for seg in contour:
                    pts = [(p[0] * u, p[1] * u) for p in seg[1:]]
                    if seg[0] == "M":
                        pen.moveTo(pts[0])
                    elif seg[0] == "L":
                        pen.lineTo(pts[0])
                    else:
                        pen.curveTo(pts[0], pts[1], pts[2])
                pen.closePath()
            pen = None

    def ink_box(self):
        """(xmin, ymin, xmax, ymax) in staff spaces of what is collected."""
        scratch = fontforge.font()
        g = scratch.createChar(-1, "scratch")
        self.render_into(g)
        box = g.boundingBox()
        scratch.close()
        return tuple(v / UNITS_PER_SPACE for v in box)


# ---------------------------------------------------------------------------
# Recipes.  Each returns (builder, metrics), metrics one of
#   ("ink", lsb, rsb)           ink moved to start at lsb, advance = ink width + lsb + rsb
#   ("ink_advance", advance)    ink moved to start at 0, advance given
#   ("fixed", advance)          outlines kept where they are, advance given
#                               (None: the ink's right edge)

def ink(lsb=0.0, rsb=0.0):
    return ("ink", lsb, rsb)


def fixed(advance):
    return ("fixed", advance)


def head(src, name, width, height, centre_y):
    """A source head scaled to the given ink size, centred at centre_y."""
    box = src[name].boundingBox()
    sx = width / ((box[2] - box[0]) / SRC_SPACE)
    sy = height / ((box[3] - box[1]) / SRC_SPACE)
    return Builder(src).take(name, sx, sy, dy=centre_y), ink()


def digit_name(d):
    return ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"][d]


def accidental(src, name, scale=1.0, paren=False):
    b = Builder(src).take(name, scale, scale)
    if paren:
        xmin, _, xmax, _ = b.ink_box()
        gap = 0.08 * scale
        lp = src["accidentals.leftparen"].boundingBox()
        rp = src["accidentals.rightparen"].boundingBox()
        # The source parentheses are centred on the baseline; move each to
        # just outside the sign.
        b.take("accidentals.leftparen", scale, scale,
               dx=xmin - gap - lp[2] / SRC_SPACE * scale)
        b.take("accidentals.rightparen", scale, scale,
               dx=xmax + gap - rp[0] / SRC_SPACE * scale)
    return b, ink()


def centred_mark(src, name, centre_y, scale=1.0):
    box = src[name].boundingBox()
    mid = (box[1] + box[3]) / 2 / SRC_SPACE * scale
    return Builder(src).take(name, scale, scale, dy=centre_y - mid), ink()


def tremolo(src, strokes):
    # Strokes half a space apart, the lowest centred 0.45 ss above the
    # baseline: drawn centred on a stem with the program's offsets, the
    # stroke nearest the stem's end is then 1.42 spaces from it, up or down.
    b = Builder(src)
    width, thick, rise = 1.1, 0.28, 0.3
    for k in range(strokes):
        h = 0.45 + 0.5 * k
        b.polygon([(0, h - thick / 2 - rise / 2), (0, h + thick / 2 - rise / 2),
                   (width, h + thick / 2 + rise / 2), (width, h - thick / 2 + rise / 2)])
    return b, ink()


def grace_flag(src, flags, up, slash):
    b = flag(src, flags, up, GRACE)
    if slash:
        # The slash crosses the stem below the top hook (above it for a
        # stem-down flag).
        b.take("flags.ugrace" if up else "flags.dgrace", GRACE, GRACE, dx=16 / SRC_SPACE * GRACE)
    return b, fixed(None)


def bracket_end(src, top):
    # Continues a bracket bar 0.3 ss wide (x 0 to 0.3) beyond its end and
    # bends into a thin horn over the staves; the bottom end is the mirror
    # image of the top one.
    s = 1.0 if top else -1.0
    segs = [("M", (0.0, -0.08)),
            ("L", (0.0, 0.22)),
            ("C", (0.55, 0.26), (1.05, 0.5), (1.45, 0.95)),
            ("C", (1.2, 0.5), (0.75, 0.08), (0.3, 0.0)),
            ("L", (0.3, -0.08))]
    segs = [(seg[0],) + tuple((x, y * s) for x, y in seg[1:]) for seg in segs]
    return Builder(src).contour(segs), fixed(0.3)


def rehearsal(src, digit, circled):
    b = Builder(src)
    scale = 0.55
    box = src[digit_name(digit)].boundingBox()
    w = (box[2] - box[0]) / SRC_SPACE * scale
    h = (box[3] - box[1]) / SRC_SPACE * scale
    cx, cy, half, line = 1.0, 1.0, 0.95, 0.12
    b.take(digit_name(digit), scale, scale,
           dx=cx - w / 2 - box[0] / SRC_SPACE * scale, dy=cy - h / 2)
    if circled:
        b.ring(cx, cy, half, line)
    else:
        b.rect(cx - half, cy - half, cx + half, cy + half)
        b.contour([("M", (cx - half + line, cy - half + line)),
                   ("L", (cx + half - line, cy - half + line)),
                   ("L", (cx + half - line, cy + half - line)),
                   ("L", (cx - half + line, cy + half - line))])
    return b, ink()


def multi_measure_rest(src):
    b = Builder(src)
    length, mid, serif = 4.0, 0.75, 0.14
    b.rect(0.0, mid - 0.25, length, mid + 0.25)
    b.rect(0.0, mid - 1.0, serif, mid + 1.0)
    b.rect(length - serif, mid - 1.0, length, mid + 1.0)
    return b, ink()


def repeat_measure(src):
    b = Builder(src)
    b.polygon([(0.0, -1.0), (0.45, -1.0), (2.0, 1.0), (1.55, 1.0)])
    b.ellipse(0.42, 0.55, 0.24, 0.24)
    b.ellipse(1.58, -0.55, 0.24, 0.24)
    return b, ink()


def program_change(src, centre_y):
    # A round five-pin plug: the sign of a MIDI event.
    b = Builder(src)
    r = 0.5
    b.ring(0.5, centre_y, r, 0.09)
    for angle in (180, 135, 90, 45, 0):
        a = math.radians(angle)
        b.ellipse(0.5 + 0.28 * math.cos(a), centre_y - 0.04 + 0.28 * math.sin(a), 0.065, 0.065)
    b.rect(0.42, centre_y - 0.36, 0.58, centre_y - 0.26)
    return b, ink()


def metronome_note(src, hollow):
    name = "noteheads.s1" if hollow else "noteheads.s2"
    b, _ = head(src, name, HEAD_WIDTH, HEAD_HEIGHT, 0.5)
    b.rect(HEAD_WIDTH - STEM, 0.55, HEAD_WIDTH, 4.0)
    # The advance ends at the stem's left edge, where a flag attaches.
    return b, ("ink_advance", HEAD_WIDTH - STEM)


def trill_with(src, accidental_name):
    b = Builder(src).take("scripts.trill")
    _, _, xmax, _ = b.ink_box()
    box = src[accidental_name].boundingBox()
    scale = 0.5
    b.take(accidental_name, scale, scale,
           dx=xmax + 0.12 - box[0] / SRC_SPACE * scale, dy=1.55)
    return b, ink()


def arpeggio(src):
    # Two wave elements stretched so that the segment repeats every 2.35
    # spaces; the wave is centred 0.365 ss left of the advance's end, over
    # the arrow the drawing code adds below the lowest segment.
    b = Builder(src)
    period = 2.35 / 2
    box = src["scripts.arpeggio"].boundingBox()
    centre = (box[0] + box[2]) / 2 / SRC_SPACE
    for k in range(2):
        b.take("scripts.arpeggio", 1.0, period, dx=0.365 - centre, dy=k * period)
    return b, fixed(0.73)


# Flags of three and more hooks are pressed together so that the stack
# stays beside a stem of the usual three and a half spaces: a stem-down
# stack must not reach the head.
FLAG_SQUEEZE = {1: 1.0, 2: 1.0, 3: 0.8, 4: 0.67, 5: 0.57}


def flag(src, hooks, up, scale):
    """The source flag of `hooks` hooks scaled by `scale` about the stem end,
    its left edge (the source flags start half a stem width left of the
    stem's centre) moved to the origin."""
    name = "flags.%s%d" % ("u" if up else "d", hooks + 2)
    squeeze = FLAG_SQUEEZE[hooks]
    return Builder(src).take(name, scale, scale * squeeze, dx=16 / SRC_SPACE * scale)


def shaped_head(src, shape, hollow):
    # Triangle (point up) and diamond heads, drawn: 9/8 of a space wide,
    # centred half a space above the baseline.
    b = Builder(src)
    w, h, cy, line = HEAD_WIDTH, HEAD_HEIGHT, 0.5, 0.12
    if shape == "triangle":
        outer = [(0.0, cy - h / 2), (w / 2, cy + h / 2), (w, cy - h / 2)]
        side = math.hypot(w / 2, h)
        inradius = w * h / (w + 2 * side)
        centre = (w / 2, cy - h / 2 + inradius)
    else:
        outer = [(0.0, cy), (w / 2, cy + h / 2), (w, cy), (w / 2, cy - h / 2)]
        side = math.hypot(w / 2, h / 2)
        inradius = (w * h / 2) / (2 * side)
        centre = (w / 2, cy)
    b.polygon(outer)
    if hollow:
        k = (inradius - line) / inradius
        inner = [(centre[0] + (x - centre[0]) * k, centre[1] + (y - centre[1]) * k) for x, y in outer]
        b.polygon(list(reversed(inner)))
    return b, ink()


def recipes(src):
    r = {}
    for d in range(10):
        r["digit%d" % d] = lambda d=d: (Builder(src).take(digit_name(d)), ink(0.08, 0.08))
    for d in range(1, 10):
        r["smallDigit%d" % d] = lambda d=d: (Builder(src).take(digit_name(d), 0.55, 0.55), ink(0.1, 0.1))

    # The breve at the whole note's scale (source inks 588 x 360 and 491 x 272).
    r["breve"] = lambda: head(src, "noteheads.sM1", WHOLE_WIDTH * 588 / 491, HEAD_HEIGHT * 360 / 272, 0.75)
    r["wholeNote"] = lambda: head(src, "noteheads.s0", WHOLE_WIDTH, HEAD_HEIGHT, 0.5)
    r["halfHead"] = lambda: head(src, "noteheads.s1", HEAD_WIDTH, HEAD_HEIGHT, 0.5)
    r["blackHead"] = lambda: head(src, "noteheads.s2", HEAD_WIDTH, HEAD_HEIGHT, 0.5)
    r["graceHead"] = lambda: head(src, "noteheads.s2", HEAD_WIDTH * GRACE, HEAD_HEIGHT * GRACE, 0.25)
    r["headTriangle"] = lambda: shaped_head(src, "triangle", False)
    r["headTriangleHollow"] = lambda: shaped_head(src, "triangle", True)
    r["headDiamond"] = lambda: shaped_head(src, "diamond", False)
    r["headDiamondHollow"] = lambda: shaped_head(src, "diamond", True)
    r["headCross"] = lambda: head(src, "noteheads.s2cross", HEAD_WIDTH, HEAD_HEIGHT, 0.5)

    for n in range(1, 6):
        r["flagUp%d" % n] = lambda n=n: (flag(src, n, True, 1.0).shifted(0.0, 3.0), fixed(None))
        r["flagDown%d" % n] = lambda n=n: (flag(src, n, False, 1.0).shifted(0.0, 0.5), fixed(None))
    for n in range(1, 4):
        r["graceSlashFlagUp%d" % n] = lambda n=n: grace_flag(src, n, True, True)
        r["graceSlashFlagDown%d" % n] = lambda n=n: grace_flag(src, n, False, True)
        r["graceFlagUp%d" % n] = lambda n=n: grace_flag(src, n, True, False)
        r["graceFlagDown%d" % n] = lambda n=n: grace_flag(src, n, False, False)

    for key, name in [("trebleClef", "clefs.G"), ("bassClef", "clefs.F"), ("cClef", "clefs.C"),
                      ("trebleClefSmall", "clefs.G_change"), ("bassClefSmall", "clefs.F_change"),
                      ("cClefSmall", "clefs.C_change"), ("tabClef", "clefs.tab"),
                      ("percussionClef", "clefs.percussion")]:
        r[key] = lambda name=name: (Builder(src).take(name), ink(0.0, 0.0))

    accidentals = [("sharp", "accidentals.sharp"), ("doubleSharp", "accidentals.doublesharp"),
                   ("flat", "accidentals.flat"), ("doubleFlat", "accidentals.flatflat"),
                   ("natural", "accidentals.natural")]
    for key, name in accidentals:
        grace_key = "grace" + key[0].upper() + key[1:]
        r[key] = lambda name=name: accidental(src, name)
        r[key + "Paren"] = lambda name=name: accidental(src, name, paren=True)
        r[grace_key] = lambda name=name: accidental(src, name, GRACE)
        r[grace_key + "Paren"] = lambda name=name: accidental(src, name, GRACE, paren=True)

    r["commonTime"] = lambda: (Builder(src).take("timesig.C44", dy=1.0), ink())
    r["cutTime"] = lambda: (Builder(src).take("timesig.C22", dy=1.0), ink())

    # Rests: the source origin (the middle line in the usual place) goes
    # where the drawing code expects it relative to the baseline.
    for key, name, dy in [("restBreve", "rests.M1", 0.0), ("restWhole", "rests.0", 0.0),
                          ("restHalf", "rests.1", 0.0), ("restQuarter", "rests.2", 1.5),
                          ("rest8th", "rests.3", 1.0), ("rest16th", "rests.4", 1.5),
                          ("rest32nd", "rests.5", 1.5), ("rest64th", "rests.6", 1.5),
                          ("rest128th", "rests.7", 2.0)]:
        r[key] = lambda name=name, dy=dy: (Builder(src).take(name, dy=dy), ink())

    # Dot: centred a third of a space above the baseline, in the middle of
    # its advance, which is the gap before the dots of a tempo mark and
    # their step: wide enough to clear the flag of an eighth.
    def dot():
        b = Builder(src).take("dots.dot", dy=1.0 / 3.0)
        xmin, _, xmax, _ = b.ink_box()
        side = (0.6 - (xmax - xmin)) / 2
        return b, ink(side, side)
    r["dot"] = dot

    third = 1.0 / 3.0
    for key, name, centre in [("tenuto", "scripts.tenuto", third),
                              ("marcatoAbove", "scripts.umarcato", third),
                              ("marcatoBelow", "scripts.dmarcato", third),
                              ("accent", "scripts.sforzato", third),
                              ("upperMordent", "scripts.prall", 0.0),
                              ("lowerMordent", "scripts.mordent", 0.0),
                              ("doubleUpperMordent", "scripts.prallprall", 0.0),
                              ("upperMordentWithLine", "scripts.prallmordent", 0.0),
                              ("upPrall", "scripts.upprall", 0.0),
                              ("downPrall", "scripts.downprall", 0.0),
                              ("invertedTurn", "scripts.reverseturn", 0.0),
                              ("turn", "scripts.turn", 0.0),
                              ("staccatissimo", "scripts.ustaccatissimo", third),
                              ("harmonic", "scripts.flageolet", third),
                              ("stopped", "scripts.stopped", third),
                              ("downBow", "scripts.downbow", third),
                              ("upBow", "scripts.upbow", third),
                              ("breathMark", "scripts.rcomma", 0.12)]:
        r[key] = lambda name=name, centre=centre: centred_mark(src, name, centre)

    r["fermataAbove"] = lambda: (Builder(src).take("scripts.ufermata", dy=0.08), ink())
    r["fermataBelow"] = lambda: (Builder(src).take("scripts.dfermata", dy=1.0 - 0.08), ink())
    # Segno and coda are drawn in a font 576/440 the size of the staff's.
    r["segno"] = lambda: centred_mark(src, "scripts.segno", 0.55, 0.76)
    r["coda"] = lambda: centred_mark(src, "scripts.coda", 0.55, 0.8)

    r["trill"] = lambda: (Builder(src).take("scripts.trill"), ink())
    r["trillSharp"] = lambda: trill_with(src, "accidentals.sharp")
    r["trillFlat"] = lambda: trill_with(src, "accidentals.flat")
    r["trillNatural"] = lambda: trill_with(src, "accidentals.natural")
    # One wave element per advance; the outlines reach into the next one.
    r["trillWave"] = lambda: (Builder(src).take("scripts.trill_element", dy=-0.4), fixed(1.0))
    for n in range(1, 6):
        r["tremolo%d" % n] = lambda n=n: tremolo(src, n)

    r["multiMeasureRest"] = lambda: multi_measure_rest(src)
    r["bracketTop"] = lambda: bracket_end(src, True)
    r["bracketBottom"] = lambda: bracket_end(src, False)
    for d in range(10):
        r["rehearsalBox%d" % d] = lambda d=d: rehearsal(src, d, False)
        r["rehearsalCircle%d" % d] = lambda d=d: rehearsal(src, d, True)
    r["pedalPress"] = lambda: (Builder(src).take("pedal.Ped"), ink())
    r["pedalRelease"] = lambda: (Builder(src).take("pedal.*", dy=1.0 - 389 / 2 / SRC_SPACE), ink())
    r["repeatMeasure"] = lambda: repeat_measure(src)
    r["arpeggio"] = lambda: arpeggio(src)
    r["programChangeAbove"] = lambda: program_change(src, 0.0)
    r["programChangeBelow"] = lambda: program_change(src, 3.5)
    r["metronomeQuarter"] = lambda: metronome_note(src, False)
    r["metronomeHalf"] = lambda: metronome_note(src, True)
    return r


# ---------------------------------------------------------------------------

def build(output):
    codes = read_codes()
    src = fontforge.open(SOURCE_FONT)
    book = recipes(src)
    names = {n for _, n in codes}
    missing = sorted(names - set(book))
    unused = sorted(set(book) - names)
    if missing or unused:
        sys.exit("names without recipe: %s; recipes without name: %s" % (missing, unused))

    font = fontforge.font()
    font.encoding = "UnicodeBmp"
    font.em = EM
    font.ascent = ASCENT
    font.descent = DESCENT
    font.fontname = FAMILY
    font.familyname = FAMILY
    font.fullname = FAMILY
    font.weight = "Regular"
    font.version = VERSION
    font.copyright = (
        "Copyright (c) 1996-2017 The LilyPond authors (lilypond.org), "
        "with Reserved Font Names \"Emmentaler\" and \"Feta\". "
        "Orlane12 is a Modified Version of Emmentaler. "
        "Licensed under the SIL Open Font License, Version 1.1.")
    font.appendSFNTName("English (US)", "UniqueID", "%s %s" % (FAMILY, VERSION))
    font.appendSFNTName("English (US)", "License",
                        "This Font Software is licensed under the SIL Open Font License, Version 1.1.")
    font.appendSFNTName("English (US)", "License URL", "https://openfontlicense.org")
    for attr in ("os2_winascent", "os2_typoascent", "hhea_ascent"):
        setattr(font, attr, ASCENT)
    for attr in ("os2_windescent", "hhea_descent"):
        setattr(font, attr, DESCENT)
    font.os2_typodescent = -DESCENT
    for attr in ("os2_winascent_add", "os2_windescent_add", "os2_typoascent_add",
                 "os2_typodescent_add", "hhea_ascent_add", "hhea_descent_add"):
        setattr(font, attr, False)
    font.os2_typolinegap = 0
    font.hhea_linegap = 0
    font.os2_vendor = "QNTN"

    space = font.createChar(0xF020, "space")
    space.width = UNITS_PER_SPACE // 2

    for code, name in codes:
        builder, metrics = book[name]()
        glyph = font.createChar(0xF000 + code, name)
        builder.render_into(glyph)
        glyph.removeOverlap()
        glyph.correctDirection()
        xmin, _, xmax, _ = glyph.boundingBox()
        u = UNITS_PER_SPACE
        if metrics[0] == "ink":
            _, lsb, rsb = metrics
            glyph.transform(psMat.translate(lsb * u - xmin, 0))
            glyph.width = int(round(xmax - xmin + (lsb + rsb) * u))
        elif metrics[0] == "ink_advance":
            glyph.transform(psMat.translate(-xmin, 0))
            glyph.width = int(round(metrics[1] * u))
        else:
            advance = metrics[1]
            glyph.width = int(round(xmax if advance is None else advance * u))
        glyph.round()

    font.round()
    os.makedirs(os.path.dirname(output), exist_ok=True)
    # A symbol-encoded TrueType font (3,0 cmap) without FontForge's own
    # time-stamp table.
    font.generate(output, flags=("symbol", "no-FFTM-table", "omit-instructions", "no-hints"))
    font.close()
    src.close()


if __name__ == "__main__":
    build(sys.argv[1] if len(sys.argv) > 1 else DEFAULT_OUTPUT)
