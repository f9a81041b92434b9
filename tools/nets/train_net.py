#!/usr/bin/python3
"""Trains one recognizer network on the crops MakeNetCrops drew and exports
its weight table.

  train_net.py --net dotNet --outputs 2 --train W/dotNet-train --heldout W/dotNet-heldout \
      --checkpoints W/checkpoints --resources resources/vireo --fixtures tests/vireo/data/nets \
      --seed 7001 --epochs 12 [--threads 2] [--generator-args "..."] \
      [--clean W/dotNet-clean] [--lilypond W/lilypond/dotNet]

The network is the recognizer's own shape: two convolutions (6 maps of 13 x 13
and 50 maps of 5 x 5, kernels 5 x 5, stride 2), a hidden layer of 100 and an
output layer, tanh after each.  A pixel v enters as v * -0.0078125 + 1 in
float32, and the picture is fed transposed (tensor index [x][y]) so that
PyTorch's weight and activation layouts flatten directly into the table's
orders (kernel column by column, neuron (f, x, y) with y fastest).  Targets
are +1 for the class's output and -1 for every other; junk crops (label -1)
want -1 everywhere; in nets of more than 20 outputs the class's own output
weighs (N - 1) / 4 times more in the squared error.  Batches hold the same number of crops of every class;
with --junk-share P, junk crops make that share of each batch instead.
With --calibrate K, K more epochs follow at a learning rate of 1e-4 with the
class's own output weighing as much as the others: the squared error's best
answer is then 2 p - 1 for a class of probability p, so that the answers the
consumers call sure (probability 0.95, output 0.9) are as sure as they say,
also between look-alikes such as o and O, which the weighting of the first
epochs pushes over that mark.

After every epoch the state goes to CHECKPOINTS/NET.pt (written beside and
renamed), and a later run with the same arguments resumes from it.  At the
end the table is written beside RESOURCES/NET.f32 and renamed over it, the
fixtures (16 held-out crops with the outputs computed here) go to FIXTURES,
and the net's line in RESOURCES/manifest.txt is replaced.  The line's
figures are those of judge(): on the held-out crops, on the clean ones
(fields clean-...) and on the LilyPond ones (lilypond-...); for the
character net also counting as one the characters the text engine tells
apart by size or height on the line (fields ...-same-shape).
"""
import argparse
import fcntl
import hashlib
import os
import sys
import time

import numpy as np
import torch
import torch.nn as nn

SIDE = 29
FIXTURES = 16


class Net(nn.Module):
    def __init__(self, outputs):
        super().__init__()
        self.conv1 = nn.Conv2d(1, 6, 5, stride=2)
        self.conv2 = nn.Conv2d(6, 50, 5, stride=2)
        self.hidden = nn.Linear(1250, 100)
        self.output = nn.Linear(100, outputs)

    def forward(self, x):
        x = torch.tanh(self.conv1(x))
        x = torch.tanh(self.conv2(x))
        x = torch.tanh(self.hidden(x.flatten(1)))
        return torch.tanh(self.output(x))


def load(prefix):
    crops = np.fromfile(prefix + '.crops', dtype=np.uint8).reshape(-1, SIDE, SIDE)
    labels = np.fromfile(prefix + '.labels', dtype=np.int8).astype(np.int64)
    if len(crops) != len(labels):
        sys.exit('%s: %d crops but %d labels' % (prefix, len(crops), len(labels)))
    return crops, labels


def add_crops(net, what, prefix, repeat, crops, labels):
    """The crops and labels with those of PREFIX (when there are any) each
    max(1, repeat) times after them; also their number."""
    if not prefix or not os.path.exists(prefix + '.labels') or os.path.getsize(prefix + '.labels') == 0:
        return 0, crops, labels
    more_crops, more_labels = load(prefix)
    reps = max(1, repeat)
    print('%s: %d %s training crops, each %d times' % (net, len(more_labels), what, reps), flush=True)
    return (len(more_labels), np.concatenate([crops] + [more_crops] * reps),
            np.concatenate([labels] + [more_labels] * reps))


def inputs(crops):
    """The networks' input: v * -0.0078125 + 1, the picture transposed."""
    x = torch.from_numpy(crops.astype(np.float32)) * np.float32(-0.0078125) + np.float32(1.0)
    return x.transpose(1, 2).unsqueeze(1).contiguous()


