#!/usr/bin/env python3
"""Makes the clef and key test pages from the lines listed here (clefs.ly
and keys.ly are written beside them).

Each line of music is one single-stave system: a clef at its start and, in
its third measure after two beats, an optional clef change (LilyPond draws
it smaller).  Cautionary clefs at the ends of lines are hidden.  The source
is engraved in black and once more with its Clef grobs red; the red strokes
of each stave, joined where they lie less than half a spacing apart, are
its clefs, left to right.  The 300-dpi page also gets noisy and blurred
copies.  truth.txt lists per page file:

  page <file> <dpi> <kind>
  clef <stave> <kind> <left> <top> <right> <bottom> <0 at the start, 1 a change>
  key <stave> <clef kind> <0 sharps, 1 flats> <count> <left> <top> <right> <bottom>
  time <stave> <clef kind> <numerator, 0 common or cut time> <denominator> <left> <top> <right> <bottom>
  cancel <stave> <clef kind> <naturals> <left> <top> <right> <bottom>
  keyat <stave> <clef kind> <0 sharps, 1 flats> <count> <left> <top> <right> <bottom> <0 at the start, 1 a change>

with the kinds 1 treble, 2 bass, 3 mezzo-soprano, 4 alto, 5 tenor, 10
percussion.  The key page has one key signature at the start of each line,
read in the same way from a render with coloured key signatures; the time
page one time signature at the start of each line, likewise.  The
cancellation page has a key at the start of each line and a key change
after two measures whose naturals cancel the old key (all of it, or the
accidentals the new key no longer has): its naturals (KeyCancellation red)
are `cancel` rows, its key signatures (blue) `keyat` rows.  Needs
lilypond and ImageMagick's convert.  Run from anywhere:
  tests/recognition/pages/signs/make-sign-pages.py
or, for the cancellation page alone,
  tests/recognition/pages/signs/make-sign-pages.py cancels
"""
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
import pagekit  # noqa: E402

KINDS = {"treble": 1, "bass": 2, "mezzosoprano": 3, "alto": 4, "tenor": 5, "percussion": 10}
# The pitch of the middle line under each clef.
MIDDLE = {"treble": "b'", "bass": "d", "mezzosoprano": "f'", "alto": "c'", "tenor": "a", "percussion": "b'"}
LINES = [
    ("treble", "bass"), ("bass", "treble"), ("alto", "treble"), ("tenor", "bass"),
    ("mezzosoprano", "alto"), ("percussion", None), ("treble", "tenor"), ("bass", "alto"),
    ("treble", None), ("bass", None), ("alto", None), ("tenor", None),
]


def ly_file(what, settings, body):
    """A single-stave score of the lines in body on one Letter page."""
    return ("\\version \"2.22.0\"\n"
            "% Made by make-sign-pages.py: " + what + ".\n"
            "#(set-global-staff-size 18)\n"
            "\\paper { #(set-paper-size \"letter\") indent = 0 ragged-right = ##f ragged-last = ##f page-count = 1 }\n"
            "\\header { tagline = ##f }\n"
            "music = {\n" + settings
            + "\n".join(body) + "\n  \\bar \"|.\"\n}\n"
            "\\score { \\new Staff \\music }\n")


def measure(clef):
    m = MIDDLE[clef]
    return "%s4 %s %s %s" % (m, m, m, m)


def source():
    body = []
    for start, change in LINES:
        parts = ["\\clef %s" % start, measure(start), "|", measure(start), "|"]
        if change:
            m, n = MIDDLE[start], MIDDLE[change]
            parts += ["%s4 %s \\clef %s %s %s" % (m, m, change, n, n), "|", measure(change), "|"]
        else:
            parts += [measure(start), "|", measure(start), "|"]
        body.append("  " + " ".join(parts) + " \\break")
    return ly_file("clefs at the starts of staves and as changes inside measures",
                   "  \\time 4/4 \\set Staff.explicitClefVisibility = #end-of-line-invisible\n", body)


