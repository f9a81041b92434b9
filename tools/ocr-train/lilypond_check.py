#!/usr/bin/python3
"""The character recognizer on text of LilyPond pages, beside tesseract.

A page of music with endings, multi-measure rest counts, tuplet digits,
octave 8s, a title, lyrics and tempo words is engraved by LilyPond at 300 dpi;
the ground truth of each category is the ink that disappears when that
category alone is not drawn, cut into items in reading order and paired with
the texts the page was written with.  Every item's rectangle is read by
ReadOcrRects (our recognizer, blob by blob) and by the tesseract command line
(one text line, --psm 7), on the clean page and on a degraded copy (blur and
noise); the figures are characters right per category.  A third reading
("no_staff") takes the clean page engraved with its staff lines white: the
tuplet digits sit on the staff lines, whose runs join them into one blob
with the lines on the other pages; this reading tells what the characters
themselves give.

  lilypond_check.py --build build --work /tmp/ly [--seed 7104] [--manifest resources/ocr/manifest.json]
      [--reuse-pages]

--reuse-pages takes the pages engraved into the work folder by an earlier
run with the same body (for comparing tables; engraving takes the longest).

With --manifest the figures (characters right and in all, per kind and
category, ours and tesseract's) go into the manifest's "lilypond_check".
"""
import argparse
import json
import os
import subprocess
import sys

import numpy as np
from scipy import ndimage

BODY = r'''
\version "2.24.0"
#(set-global-staff-size 20)
\paper { indent = 0 tagline = ##f }
\header { title = "Sonata 47" }
music = \relative c'' {
  \compressEmptyMeasures
  \clef "treble_8"
  \tempo "Allegro" c4 d e f |
  \repeat volta 2 { g4 a b c | }
  \alternative { { d1 } { e1 } }
  \tuplet 3/2 { c8 d e } \tuplet 5/4 { c16 d e f g } c2 |
  R1*12 |
  c4 d e f | \break
  \tempo "Andante" g4 a b c |
  \repeat volta 2 { d4 c b a | }
  \alternative { { g1 } { f1 } }
  \tuplet 6/4 { c16 d e f g a } c2. |
  R1*7 |
  \clef "bass_8" c,,4 d e f |
  R1*25 | c1 \bar "|."
}
words = \lyricmode { Ha -- ben wir sin -- gen froh und leicht tan -- zen }
\score { << \new Voice = "v" { \music } \new Lyrics \lyricsto "v" { \words } >> \layout { } }
'''

CATEGORIES = {
    # name: (the layout lines that draw it white, texts in reading order)
    "endings": (r"\context { \Score \override VoltaBracket.color = #white }", ["1.", "2.", "1.", "2."]),
    "counts": (r"\context { \Score \override MultiMeasureRestNumber.color = #white }", ["12", "7", "25"]),
    "tuplets": (r"\context { \Score \override TupletNumber.color = #white }", ["3", "5", "6"]),
    # The clef's 8 is drawn again at the start of every line.
    "octave8s": (r"\context { \Score \override ClefModifier.color = #white }", "8"),
    "tempo": (r"\context { \Score \override MetronomeMark.color = #white }", ["Allegro", "Andante"]),
    # One line of lyrics under the first system, read as one line.
    "lyrics": (r"\context { \Lyrics \override LyricText.color = #white }",
               ["Ha ben wir sin gen froh und leicht tan zen"]),
    "title": (None, ["Sonata", "47"]),
}


def engrave(work, name, body, reuse=False):
    path = os.path.join(work, name + ".ly")
    done = os.path.join(work, name + ".png"), os.path.join(work, name + "-page1.png")
    same = reuse and os.path.exists(path) and open(path).read() == body and any(map(os.path.exists, done))
    if not same:
        open(path, "w").write(body)
        subprocess.run(["lilypond", "--png", "-dresolution=300", "-o", os.path.join(work, name), path],
                       check=True, capture_output=True)
    png = os.path.join(work, name + ".png")
    if not os.path.exists(png):
        png = os.path.join(work, name + "-page1.png")
    pnm = subprocess.run(["pngtopnm", png], check=True, capture_output=True).stdout
    pgm = subprocess.run(["ppmtopgm"], input=pnm, capture_output=True).stdout if pnm[:2] == b"P6" else pnm
    return read_pgm(pgm)


def read_pgm(data):
    """A binary PGM (P5) of 8-bit samples."""
    fields = []
    pos = 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos) + 1
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    assert fields[0] == b"P5", fields[0]
    w, h = int(fields[1]), int(fields[2])
    return np.frombuffer(data, dtype=np.uint8, count=w * h, offset=pos + 1).reshape(h, w).copy()


def write_pgm(path, page):
    with open(path, "wb") as f:
        f.write(b"P5\n%d %d\n255\n" % (page.shape[1], page.shape[0]))
        f.write(np.ascontiguousarray(page, dtype=np.uint8).tobytes())