def targets(labels, outputs):
    t = -torch.ones((len(labels), outputs), dtype=torch.float32)
    for i, label in enumerate(labels):
        if label >= 0:
            t[i, label] = 1.0
    return t


def accuracy(net, x, labels):
    """Share of crops whose best output is their class; junk counts as right
    when no output is above 0."""
    with torch.no_grad():
        out = torch.cat([net(x[i:i + 4096]) for i in range(0, len(x), 4096)])
    best = out.argmax(1).numpy()
    right = np.where(labels >= 0, best == labels, out.max(1).values.numpy() <= 0.0)
    return float(right.mean()), out


# The characters of the character net's outputs, in output order.
CHARACTERS = [chr(t + 31) for t in list(range(34, 60)) + list(range(66, 92)) + list(range(17, 27)) +
              [2, 3, 4, 5, 6, 7, 13, 9, 10, 11, 12, 14, 15, 16] + list(range(27, 34)) + list(range(60, 66)) +
              [92, 93, 94, 95]]


def same_shape(c):
    """The character as the text engine tells it apart.  The letters whose
    capital has the same shape (c o s u v x z w, and p), l and I, and the
    hyphen and the underscore differ only in size or height on the line,
    which the crop scaled to the net's square does not keep; the engine
    reads them from the line (small letters as tall as the line's capitals
    become capitals, capitals too short for one are read again, l stands for
    I in words without small letters, an underscore is taken as a hyphen and
    a hyphen lying on the base line becomes an underscore)."""
    if c.lower() in 'cosuvxzwp':
        return c.lower()
    return {'I': 'l', '_': '-'}.get(c, c)


def consumer_figures(net_name, out, labels):
    """The figures that the answers' consumers care about, as manifest
    fields: the text engine keeps characters above probability 0.95 (output
    above 0.9), the bridge keeps symbols of confidence 0.5 or more.  A junk
    crop the character net is sure of is a wrong sure answer."""
    out = out.numpy()
    best = out.argmax(1)
    fields = ''
    if net_name == 'all':
        sure = out.max(1) > 0.9
        real = labels >= 0
        right = best == labels
        fields += ' sure=%.4f sure-right=%.4f' % ((sure & real).sum() / max(1, real.sum()),
                                                 (right & sure).sum() / max(1, sure.sum()))
        fields += ' top1=%.4f' % (right[real].mean() if real.any() else 0.0)
        shape = np.array([same_shape(CHARACTERS[b]) for b in best])
        want = np.array([same_shape(CHARACTERS[l]) if l >= 0 else '' for l in labels])
        alike = (shape == want) & real
        fields += ' top1-same-shape=%.4f sure-right-same-shape=%.4f' % (
            alike[real].mean() if real.any() else 0.0, (alike & sure).sum() / max(1, sure.sum()))
    if net_name == 'musicalSymbolsNet':
        top2 = np.sort(out, 1)[:, -2:]
        diff = top2[:, 1] - top2[:, 0]
        confidence = np.where(diff < 1.05, diff, 0.95)
        real = labels >= 0
        fields += ' confident-symbols=%.4f confident-junk=%.4f' % (
            (confidence[real] >= 0.5).mean() if real.any() else 0.0,
            (confidence[~real] >= 0.5).mean() if (~real).any() else 0.0)
    return fields


def character_goals(fields):
    """Whether the character net's figures on a set of clean crops reach its
    goals: 95 % of the characters named, 99 % of the sure answers right,
    both counting as one the letters the text engine tells apart by size."""
    values = dict(f.split('=') for f in fields.split())
    return float(values['top1-same-shape']) >= 0.95 and float(values['sure-right-same-shape']) >= 0.99


def goals_met(net_name, outputs, acc, fields, clean_fields=''):
    """Whether the synthetic held-out figures reach the net's goals: nets of
    2 or 3 outputs 98 %, the others 95 %; the character net is judged on
    clean crops instead (CLEAN_FIELDS; the degraded ones also hold junk and
    lone pieces), by character_goals; the bridge's symbol net gives
    confidence 0.5 to 90 % of the symbols and to at most 5 % of the junk.
    The LilyPond figures are judged by the caller, the joining of split
    characters by text_joins.py."""
    values = dict(f.split('=') for f in fields.split())
    if net_name == 'all':
        return bool(clean_fields) and character_goals(clean_fields)
    if acc < (0.98 if outputs <= 3 else 0.95):
        return False
    if net_name == 'musicalSymbolsNet':
        return float(values['confident-symbols']) >= 0.90 and float(values['confident-junk']) <= 0.05
    return True


