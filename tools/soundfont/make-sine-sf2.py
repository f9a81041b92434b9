#!/usr/bin/env python3
"""Writes a tiny General MIDI sound font whose every preset plays a pure sine.

    make-sine-sf2.py OUTPUT.sf2

Every melodic program of bank 0 and the drum kit of bank 128 play one looped
sine sample, so a rendering's pitches, onsets and loudness can be measured
exactly: the sample is 440 Hz at 44.1 kHz and its loop holds exactly 44
periods (4410 samples), so the loop adds no pitch error.  Written only when
the file does not exist yet (pass --force to write it again).
"""
import os
import struct
import sys
import math

RATE = 44100
LOOP = 4410            # 44 whole periods of 440 Hz
ROOT_KEY = 69          # A4, 440 Hz
AMPLITUDE = 0.5
RELEASE_TIMECENTS = -6000   # about 30 ms: no click at a note's end

# Generator numbers of the sound-font format.
GEN_INSTRUMENT = 41
GEN_RELEASE_VOL_ENV = 38
GEN_SAMPLE_MODES = 54
GEN_SAMPLE_ID = 53


def chunk(tag, data):
    pad = b"\0" if len(data) % 2 else b""
    return tag + struct.pack("<I", len(data)) + data + pad


def list_chunk(kind, *chunks):
    return chunk(b"LIST", kind + b"".join(chunks))


def name20(text):
    return text.encode("ascii")[:19].ljust(20, b"\0")


def sine_samples():
    count = 3 * LOOP
    values = [int(round(AMPLITUDE * 32767 * math.sin(2 * math.pi * 440.0 * i / RATE))) for i in range(count)]
    values += [0] * 46  # the format's guard points after every sample
    return struct.pack("<%dh" % len(values), *values), count


def build():
    samples, count = sine_samples()
    info = list_chunk(b"INFO",
                      chunk(b"ifil", struct.pack("<HH", 2, 1)),
                      chunk(b"isng", b"EMU8000\0"),
                      chunk(b"INAM", b"Quillatone sine\0"))
    sdta = list_chunk(b"sdta", chunk(b"smpl", samples))

    presets = [(program, 0) for program in range(128)] + [(0, 128)]
    phdr = b""
    pbag = b""
    pgen = b""
    for index, (program, bank) in enumerate(presets):
        phdr += name20("Sine %d:%d" % (bank, program)) + struct.pack("<HHHIII", program, bank, index, 0, 0, 0)
        pbag += struct.pack("<HH", index, 0)
        pgen += struct.pack("<HH", GEN_INSTRUMENT, 0)
    phdr += name20("EOP") + struct.pack("<HHHIII", 0, 0, len(presets), 0, 0, 0)
    pbag += struct.pack("<HH", len(presets), 0)
    pgen += struct.pack("<HH", 0, 0)
    pmod = b"\0" * 10

    inst = name20("Sine") + struct.pack("<H", 0) + name20("EOI") + struct.pack("<H", 1)
    ibag = struct.pack("<HH", 0, 0) + struct.pack("<HH", 3, 0)
    igen = (struct.pack("<Hh", GEN_RELEASE_VOL_ENV, RELEASE_TIMECENTS) +
            struct.pack("<HH", GEN_SAMPLE_MODES, 1) +
            struct.pack("<HH", GEN_SAMPLE_ID, 0) +
            struct.pack("<HH", 0, 0))
    imod = b"\0" * 10
    shdr = (name20("Sine 440") +
            struct.pack("<IIIIIBbHH", 0, count, LOOP, 2 * LOOP, RATE, ROOT_KEY, 0, 0, 1) +
            name20("EOS") + struct.pack("<IIIIIBbHH", 0, 0, 0, 0, 0, 0, 0, 0, 0))
    pdta = list_chunk(b"pdta",
                      chunk(b"phdr", phdr), chunk(b"pbag", pbag), chunk(b"pmod", pmod),
                      chunk(b"pgen", pgen), chunk(b"inst", inst), chunk(b"ibag", ibag),
                      chunk(b"imod", imod), chunk(b"igen", igen), chunk(b"shdr", shdr))
    return chunk(b"RIFF", b"sfbk" + info + sdta + pdta)


def main(argv):
    force = "--force" in argv
    paths = [a for a in argv[1:] if a != "--force"]
    if len(paths) != 1:
        sys.stderr.write(__doc__)
        return 2
    path = paths[0]
    if os.path.exists(path) and not force:
        return 0
    data = build()
    temporary = path + ".part"
    with open(temporary, "wb") as out:
        out.write(data)
    os.replace(temporary, path)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
