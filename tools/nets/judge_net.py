#!/usr/bin/python3
"""Judges a shipped weight table again on held-out crops and rewrites the
figures of its manifest line; the table, its fixtures and the line's
training fields (digest, seeds, epochs, crops trained on, generator) stay.

  judge_net.py --net all --outputs 93 --heldout W/all-heldout [--clean W/all-clean] \\
      [--lilypond W/lilypond/all] --resources resources/vireo --judged "MakeNetCrops ... heldout=6000@7006"

The line gets judged="..." (what drew the crops judged now) and the
placeholder field the figures call for.
"""
import argparse
import hashlib
import os
import shlex
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import train_net  # noqa: E402

# The fields a judging keeps: how the table was trained.
TRAINING = ('sha256', 'seed', 'epochs', 'threads', 'train', 'lilypond-train', 'key-check-train', 'batch', 'calibrate',
            'junk-share')


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--net', required=True)
    ap.add_argument('--outputs', type=int, required=True)
    ap.add_argument('--heldout', required=True)
    ap.add_argument('--clean', default='')
    ap.add_argument('--lilypond', default='')
    ap.add_argument('--resources', required=True)
    ap.add_argument('--judged', required=True, help='what drew the crops judged now, for the manifest')
    a = ap.parse_args()

    manifest = os.path.join(a.resources, 'manifest.txt')
    with open(manifest) as f:
        old = [l for l in f.read().splitlines() if l.startswith('trained: %s ' % a.net)]
    if len(old) != 1:
        sys.exit('judge_net.py: %s has no trained line in %s' % (a.net, manifest))
    fields = dict(t.split('=', 1) for t in shlex.split(old[0])[2:])
    with open(os.path.join(a.resources, a.net + '.f32'), 'rb') as f:
        data = f.read()
    if hashlib.sha256(data).hexdigest() != fields.get('sha256'):
        sys.exit('judge_net.py: %s.f32 is not the table its manifest line names' % a.net)
    net = train_net.net_from_table(data, a.outputs)
    held_crops, held_labels = train_net.load(a.heldout)
    acc, out = train_net.accuracy(net, train_net.inputs(held_crops), held_labels)
    figures, goals = train_net.judge(a.net, a.outputs, net, acc, out, held_labels, a.clean, a.lilypond)
    kept = ' '.join('%s=%s' % (k, fields[k]) for k in TRAINING[:5] if k in fields)
    flags = ''.join(' %s=%s' % (k, fields[k]) for k in TRAINING[5:] if k in fields)
    line = 'trained: %s %s heldout=%d heldout-accuracy=%.4f%s%s placeholder=%s generator="%s" judged="%s"' % (
        a.net, kept, len(held_labels), acc, flags, figures, 'false' if goals else 'true',
        fields.get('generator', ''), a.judged)
    train_net.update_manifest(manifest, a.net, line)
    print(line)


if __name__ == '__main__':
    main()