def clefs(red, staves):
    """Per stave, the red boxes near it joined across gaps under half a
    spacing, left to right."""
    boxes = pagekit.blobs(red, 0)
    out = []
    for k, (x0, x1, ys) in enumerate(staves):
        spacing = (ys[-1] - ys[0]) / 4
        near = sorted(b for b in boxes if ys[0] - 2 * spacing <= (b[1] + b[3]) / 2 <= ys[-1] + 2 * spacing)
        joined = []
        for b in near:
            if joined and b[0] - joined[-1][2] < spacing / 2:
                j = joined[-1]
                joined[-1] = (min(j[0], b[0]), min(j[1], b[1]), max(j[2], b[2]), max(j[3], b[3]))
            else:
                joined.append(b)
        out.append(joined)
    return out


def engrave(name, text, grob, work, dpi=300):
    """Writes name.ly, engraves it in black and with the grob red; the PNG
    base, the red mask and the staves in pixels."""
    src = os.path.join(HERE, name + ".ly")
    with open(src, "w") as out:
        out.write(text)
    staves = pagekit.svg_staves(src, work, name)
    base = os.path.join(work, "%s-%d" % (name, dpi))
    pagekit.engrave(src, base, dpi, pagekit.colour_before_score(
        text, "\\layout { \\context { \\Staff \\override %s.color = #red } }\n" % grob))
    red = pagekit.mask(base + "-c.png", "red", base + "-red.pbm")
    return base, red, pagekit.to_pixels(staves, dpi)


def write_pages(name, base, rows, truth, dpi=300):
    """The clean page and its noisy and blurred copies (the noise drawn
    alike each time)."""
    truth.extend(page + (rows,) for page in pagekit.write_copies(base + ".png", HERE, name, dpi, seed=74))


# The key page: (clef, key, sharps (0) or flats (1), count) per line.
KEY_LINES = [
    ("treble", "d \\major", 0, 2), ("bass", "cis \\major", 0, 7), ("treble", "cis \\major", 0, 7),
    ("treble", "ees \\major", 1, 3), ("treble", "ges \\major", 1, 6), ("bass", "a \\major", 0, 3),
    ("bass", "b \\major", 0, 5), ("bass", "bes \\major", 1, 2), ("bass", "des \\major", 1, 5),
    ("alto", "e \\major", 0, 4), ("alto", "ees \\major", 1, 3), ("tenor", "d \\major", 0, 2),
]


def key_settings(cancellation):
    """4/4, clefs and keys not repeated at line ends, the visibility of
    cancelling naturals as given."""
    return ("  \\time 4/4 \\set Staff.explicitClefVisibility = #end-of-line-invisible\n"
            "  \\set Staff.explicitKeySignatureVisibility = #end-of-line-invisible\n"
            "  \\override Staff.KeyCancellation.break-visibility = %s\n" % cancellation)


def key_source():
    body = []
    for clef, key, _, _ in KEY_LINES:
        body.append("  \\clef %s \\key %s %s | %s | %s | %s | \\break" % (clef, key, measure(clef), measure(clef),
                                                                           measure(clef), measure(clef)))
    return ly_file("key signatures under treble, bass, alto and tenor clefs", key_settings("#all-invisible"), body)


def make_keys(truth_rows):
    with tempfile.TemporaryDirectory() as work:
        base, red, px = engrave("keys", key_source(), "KeySignature", work)
        found = clefs(red, px)   # the same joining: one box per key signature
        if len(found) != len(KEY_LINES):
            raise SystemExit("key staves: %d, expected %d" % (len(found), len(KEY_LINES)))
        rows = []
        for k, ((clef, _, kind, count), boxes) in enumerate(zip(KEY_LINES, found)):
            if len(boxes) != 1:
                raise SystemExit("key stave %d: %d keys" % (k, len(boxes)))
            rows.append((k, KINDS[clef], kind, count) + boxes[0])
        write_pages("keys", base, rows, truth_rows)


