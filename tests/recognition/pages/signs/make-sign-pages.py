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
  timeat <stave> <clef kind> <numerator, 0 common or cut time> <denominator> <left> <top> <right> <bottom> <0 at the start, 1 a change>

with the kinds 1 treble, 2 bass, 3 mezzo-soprano, 4 alto, 5 tenor, 10
percussion, 12 soprano (a C clef on the bottom line), 13 baritone (an F
clef on the middle line) and 14 baritone (a C clef on the top line).  The
key page has one key signature at the start of each line,
read in the same way from a render with coloured key signatures; the time
page one time signature at the start of each line, likewise.  The
cancellation page has a key at the start of each line and a key change
after two measures whose naturals cancel the old key (all of it, or the
accidentals the new key no longer has): its naturals (KeyCancellation red)
are `cancel` rows, its key signatures (blue) `keyat` rows.  The four
pages allkeys1 to allkeys4 hold, one at the start of each line, every key
of one to seven sharps and flats under the treble, bass, alto, tenor and
soprano clefs that the key and cancellation pages do not have (`key`
rows).  The clef-change page has mezzo-soprano and percussion clefs as
changes inside measures (`clef` rows); the outer-line page the clefs on
the outer lines and the F clef on the middle line, at the starts of lines
and as changes (`clef` rows).  The time-change page has a time
signature at the start of each line and another one after two measures
(`timeat` rows): 9/8 among them, and every time signature of the time
page's kinds as a change.  Needs
lilypond and ImageMagick's convert.  Run from anywhere:
  tests/recognition/pages/signs/make-sign-pages.py
or, for some pages alone (their rows in truth.txt replaced),
  tests/recognition/pages/signs/make-sign-pages.py cancels allkeys timechanges clefchanges outerclefs
"""
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
import pagekit  # noqa: E402

KINDS = {"treble": 1, "bass": 2, "mezzosoprano": 3, "alto": 4, "tenor": 5, "percussion": 10, "soprano": 12,
         "varbaritone": 13, "baritone": 14}
# The pitch of the middle line under each clef.
MIDDLE = {"treble": "b'", "bass": "d", "mezzosoprano": "f'", "alto": "c'", "tenor": "a", "percussion": "b'",
          "soprano": "g'", "varbaritone": "f", "baritone": "f"}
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


def source(lines=LINES, what="clefs at the starts of staves and as changes inside measures"):
    body = []
    for start, change in lines:
        parts = ["\\clef %s" % start, measure(start), "|", measure(start), "|"]
        if change:
            m, n = MIDDLE[start], MIDDLE[change]
            parts += ["%s4 %s \\clef %s %s %s" % (m, m, change, n, n), "|", measure(change), "|"]
        else:
            parts += [measure(start), "|", measure(start), "|"]
        body.append("  " + " ".join(parts) + " \\break")
    return ly_file(what, "  \\time 4/4 \\set Staff.explicitClefVisibility = #end-of-line-invisible\n", body)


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


# The clef-change page: mezzo-soprano and percussion clefs as changes
# inside measures, after each of the other clefs.
CHANGE_LINES = [
    ("treble", "mezzosoprano"), ("bass", "percussion"), ("alto", "mezzosoprano"), ("tenor", "percussion"),
    ("treble", "percussion"), ("bass", "mezzosoprano"), ("mezzosoprano", "treble"), ("alto", "percussion"),
    ("tenor", "mezzosoprano"), ("mezzosoprano", "bass"), ("treble", "mezzosoprano"), ("bass", "percussion"),
]


# The outer-line page: the C clefs on the bottom and the top line and the F
# clef on the middle line, at the starts of lines and as changes, beside
# and after the other clefs.
OUTER_LINES = [
    ("soprano", "alto"), ("varbaritone", "treble"), ("baritone", "bass"), ("treble", "soprano"),
    ("bass", "varbaritone"), ("alto", "baritone"), ("soprano", "varbaritone"), ("varbaritone", "soprano"),
    ("baritone", "tenor"), ("tenor", "soprano"), ("mezzosoprano", "varbaritone"), ("soprano", None),
]


def clef_rows(name, lines, what, truth):
    """Engraves a clef page of the lines, its clef rows into truth."""
    with tempfile.TemporaryDirectory() as work:
        base, red, px = engrave(name, source(lines, what), "Clef", work)
        found = clefs(red, px)
        if len(found) != len(lines):
            raise SystemExit("%s staves: %d, expected %d" % (name, len(found), len(lines)))
        rows = []
        for k, ((start, change), boxes) in enumerate(zip(lines, found)):
            want = [start] + ([change] if change else [])
            if len(boxes) != len(want):
                raise SystemExit("%s stave %d: %d clefs, expected %d" % (name, k, len(boxes), len(want)))
            for i, (kind, b) in enumerate(zip(want, boxes)):
                rows.append((k, KINDS[kind]) + b + (i,))
        write_pages(name, base, rows, truth)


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


def in_key(clef, kind, count):
    """The middle line's pitch under the clef as the key spells it (no
    accidental printed beside the notes)."""
    m = MIDDLE[clef]
    order = "fcgdaeb" if kind == 0 else "beadgcf"
    return m[0] + ("is" if kind == 0 else "es") + m[1:] if m[0] in order[:count] else m


def key_source(lines=KEY_LINES, what="key signatures under treble, bass, alto and tenor clefs", spelled=False):
    """With spelled, the notes take the key's accidentals."""
    body = []
    for clef, key, kind, count in lines:
        n = in_key(clef, kind, count) if spelled else MIDDLE[clef]
        m = "%s4 %s %s %s" % (n, n, n, n)
        body.append("  \\clef %s \\key %s %s | %s | %s | %s | \\break" % (clef, key, m, m, m, m))
    return ly_file(what, key_settings("#all-invisible"), body)


