#!/usr/bin/env python3
"""An independent float32 forward pass of the recognizer's network shape.

usage: forward_reference.py CROPS TABLE...
CROPS: 29 x 29 grey crops, one byte per pixel, row by row, one after the
other; TABLE: a weight table, little-endian float32.  Prints, table after
table, the output layer of every crop, one line per crop.
"""
import sys

import numpy as np


def main():
    crops = np.fromfile(sys.argv[1], dtype=np.uint8).reshape(-1, 29, 29)
    for path in sys.argv[2:]:
        forward(np.fromfile(path, dtype='<f4'), crops)


def forward(table, crops):
    at = 0

    def take(n):
        nonlocal at
        values = table[at:at + n]
        at += n
        assert len(values) == n, 'table too short'
        return values

    def conv():
        f, w, h, kw, kh, c, iw, ih, term = (int(v) for v in take(9))
        assert term == 0
        weights = take(f * c * kw * kh).reshape(f, c, kw, kh)
        biases = take(f)
        sx = (iw - kw) // (w - 1) if w > 1 else 0
        sy = (ih - kh) // (h - 1) if h > 1 else 0
        return weights, biases, w, h, kw, kh, sx, sy

    def full():
        n, m, term = (int(v) for v in take(3))
        assert term == 0
        block = take(n * (m + 1)).reshape(n, m + 1)
        return block[:, :m], block[:, m]

    layers = [conv(), conv(), full(), full()]

    def convolve(layer, maps):
        weights, biases, w, h, kw, kh, sx, sy = layer
        out = np.zeros((weights.shape[0], w, h), dtype=np.float32)
        for x in range(w):
            for y in range(h):
                window = maps[:, x * sx:x * sx + kw, y * sy:y * sy + kh]
                sums = np.einsum('fcij,cij->f', weights, window).astype(np.float32)
                out[:, x, y] = np.tanh(sums + biases)
        return out

    for crop in crops:
        # Maps are indexed [map][x][y]; black enters as 1, white as -0.9921875.
        picture = (crop.T.astype(np.float32) * np.float32(-0.0078125) + np.float32(1.0))[None, :, :]
        one = convolve(layers[0], picture)
        two = convolve(layers[1], one)
        hidden = np.tanh(layers[2][0] @ two.reshape(-1) + layers[2][1]).astype(np.float32)
        output = np.tanh(layers[3][0] @ hidden + layers[3][1]).astype(np.float32)
        print(' '.join('%.9g' % v for v in output))


if __name__ == '__main__':
    main()
