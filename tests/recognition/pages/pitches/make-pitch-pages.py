#!/usr/bin/env python3
"""Makes the sounding-pitch test page: pitches.ly (one line per clef and key,
four measures of quarter notes each), written by this script from the table
below, engraved at 300 dpi into pitches-300.tif.

The notes follow their key (the key signature alone makes them sharp or
flat: no accidental is printed), so that a note sounds right only when its
line's clef and key are read.  Each line is a score of its own, so every
line opens with its clef and key and no line ends with a courtesy key.
truth.txt lists the sounding pitches (MIDI note numbers) line by line:

  line <clef> <key> <pitch>...

Needs lilypond and ImageMagick's convert.  Run from anywhere:
  tests/recognition/pages/pitches/make-pitch-pages.py
"""
import os
import random
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
import pagekit  # noqa: E402

# clef, key (LilyPond's tonic), sharps (+) or flats (-), lowest and highest
# pitch (MIDI) on the stave.
LINES = [
    ("treble", "g", 1, 64, 77),
    ("bass", "f", -1, 43, 57),
    ("treble", "bes", -2, 64, 77),
    ("alto", "a", 3, 53, 67),
    ("tenor", "ees", -3, 50, 64),
    ("bass", "e", 4, 43, 57),
    ("treble", "d", 2, 64, 77),
    ("treble", "aes", -4, 64, 77),
]
SHARPS = "fcgdaeb"
NAMES = "cdefgab"
STEPS = [0, 2, 4, 5, 7, 9, 11]


def spell(pitch, sharps):
    """LilyPond's name of a pitch of the key (absolute octave marks), or
    None when the pitch is not in the key."""
    altered = set(SHARPS[:sharps]) if sharps > 0 else set(SHARPS[::-1][:-sharps])
    alter = 1 if sharps > 0 else -1
    for n, step in zip(NAMES, STEPS):
        for octave in range(1, 8):
            written = 12 * octave + step + (alter if n in altered else 0)
            if written == pitch:
                name = n + (("is" if alter > 0 else ("s" if n in "ea" else "es")) if n in altered else "")
                marks = octave - 4
                return name + ("'" * marks if marks > 0 else "," * -marks)
    return None


def source(seed=1):
    rng = random.Random(seed)
    scores = []
    truth = []
    for clef, tonic, sharps, low, high in LINES:
        choices = [p for p in range(low, high + 1) if spell(p, sharps)]
        # Every altered pitch of the key at least once, then a walk.
        altered = [p for p in choices if len(spell(p, sharps).rstrip("',")) > 1]
        notes = altered[:8] + [rng.choice(choices) for _ in range(16 - min(len(altered), 8))]
        rng.shuffle(notes)
        names = [spell(p, sharps) for p in notes]
        measures = [" ".join(n + ("4" if i == 0 else "") for i, n in enumerate(names[k:k + 4]))
                    for k in range(0, 16, 4)]
        scores.append("\\score { \\new Staff { \\clef %s \\key %s \\major \\time 4/4 %s \\bar \"|.\" } "
                      "\\layout { indent = 0 } }" % (clef, tonic, " | ".join(measures)))
        truth.append("line %s %d %s" % (clef, sharps, " ".join(str(p) for p in notes)))
    text = (pagekit.LETTER_HEADER + "% Made by make-pitch-pages.py: notes under clefs and keys.\n"
            + "\n".join(scores) + "\n")
    return text, truth


def main():
    text, truth = source()
    ly = os.path.join(HERE, "pitches.ly")
    with open(ly, "w") as out:
        out.write(text)
    dpi = 300
    with tempfile.TemporaryDirectory() as work:
        base = os.path.join(work, "pitches-%d" % dpi)
        pagekit.engrave(ly, base, dpi)
        made = [page + (truth,) for page in pagekit.write_copies(base + ".png", HERE, "pitches", dpi, ("clean",))]
    pagekit.write_truth(os.path.join(HERE, "truth.txt"), "# Made by make-pitch-pages.py; see there for the format.",
                        made)


if __name__ == "__main__":
    sys.exit(main())