def table(net, outputs):
    """The weight table, little-endian float32, in the recognizer's orders."""
    parts = []
    c1, c2 = net.conv1, net.conv2
    parts.append(np.array([6, 13, 13, 5, 5, 1, 29, 29, 0], np.float32))
    parts.append(c1.weight.detach().numpy().astype(np.float32).ravel())
    parts.append(c1.bias.detach().numpy().astype(np.float32))
    parts.append(np.array([50, 5, 5, 5, 5, 6, 13, 13, 0], np.float32))
    parts.append(c2.weight.detach().numpy().astype(np.float32).ravel())
    parts.append(c2.bias.detach().numpy().astype(np.float32))
    for layer, n, m in ((net.hidden, 100, 1250), (net.output, outputs, 100)):
        parts.append(np.array([n, m, 0], np.float32))
        rows = np.concatenate([layer.weight.detach().numpy(), layer.bias.detach().numpy()[:, None]], axis=1)
        parts.append(rows.astype(np.float32).ravel())
    values = np.concatenate(parts).astype('<f4')
    assert len(values) == 132830 + 101 * outputs
    return values.tobytes()


def net_from_table(data, outputs):
    """The network of a weight table (the inverse of table)."""
    values = np.frombuffer(data, dtype='<f4')
    if len(values) != 132830 + 101 * outputs:
        sys.exit('a table of %d outputs holds %d floats, not %d' % (outputs, 132830 + 101 * outputs, len(values)))
    net = Net(outputs)
    at = [0]

    def take(n):
        part = values[at[0]:at[0] + n].astype(np.float32)
        at[0] += n
        return torch.from_numpy(part.copy())
    with torch.no_grad():
        for conv, maps, inputs_ in ((net.conv1, 6, 1), (net.conv2, 50, 6)):
            take(9)
            conv.weight.copy_(take(maps * inputs_ * 25).reshape(maps, inputs_, 5, 5))
            conv.bias.copy_(take(maps))
        for layer, n, m in ((net.hidden, 100, 1250), (net.output, outputs, 100)):
            take(3)
            rows = take(n * (m + 1)).reshape(n, m + 1)
            layer.weight.copy_(rows[:, :m])
            layer.bias.copy_(rows[:, m])
    net.eval()
    return net


def write_atomically(path, data):
    temp = path + '.part'
    with open(temp, 'wb') as f:
        f.write(data)
        f.flush()
        os.fsync(f.fileno())
    os.replace(temp, path)


def update_manifest(path, name, line):
    """Replaces (or adds) the net's "trained:" line; the rest stays.  Nets
    trained side by side take turns, so that no line is lost."""
    with open(path + '.lock', 'w') as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        with open(path) as f:
            lines = f.read().splitlines()
        out = [l for l in lines if not l.startswith('trained: %s ' % name)]
        out.append(line)
        trained = [l for l in out if l.startswith('trained: ')]
        rest = [l for l in out if not l.startswith('trained: ')]
        write_atomically(path, ('\n'.join(rest + sorted(trained)) + '\n').encode())