def make_keys(truth_rows, name="keys", lines=KEY_LINES, what=None):
    with tempfile.TemporaryDirectory() as work:
        text = key_source(lines, what, spelled=True) if what else key_source()
        base, red, px = engrave(name, text, "KeySignature", work)
        found = clefs(red, px)   # the same joining: one box per key signature
        if len(found) != len(lines):
            raise SystemExit("%s staves: %d, expected %d" % (name, len(found), len(lines)))
        rows = []
        for k, ((clef, _, kind, count), boxes) in enumerate(zip(lines, found)):
            if len(boxes) != 1:
                raise SystemExit("%s stave %d: %d keys" % (name, k, len(boxes)))
            rows.append((k, KINDS[clef], kind, count) + boxes[0])
        write_pages(name, base, rows, truth_rows)


# The keys of 1 to 7 sharps (flats), by count.
SHARP_KEYS = ["g", "d", "a", "e", "b", "fis", "cis"]
FLAT_KEYS = ["f", "bes", "ees", "aes", "des", "ges", "ces"]


def all_key_lines():
    """Every (clef, key, sharps 0 / flats 1, count) of one to seven sharps
    and flats under the treble, bass, alto, tenor and soprano clefs that
    the key page and the cancellation page's line starts lack; the
    soprano's first."""
    have = {(clef, kind, count) for clef, _, kind, count in KEY_LINES}
    have |= {(line[0],) + start for line, start in zip(CANCEL_LINES, CANCEL_START)}
    out = []
    for clef in ("soprano", "treble", "bass", "alto", "tenor"):
        for kind, names in ((0, SHARP_KEYS), (1, FLAT_KEYS)):
            for count in range(1, 8):
                if (clef, kind, count) not in have:
                    out.append((clef, "%s \\major" % names[count - 1], kind, count))
    return out


def make_all_keys(truth_rows):
    """The missing keys on pages of at most 13 lines."""
    lines = all_key_lines()
    pages = (len(lines) + 12) // 13
    per = (len(lines) + pages - 1) // pages
    for i in range(pages):
        part = lines[i * per:(i + 1) * per]
        make_keys(truth_rows, "allkeys%d" % (i + 1), part,
                  "key signatures of one to seven sharps and flats, page %d of %d" % (i + 1, pages))


# The time-change page: (clef, start, change) per line, each a (numerator,
# denominator) with numerator 0 common time (over 4) or cut time (over 2).
TIME_CHANGE_LINES = [
    ("treble", (9, 8), (2, 4)), ("bass", (4, 4), (3, 4)), ("treble", (2, 2), (9, 8)), ("bass", (3, 4), (6, 8)),
    ("treble", (9, 8), (12, 8)), ("bass", (6, 8), (2, 2)), ("treble", (3, 4), (0, 4)), ("bass", (0, 2), (6, 8)),
    ("treble", (0, 4), (0, 2)), ("bass", (12, 8), (9, 8)), ("treble", (2, 4), (4, 4)), ("bass", (9, 8), (3, 4)),
]
# A line's start differs from the end of the line before it (a time
# signature that does not change is not printed again).


# Clefs and time signatures not repeated at line ends.
TIME_SETTINGS = ("  \\set Staff.explicitClefVisibility = #end-of-line-invisible\n"
                 "  \\override Staff.TimeSignature.break-visibility = #end-of-line-invisible\n")