def items(diff):
    """Rectangles of the diff's ink in reading order: its components without
    sparse strokes (an ending's bracket), joined when they overlap vertically
    and lie closer than a fifth of their height (the letters of a word)."""
    labels, n = ndimage.label(diff, structure=np.ones((3, 3)))
    boxes = []
    for i, sl in enumerate(ndimage.find_objects(labels)):
        ys, xs = sl
        h, w = ys.stop - ys.start, xs.stop - xs.start
        ink = int((labels[sl] == i + 1).sum())
        if max(w, h) > 60 and ink < 0.15 * w * h:
            continue
        boxes.append([xs.start, ys.start, xs.stop, ys.stop])
    boxes.sort(key=lambda b: (b[1] // 150, b[0]))
    joined = []
    for b in boxes:
        if joined:
            a = joined[-1]
            height = max(a[3] - a[1], b[3] - b[1])
            overlap = min(a[3], b[3]) - max(a[1], b[1])
            if overlap > 0.3 * min(a[3] - a[1], b[3] - b[1]) and b[0] - a[2] < height / 5:
                joined[-1] = [min(a[0], b[0]), min(a[1], b[1]), max(a[2], b[2]), max(a[3], b[3])]
                continue
        joined.append(b)
    return joined


def normalize(text):
    out = []
    for c in text:
        if c in "0Oo":
            out.append("o")
        elif c in "CPSUVWXZ":
            out.append(c.lower())
        elif not c.isspace():
            out.append(c)
    return "".join(out)


def right(truth, read):
    """Characters right: by position when the lengths agree, else the longest
    common subsequence."""
    t, r = normalize(truth), normalize(read)
    if len(t) == len(r):
        return sum(a == b for a, b in zip(t, r)), len(t)
    m = np.zeros((len(t) + 1, len(r) + 1), dtype=int)
    for i in range(len(t)):
        for j in range(len(r)):
            m[i + 1, j + 1] = m[i, j] + 1 if t[i] == r[j] else max(m[i, j + 1], m[i + 1, j])
    return int(m[-1, -1]), len(t)


def degrade(page, rng):
    g = ndimage.uniform_filter(page.astype(float), size=3)
    noise = rng.random(page.shape) < 0.01
    g[noise] = 255 - g[noise]
    return g.astype(np.uint8)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default="build")
    ap.add_argument("--work", required=True)
    ap.add_argument("--seed", type=int, default=7104)
    ap.add_argument("--manifest", default="")
    ap.add_argument("--reuse-pages", action="store_true")
    args = ap.parse_args()
    os.makedirs(args.work, exist_ok=True)
    rng = np.random.default_rng(args.seed)
    full = engrave(args.work, "full", BODY, args.reuse_pages)
    rects = []
    for name, (hide, texts) in CATEGORIES.items():
        if hide is None:
            body = BODY.replace(r'title = "Sonata 47"', r'title = \markup \with-color #white "Sonata 47"')
        else:
            body = BODY.replace(r"\layout { }", r"\layout { %s }" % hide)
        other = engrave(args.work, "no-" + name, body, args.reuse_pages)
        h = min(full.shape[0], other.shape[0])
        diff = (full[:h] < 128) & (other[:h] >= 128)
        boxes = items(diff)
        if name == "lyrics" and boxes:
            boxes = [[min(b[0] for b in boxes), min(b[1] for b in boxes),
                      max(b[2] for b in boxes), max(b[3] for b in boxes)]]
        if isinstance(texts, str):
            texts = [texts] * len(boxes)
        if len(boxes) != len(texts):
            print("%s: %d items found for %d texts; left out" % (name, len(boxes), len(texts)), file=sys.stderr)
            continue
        for box, text in zip(boxes, texts):
            rects.append((name, box, text))
    staffless = engrave(args.work, "no-staff", BODY.replace(
        r"\layout { }", r"\layout { \context { \Staff \override StaffSymbol.color = #white } }"),
        args.reuse_pages)
    figures = {}
    for kind in ("clean", "degraded", "no_staff"):
        if kind == "no_staff":
            # The same layout: only the staff lines' pixels turn white.
            h = min(full.shape[0], staffless.shape[0])
            page = full.copy()
            page[:h][staffless[:h] >= 128] = 255
        else:
            page = full if kind == "clean" else degrade(full, rng)
        png = os.path.join(args.work, kind + ".pgm")
        write_pgm(png, page)
        rect_file = os.path.join(args.work, "rects.txt")
        with open(rect_file, "w") as f:
            for _, (l, t, r, b), _ in rects:
                f.write("%d %d %d %d\n" % (l - 3, t - 3, r + 3, b + 3))
        ours = subprocess.run([os.path.join(args.build, "tools", "ReadOcrRects"), png, rect_file],
                              check=True, capture_output=True, text=True).stdout.split("\n")
        for n, (name, (l, t, r, b), text) in enumerate(rects):
            crop = os.path.join(args.work, "crop.pgm")
            write_pgm(crop, page[max(0, t - 8):b + 8, max(0, l - 8):r + 8])
            tess = subprocess.run(["tesseract", crop, "-", "--psm", "7"], capture_output=True, text=True).stdout
            entry = figures.setdefault(kind, {}).setdefault(name, {"ours": [0, 0], "tesseract": [0, 0], "items": []})
            a, total = right(text, ours[n])
            bt, _ = right(text, tess.strip())
            entry["ours"][0] += a
            entry["ours"][1] += total
            entry["tesseract"][0] += bt
            entry["tesseract"][1] += total
            entry["items"].append({"truth": text, "ours": ours[n], "tesseract": tess.strip()})
    print(json.dumps(figures, indent=1, ensure_ascii=False))
    if args.manifest:
        manifest = json.load(open(args.manifest))
        manifest["lilypond_check"] = {
            "seed": args.seed,
            "tesseract": subprocess.run(["tesseract", "--version"], capture_output=True,
                                        text=True).stdout.split("\n")[0],
            "characters_right": {kind: {name: {"ours": e["ours"], "tesseract": e["tesseract"]}
                                        for name, e in cats.items()} for kind, cats in figures.items()}}
        with open(args.manifest, "w") as f:
            json.dump(manifest, f, indent=1, sort_keys=True)
            f.write("\n")


if __name__ == "__main__":
    main()