# The time page: (clef, numerator, denominator) per line; numerator 0 is
# common time over 4 and cut time over 2.
TIME_LINES = [
    ("treble", 4, 4), ("bass", 3, 4), ("treble", 2, 4), ("bass", 6, 8), ("treble", 12, 8),
    ("bass", 2, 2), ("treble", 0, 4), ("bass", 0, 2), ("treble", 5, 4), ("bass", 3, 8),
    ("bass", 4, 4), ("treble", 3, 4),
]


def time_source():
    body = []
    for clef, num, den in TIME_LINES:
        if num == 0:
            sig = "\\defaultTimeSignature \\time %d/%d" % (4 if den == 4 else 2, den if den == 4 else 2)
            num_, den_ = (4, 4) if den == 4 else (2, 2)
        else:
            sig = "\\numericTimeSignature \\time %d/%d" % (num, den)
            num_, den_ = num, den
        bar = "%s1*%d/%d" % (MIDDLE[clef], num_, den_)
        body.append("  \\clef %s %s %s | %s | %s | %s | \\break" % (clef, sig, bar, bar, bar, bar))
    return ly_file("time signatures under treble and bass clefs",
                   "  \\set Staff.explicitClefVisibility = #end-of-line-invisible\n"
                   "  \\override Staff.TimeSignature.break-visibility = #end-of-line-invisible\n", body)


def make_times(truth_rows):
    with tempfile.TemporaryDirectory() as work:
        base, red, px = engrave("times", time_source(), "TimeSignature", work)
        found = clefs(red, px)   # the same joining: one box per time signature
        if len(found) != len(TIME_LINES):
            raise SystemExit("time staves: %d, expected %d" % (len(found), len(TIME_LINES)))
        rows = []
        for k, ((clef, num, den), boxes) in enumerate(zip(TIME_LINES, found)):
            if len(boxes) != 1:
                raise SystemExit("time stave %d: %d times" % (k, len(boxes)))
            rows.append((k, KINDS[clef], num, den) + boxes[0])
        write_pages("times", base, rows, truth_rows)


# The cancellation page: (clef, key at the start, key after two measures,
# naturals printed, (sharps 0 / flats 1, count) of the new key).
CANCEL_LINES = [
    ("treble", "d \\major", "c \\major", 2, None), ("treble", "a \\major", "f \\major", 3, (1, 1)),
    ("treble", "ees \\major", "g \\major", 3, (0, 1)), ("bass", "e \\major", "d \\major", 2, (0, 2)),
    ("bass", "bes \\major", "c \\major", 2, None), ("alto", "d \\major", "c \\major", 2, None),
    ("tenor", "f \\major", "c \\major", 1, None), ("treble", "aes \\major", "c \\major", 4, None),
    ("treble", "b \\major", "c \\major", 5, None), ("bass", "a \\major", "bes \\major", 3, (1, 2)),
    ("alto", "bes \\major", "d \\major", 2, (0, 2)), ("tenor", "d \\major", "c \\major", 2, None),
]


def cancel_source():
    body = []
    for clef, start, change, _, _ in CANCEL_LINES:
        m = measure(clef)
        body.append("  \\clef %s \\key %s %s | %s | \\key %s %s | %s | \\break" % (clef, start, m, m, change, m, m))
    # Naturals inside lines only (none at line starts or ends).
    return ly_file("keys at the starts of lines and key changes with cancelling naturals",
                   key_settings("#'#(#f #t #f)"), body)