def time_command(num, den):
    """The LilyPond time command of a time signature; its length as num/den."""
    if num == 0:
        n = 4 if den == 4 else 2
        return "\\defaultTimeSignature \\time %d/%d" % (n, den), (n, den)
    return "\\numericTimeSignature \\time %d/%d" % (num, den), (num, den)


def time_change_source():
    body = []
    for clef, start, change in TIME_CHANGE_LINES:
        parts = ["\\clef %s" % clef]
        for (num, den) in (start, change):
            sig, (n, d) = time_command(num, den)
            bar = "%s1*%d/%d" % (MIDDLE[clef], n, d)
            parts += [sig, bar, "|", bar, "|"]
        body.append("  " + " ".join(parts) + " \\break")
    return ly_file("time signatures at the starts of lines and as changes inside them", TIME_SETTINGS, body)


def make_time_changes(truth_rows):
    with tempfile.TemporaryDirectory() as work:
        base, red, px = engrave("timechanges", time_change_source(), "TimeSignature", work)
        found = clefs(red, px)
        if len(found) != len(TIME_CHANGE_LINES):
            raise SystemExit("time-change staves: %d, expected %d" % (len(found), len(TIME_CHANGE_LINES)))
        rows = []
        for k, ((clef, start, change), boxes) in enumerate(zip(TIME_CHANGE_LINES, found)):
            if len(boxes) != 2:
                raise SystemExit("time-change stave %d: %d times" % (k, len(boxes)))
            for i, ((num, den), box) in enumerate(zip((start, change), boxes)):
                rows.append(("timeat", (k, KINDS[clef], num, den) + box + (i,)))
        write_pages("timechanges", base, rows, truth_rows)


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
        sig, (n, d) = time_command(num, den)
        bar = "%s1*%d/%d" % (MIDDLE[clef], n, d)
        body.append("  \\clef %s %s %s | %s | %s | %s | \\break" % (clef, sig, bar, bar, bar, bar))
    return ly_file("time signatures under treble and bass clefs", TIME_SETTINGS, body)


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


def write_tagged(out, pages):
    for tif, dpi, kind, rows in pages:
        out.write("page %s %d %s\n" % (tif, dpi, kind))
        for tag, r in rows:
            out.write(tag + " %d" * len(r) % r + "\n")


def tagged(tag, pages):
    """Pages whose rows are plain tuples, each row with the tag."""
    return [(tif, dpi, kind, [(tag, r) for r in rows]) for tif, dpi, kind, rows in pages]


def make_all_key_pages():
    made = []
    make_all_keys(made)
    return tagged("key", made)


def make_clef_change_pages():
    made = []
    clef_rows("clefchanges", CHANGE_LINES, "mezzo-soprano and percussion clefs as changes inside measures", made)
    return tagged("clef", made)


def make_outer_clef_pages():
    made = []
    clef_rows("outerclefs", OUTER_LINES, "clefs on the outer lines and the F clef on the middle line", made)
    return tagged("clef", made)


def make_cancel_pages():
    made = []
    make_cancels(made)
    return made


def make_time_change_pages():
    made = []
    make_time_changes(made)
    return made


# The pages that can be remade alone: name (the start of their files) and maker.
ALONE = {"cancels": make_cancel_pages, "allkeys": make_all_key_pages, "timechanges": make_time_change_pages,
         "clefchanges": make_clef_change_pages, "outerclefs": make_outer_clef_pages}


def only(names):
    """Remakes the named pages alone, their rows in truth.txt replaced (new
    pages at its end)."""
    made = {name: ALONE[name]() for name in names}
    path = os.path.join(HERE, "truth.txt")
    kept, skipping = [], False
    with open(path) as f:
        for line in f:
            if line.startswith("page "):
                skipping = any(line.split()[1].startswith(name) for name in names)
            if not skipping:
                kept.append(line)
    with open(path, "w") as out:
        out.writelines(kept)
        for name in names:
            write_tagged(out, made[name])


def main():
    if sys.argv[1:]:
        unknown = [name for name in sys.argv[1:] if name not in ALONE]
        if unknown:
            raise SystemExit("no such page set: %s (known: %s)" % (" ".join(unknown), " ".join(ALONE)))
        return only(sys.argv[1:])
    truth = []
    clef_rows("clefs", LINES, "clefs at the starts of staves and as changes inside measures", truth)
    keys = []
    make_keys(keys)
    times = []
    make_times(times)
    with open(os.path.join(HERE, "truth.txt"), "w") as out:
        out.write("# Made by make-sign-pages.py; see there for the format.\n")
        write_tagged(out, tagged("clef", truth))
        write_tagged(out, tagged("key", keys))
        write_tagged(out, tagged("time", times))
        for name in ALONE:
            write_tagged(out, ALONE[name]())


if __name__ == "__main__":
    sys.exit(main())