def judge(name, outputs, net, acc, out, held_labels, clean, lilypond):
    """The figures of a net after its held-out accuracy, as manifest fields:
    the consumers' figures on the held-out crops, then on the clean ones
    (CLEAN, a crop prefix or '') and on the LilyPond ones (LILYPOND); and
    whether they reach the net's goals (never without LilyPond crops)."""
    figures = consumer_figures(name, out, held_labels)
    fields = figures
    clean_fields = ''
    if clean and os.path.exists(clean + '.labels') and os.path.getsize(clean + '.labels') > 0:
        clean_crops, clean_labels = load(clean)
        clean_acc, clean_out = accuracy(net, inputs(clean_crops), clean_labels)
        clean_fields = ' accuracy=%.4f%s' % (clean_acc, consumer_figures(name, clean_out, clean_labels))
        fields += ' clean=%d%s' % (len(clean_labels), clean_fields.replace(' ', ' clean-'))
        print('%s: clean accuracy %.4f on %d crops' % (name, clean_acc, len(clean_labels)), flush=True)
    goals = goals_met(name, outputs, acc, figures, clean_fields)
    if lilypond and os.path.exists(lilypond + '.labels') and os.path.getsize(lilypond + '.labels') > 0:
        lily_crops, lily_labels = load(lilypond)
        lily_acc, lily_out = accuracy(net, inputs(lily_crops), lily_labels)
        lily_figures = consumer_figures(name, lily_out, lily_labels)
        fields += ' lilypond=%d lilypond-accuracy=%.4f%s' % (len(lily_labels), lily_acc,
                                                             lily_figures.replace(' ', ' lilypond-'))
        print('%s: LilyPond accuracy %.4f on %d crops' % (name, lily_acc, len(lily_labels)), flush=True)
        goals = goals and lily_acc >= (0.95 if outputs <= 3 else 0.90)
        if name == 'all':
            goals = goals and character_goals(lily_figures)
    else:
        goals = False
    return fields, goals


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--net', required=True)
    ap.add_argument('--outputs', type=int, required=True)
    ap.add_argument('--train', required=True)
    ap.add_argument('--heldout', required=True)
    ap.add_argument('--checkpoints', required=True)
    ap.add_argument('--resources', required=True)
    ap.add_argument('--fixtures', required=True)
    ap.add_argument('--seed', type=int, required=True)
    ap.add_argument('--epochs', type=int, default=12)
    ap.add_argument('--batch', type=int, default=64)
    ap.add_argument('--threads', type=int, default=2)
    ap.add_argument('--calibrate', type=int, default=0,
                    help='epochs after --epochs with the outputs weighed alike, at a learning rate of 1e-4')
    ap.add_argument('--junk-share', type=float, default=0.0,
                    help='share of each batch given to junk crops (label -1), when there are any')
    ap.add_argument('--generator-args', default='')
    ap.add_argument('--lilypond', default='', help='prefix of crops from LilyPond pages, judged as well')
    ap.add_argument('--clean', default='',
                    help='prefix of held-out crops drawn on clean print (MakeNetCrops --clean 1), judged as well')
    ap.add_argument('--extra-train', default='',
                    help='prefix of more training crops (LilyPond pages of other seeds than the judged ones)')
    ap.add_argument('--extra-repeat', type=int, default=1,
                    help='times each extra training crop is put into the training set')
    ap.add_argument('--key-check-train', default='',
                    help='prefix of training crops cut in the key check\'s own boxes (key_check_crops.py)')
    ap.add_argument('--key-check-repeat', type=int, default=1,
                    help='times each key-check crop is put into the training set')
    a = ap.parse_args()

    torch.set_num_threads(a.threads)
    torch.manual_seed(a.seed)
    np.random.seed(a.seed)
    crops, labels = load(a.train)
    extra, crops, labels = add_crops(a.net, 'extra', a.extra_train, a.extra_repeat, crops, labels)
    key_check, crops, labels = add_crops(a.net, 'key-check', a.key_check_train, a.key_check_repeat, crops, labels)
    held_crops, held_labels = load(a.heldout)
    x, t = inputs(crops), targets(labels, a.outputs)
    hx = inputs(held_crops)
    classes = sorted(set(labels.tolist()))
    by_class = [np.flatnonzero(labels == c) for c in classes]

    net = Net(a.outputs)
    opt = torch.optim.Adam(net.parameters(), lr=1e-3)
    sched = torch.optim.lr_scheduler.StepLR(opt, step_size=max(1, a.epochs // 3), gamma=0.3)
    os.makedirs(a.checkpoints, exist_ok=True)
    ckpt = os.path.join(a.checkpoints, a.net + '.pt')
    epoch = 0
    if os.path.exists(ckpt):
        state = torch.load(ckpt)
        if state['seed'] == a.seed and state['outputs'] == a.outputs and state['train'] == len(labels):
            net.load_state_dict(state['net'])
            opt.load_state_dict(state['opt'])
            sched.load_state_dict(state['sched'])
            np.random.set_state(state['np'])
            torch.set_rng_state(state['torch'])
            epoch = state['epoch']
            print('%s: resuming after epoch %d' % (a.net, epoch), flush=True)
    # With many outputs nearly every target is -1, and a net that answers -1
    # everywhere is already close; the class's own output weighs (N - 1) / 4
    # times more in nets of more than 20 outputs.
    positive = (a.outputs - 1) / 4.0 if a.outputs > 20 else 1.0
    weight = torch.where(t > 0, torch.tensor(positive), torch.tensor(1.0))
    per_class = max(1, a.batch // len(classes))
    per_batch = [per_class] * len(classes)
    if a.junk_share > 0 and classes[0] == -1 and len(classes) > 1:
        real = per_class * (len(classes) - 1)
        per_batch[0] = max(1, int(round(real * a.junk_share / (1.0 - a.junk_share))))
    steps = len(labels) // sum(per_batch)
    started = time.time()
    while epoch < a.epochs + a.calibrate:
        calibrating = epoch >= a.epochs
        if calibrating:
            for group in opt.param_groups:
                group['lr'] = 1e-4
        w = torch.ones_like(weight) if calibrating else weight
        net.train()
        order = [np.random.permutation(idx) for idx in by_class]
        loss_sum = 0.0
        for step in range(steps):
            batch = np.concatenate([o[(step * n + np.arange(n)) % len(o)] for o, n in zip(order, per_batch)])
            opt.zero_grad()
            loss = (((net(x[batch]) - t[batch]) ** 2) * w[batch]).mean()
            loss.backward()
            opt.step()
            loss_sum += float(loss)
        if not calibrating:
            sched.step()
        epoch += 1
        net.eval()
        acc, _ = accuracy(net, hx, held_labels)
        print('%s: epoch %d loss %.4f held-out %.4f (%.0f s)' %
              (a.net, epoch, loss_sum / steps, acc, time.time() - started), flush=True)
        temp = ckpt + '.part'
        torch.save({'net': net.state_dict(), 'opt': opt.state_dict(), 'sched': sched.state_dict(),
                    'np': np.random.get_state(), 'torch': torch.get_rng_state(), 'epoch': epoch,
                    'seed': a.seed, 'outputs': a.outputs, 'train': len(labels)}, temp)
        os.replace(temp, ckpt)

    net.eval()
    acc, out = accuracy(net, hx, held_labels)
    data = table(net, a.outputs)
    write_atomically(os.path.join(a.resources, a.net + '.f32'), data)
    digest = hashlib.sha256(data).hexdigest()

    # Fixtures: held-out crops of every class in turn, with the outputs.
    os.makedirs(a.fixtures, exist_ok=True)
    picks = []
    for k in range(FIXTURES):
        idx = np.flatnonzero(held_labels == classes[k % len(classes)])
        picks.append(int(idx[(k // len(classes)) % len(idx)]))
    write_atomically(os.path.join(a.fixtures, a.net + '.crops'), held_crops[picks].tobytes())
    lines = ['# %s: output values of the exported network for each crop of %s.crops' % (a.net, a.net)]
    for i in picks:
        lines.append(' '.join('%.9g' % v for v in out[i].tolist()))
    write_atomically(os.path.join(a.fixtures, a.net + '.outputs'), ('\n'.join(lines) + '\n').encode())

    flags = ''
    if extra:
        flags += ' lilypond-train=%dx%d' % (extra, max(1, a.extra_repeat))
    if key_check:
        flags += ' key-check-train=%dx%d' % (key_check, max(1, a.key_check_repeat))
    if a.batch != 64:
        flags += ' batch=%d' % a.batch
    if a.calibrate > 0:
        flags += ' calibrate=%d' % a.calibrate
    if a.junk_share > 0:
        flags += ' junk-share=%.2f' % a.junk_share
    figures, goals = judge(a.net, a.outputs, net, acc, out, held_labels, a.clean, a.lilypond)
    lily = flags + figures
    update_manifest(os.path.join(a.resources, 'manifest.txt'), a.net,
                    'trained: %s sha256=%s seed=%d epochs=%d threads=%d train=%d heldout=%d heldout-accuracy=%.4f%s '
                    'placeholder=%s generator="%s"' %
                    (a.net, digest, a.seed, a.epochs, a.threads, len(labels), len(held_labels), acc, lily,
                     'false' if goals else 'true', a.generator_args))
    print('%s: held-out accuracy %.4f, table %s' % (a.net, acc, digest), flush=True)


if __name__ == '__main__':
    main()
