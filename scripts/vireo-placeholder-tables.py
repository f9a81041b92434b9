#!/usr/bin/env python3
"""Writes placeholder weight tables for the recognizer's networks.

Until trained tables exist, the build embeds tables of random weights with
the right headers and sizes, made here from the fixed seed of the manifest,
so that every build holds the same bytes.

usage: vireo-placeholder-tables.py MANIFEST OUTDIR
Writes OUTDIR/<name>.f32 (little-endian float32) for every table line of the
manifest, unless the file is there with the right size already.
"""
import array
import os
import random
import sys


def read_manifest(path):
    seed, tables = 0, []
    with open(path) as f:
        for line in f:
            line = line.split('#', 1)[0].strip()
            if line.startswith('seed:'):
                seed = int(line.split(':', 1)[1])
            elif line.startswith('table:'):
                name, outputs = line.split(':', 1)[1].split()
                tables.append((name, int(outputs)))
    return seed, tables


def table(seed, index, outputs):
    rng = random.Random(seed * 1000 + index)
    values = array.array('f')

    def weights(count, fan_in):
        scale = 1.0 / fan_in ** 0.5
        values.extend((rng.random() * 2.0 - 1.0) * scale for _ in range(count))

    def conv(maps, width, height, kernel, inputs, input_side):
        values.extend([maps, width, height, kernel, kernel, inputs, input_side, input_side, 0])
        weights(maps * inputs * kernel * kernel, inputs * kernel * kernel)
        weights(maps, inputs * kernel * kernel)

    def full(neurons, inputs):
        values.extend([neurons, inputs, 0])
        for _ in range(neurons):
            weights(inputs + 1, inputs)

    conv(6, 13, 13, 5, 1, 29)
    conv(50, 5, 5, 5, 6, 13)
    full(100, 1250)
    full(outputs, 100)
    assert len(values) == 132830 + 101 * outputs
    if sys.byteorder != 'little':
        values.byteswap()
    return values


def main():
    manifest, outdir = sys.argv[1], sys.argv[2]
    seed, tables = read_manifest(manifest)
    os.makedirs(outdir, exist_ok=True)
    for index, (name, outputs) in enumerate(tables):
        path = os.path.join(outdir, name + '.f32')
        size = 4 * (132830 + 101 * outputs)
        if os.path.exists(path) and os.path.getsize(path) == size:
            continue
        values = table(seed, index, outputs)
        with open(path + '.part', 'wb') as f:
            values.tofile(f)
        os.replace(path + '.part', path)


if __name__ == '__main__':
    main()