def make_cancels(truth_rows):
    with tempfile.TemporaryDirectory() as work:
        text = cancel_source()
        base, red, px = engrave("cancels", text, "KeyCancellation", work)
        # The key signatures once more in blue.
        coloured = os.path.join(work, "cancels-blue.ly")
        with open(coloured, "w") as out:
            out.write(text.replace("\\score {", "\\layout { \\context { \\Staff \\override KeySignature.color = #blue } }\n"
                                   "\\score {"))
        pagekit.run("lilypond", "--png", "-dpixmap-format=png16m", "-dresolution=300", "-o", base + "-b", coloured)
        blue = pagekit.mask(base + "-b.png", "blue", base + "-blue.pbm")
        naturals, keys = clefs(red, px), clefs(blue, px)
        if len(naturals) != len(CANCEL_LINES):
            raise SystemExit("cancel staves: %d, expected %d" % (len(naturals), len(CANCEL_LINES)))
        rows = []
        for k, ((clef, _, _, count, new), cancel, held) in enumerate(zip(CANCEL_LINES, naturals, keys)):
            if len(cancel) != 1:
                raise SystemExit("cancel stave %d: %d cancellations" % (k, len(cancel)))
            rows.append(("cancel", (k, KINDS[clef], count) + cancel[0]))
            want = 2 if new else 1
            if len(held) != want:
                raise SystemExit("cancel stave %d: %d keys, expected %d" % (k, len(held), want))
            start = CANCEL_START[k]
            rows.append(("keyat", (k, KINDS[clef]) + start + held[0] + (0,)))
            if new:
                rows.append(("keyat", (k, KINDS[clef]) + new + held[1] + (1,)))
        write_pages("cancels", base, rows, truth_rows)


# (sharps 0 / flats 1, count) of each cancellation line's first key.
CANCEL_START = [(0, 2), (0, 3), (1, 3), (0, 4), (1, 2), (0, 2), (1, 1), (1, 4), (0, 5), (0, 3), (1, 2), (0, 2)]


def write_cancels(out, cancels):
    for tif, dpi, kind, rows in cancels:
        out.write("page %s %d %s\n" % (tif, dpi, kind))
        for tag, r in rows:
            out.write(tag + " %d" * len(r) % r + "\n")


def only_cancels():
    """Remakes the cancellation page alone, its rows in truth.txt replaced."""
    cancels = []
    make_cancels(cancels)
    path = os.path.join(HERE, "truth.txt")
    kept, skipping = [], False
    with open(path) as f:
        for line in f:
            if line.startswith("page "):
                skipping = line.split()[1].startswith("cancels")
            if not skipping:
                kept.append(line)
    with open(path, "w") as out:
        out.writelines(kept)
        write_cancels(out, cancels)


def main():
    if sys.argv[1:] == ["cancels"]:
        return only_cancels()
    truth = []
    with tempfile.TemporaryDirectory() as work:
        base, red, px = engrave("clefs", source(), "Clef", work)
        found = clefs(red, px)
        if len(found) != len(LINES):
            raise SystemExit("staves: %d, expected %d" % (len(found), len(LINES)))
        rows = []
        for k, ((start, change), boxes) in enumerate(zip(LINES, found)):
            want = [start] + ([change] if change else [])
            if len(boxes) != len(want):
                raise SystemExit("stave %d: %d clefs, expected %d" % (k, len(boxes), len(want)))
            for i, (name, b) in enumerate(zip(want, boxes)):
                rows.append((k, KINDS[name]) + b + (i,))
        write_pages("clefs", base, rows, truth)
    keys = []
    make_keys(keys)
    times = []
    make_times(times)
    cancels = []
    make_cancels(cancels)
    with open(os.path.join(HERE, "truth.txt"), "w") as out:
        out.write("# Made by make-sign-pages.py; see there for the format.\n")
        for tif, dpi, kind, rows in truth:
            out.write("page %s %d %s\n" % (tif, dpi, kind))
            for r in rows:
                out.write("clef %d %d %d %d %d %d %d\n" % r)
        for tif, dpi, kind, rows in keys:
            out.write("page %s %d %s\n" % (tif, dpi, kind))
            for r in rows:
                out.write("key %d %d %d %d %d %d %d %d\n" % r)
        for tif, dpi, kind, rows in times:
            out.write("page %s %d %s\n" % (tif, dpi, kind))
            for r in rows:
                out.write("time %d %d %d %d %d %d %d %d\n" % r)
        write_cancels(out, cancels)


if __name__ == "__main__":
    sys.exit(main())
