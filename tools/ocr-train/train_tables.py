#!/usr/bin/python3
"""Trains the character recognizer's tables from the rows MakeOcrRows writes.

Every node of the classifier tree (Source/Recognition/ocr/SVMTreeTable.h) is a
linear C-SVC of libsvm.  A node keeps exactly n1 + n2 rows of 183 features,
which are training vectors of its own (n1 of its first class, n2 of its
second, picked nearest to k-means centres); the SVM is trained on the
products of a vector with those rows, so that its linear decision is written
exactly as coefficients of the rows.  Inner nodes learn their two groups of
classes; a leaf learns its class against everything the trained inner nodes
send it, junk included.  Then the range rows (each class's lowest and highest
feature values), and the italic model (bias and eight gains fixed).

  train_tables.py --train train.tsv --heldout heldout.tsv --out resources/ocr \
      --check resources/ocr/heldout-check.txt --seed 7103 [--generator-args ...]
      [--extra-heldout name=rows.tsv ...] [--jobs 3]
  train_tables.py --evaluate resources/ocr/tables.bin --heldout heldout.tsv

A side of an inner node is sampled from its rows alike (--sampling rows: the
classes as frequent as in the rows, digits most) or class by class
(--sampling class: every class the same share, as far as its rows go); a
leaf sees what the trained inner nodes send it and --leaf-junk rows of junk
per row of its second class, its rejected side counted --leaf-weight times
against its class.  Each node's C is the one of the grid with the
best accuracy over k folds of its training rows.  Every node draws
from a random generator of its own (the seed and the node's index), so nodes
train in parallel processes and still give the same bytes.

--save-inner keeps the trained inner nodes in a file and --load-inner takes
them from one, so that leaf settings are tried without training the inner
nodes again (same rows, seed and inner settings: the same bytes).

Writes tables.bin and manifest.json (hashes, seeds, C values, support vector
counts, held-out figures) and the held-out check the tests read.  The same
rows and seed give the same bytes.  --evaluate only prints the held-out
figures of an existing tables file.
"""
import argparse
import hashlib
import json
import multiprocessing
import os
import pickle
import re
import struct
import sys

import numpy as np
from scipy.cluster.vq import kmeans2

import svmutil

FEATURES = 183
ITALIC_BIAS = -0.530066655
FIXED_GAINS = {0: 0.0102040816, 1: 0.0196078431, 2: 0.0178571429, 3: 0.0222222222,
               4: 0.0222222222, 5: 0.05, 180: 0.0185185185, 181: 0.0212765957}
UPPER = [99, 64, 64, 91, 91] + [64, 64, 91, 91] * 16 + [100] * 48 + [2048, 2048] + [64] * 64
assert len(UPPER) == FEATURES
S_INDEX = [104, 0, 0, 106, 108, 110, 0, 112, 114, 116, 0, 118, 120, 122, 0, 0, 124, 126, 128, 130]
CAPITALS = "ABDEFGHIJKLMNQRTY"


def read_tree(path):
    rows = re.findall(r'\{"(\w+)", "(\w+|\*)", "(\w+|\*)", (\d+), (\d+), (true|false)\}', open(path).read())
    tree = [dict(name=r[0], first=r[1], second=r[2], n1=int(r[3]), n2=int(r[4]), inner=r[5] == "true")
            for r in rows]
    assert len(tree) == 133
    return tree


def read_rows(path):
    labels, meta, values = [], [], []
    with open(path) as f:
        for line in f:
            parts = line.rstrip("\n").split("\t")
            labels.append(parts[0])
            meta.append((parts[1], parts[2], int(parts[3]), int(parts[4]), int(parts[5])))
            values.append([int(v) for v in parts[6:6 + FEATURES]])
    return np.array(labels), meta, np.array(values, dtype=np.float64)


def range_row(code):
    """The row of a class code's lowest values, as the range test picks it."""
    if len(code) == 1:
        c = code
        if "1" <= c <= "9":
            return 2 * ord(c) - 98
        if "a" <= c <= "z":
            return 2 * ord(c) - 176
        return 0
    if code[0] == "_":
        return 70 + 2 * CAPITALS.index(code[1]) if code[1] in CAPITALS else 0
    if code[0] == "s":
        return S_INDEX[ord(code[1]) - ord("a")] if "a" <= code[1] <= "t" else 0
    return -1


class Tree:
    def __init__(self, tree):
        self.rows = tree
        self.index = {r["name"]: i for i, r in enumerate(tree)}
        self.nodes = [None] * len(tree)   # (labels, coef, basis, rho)

    def leaves(self, name):
        r = self.rows[self.index[name]]
        if not r["inner"]:
            return [name]
        return self.leaves(r["first"]) + self.leaves(r["second"])

    def decision(self, i, X):
        labels, coef, basis, rho = self.nodes[i]
        return (X @ basis.T) @ coef - rho

    def route(self, X, upto_inner=False):
        """The leaf index each vector reaches, and whether the leaf accepts."""
        where = np.zeros(len(X), dtype=int)
        done = np.zeros(len(X), dtype=bool)
        accept = np.zeros(len(X), dtype=bool)
        while not done.all():
            for i in np.unique(where[~done]):
                mask = (where == i) & ~done
                r = self.rows[i]
                if not r["inner"]:
                    if not upto_inner:
                        accept[mask] = self.decision(i, X[mask]) > 0
                    done[mask] = True
                    continue
                f = self.decision(i, X[mask])
                nxt = np.where(f > 0, self.index[r["first"]], self.index[r["second"]])
                where[mask] = nxt
        return where, accept

    def walk(self, x):
        i = 0
        while True:
            r = self.rows[i]
            f = self.decision(i, x[None, :])[0]
            if r["inner"]:
                i = self.index[r["first"] if f > 0 else r["second"]]
                continue
            return r["name"] if f > 0 else "*" + r["name"]


def pick_basis(X, count, rng, seed):
    """count training vectors near the k-means centres of X (scaled)."""
    scale = 1.0 / np.array(UPPER, dtype=np.float64)
    unique = np.unique(X, axis=0)
    if len(unique) <= count:
        reps = [unique[i % len(unique)] for i in range(count)]
        return np.array(reps)
    Xs = unique * scale
    centres, _ = kmeans2(Xs, count, minit="++", seed=seed, iter=10)
    chosen = []
    used = set()
    for c in centres:
        d = ((Xs - c) ** 2).sum(axis=1)
        for j in np.argsort(d):
            if j not in used:
                used.add(j)
                chosen.append(j)
                break
    while len(chosen) < count:
        j = int(rng.integers(len(unique)))
        if j not in used:
            used.add(j)
            chosen.append(j)
    return unique[chosen]


def train_linear(Z, y, C, neg_weight=1.0):
    order = np.argsort(-y, kind="stable")        # the first row positive: label +1 first
    Zo, yo = Z[order], y[order]
    prob = svmutil.svm_problem(yo.tolist(), Zo.tolist())
    weight = " -w-1 %g" % neg_weight if neg_weight != 1.0 else ""
    param = svmutil.svm_parameter("-s 0 -t 0 -c %g%s -q" % (C, weight))
    model = svmutil.svm_train(prob, param)
    assert model.get_labels()[0] == 1
    sv = model.get_SV()
    w = np.zeros(Z.shape[1])
    for coef, vec in zip(model.get_sv_coef(), sv):
        for k, v in vec.items():
            if k > 0:
                w[k - 1] += coef[0] * v
    return model, w, model.rho[0]


def pursue_basis(pos, neg, n1, n2, rng, seed, metric="scaled"):
    """n1 rows of pos and n2 of neg whose span holds the best linear decision.

    A linear SVM over all features (scaled to their bounds) gives the
    direction to approximate; rows are then taken greedily, each time the
    row of a side with places left that is most aligned with what the rows
    so far leave over (orthogonal matching pursuit).  With metric "scaled"
    the directions are compared in the space of the features scaled to their
    bounds; with "data" by the decision values they give on the node's own
    rows (the rows' covariance as the metric), so that what the rows leave
    over is measured where the vectors are, not in directions none of them
    takes."""
    upper = np.array(UPPER, dtype=np.float64)
    X = np.vstack([pos, neg])
    y = np.concatenate([np.ones(len(pos)), -np.ones(len(neg))])
    _, w, _ = train_linear(X / upper, y, 1.0)
    if metric == "data":
        # x -> L^T x with L L^T the covariance of the rows (a little ridge
        # for features that never change): Euclidean there is the spread of
        # the decision values over the rows.
        cov = np.cov(X, rowvar=False) + 1e-6 * np.eye(FEATURES)
        cov += 1e-9 * np.trace(cov) / FEATURES * np.eye(FEATURES)
        L = np.linalg.cholesky(cov)
        target = L.T @ (w / upper)
        cand = X @ L
    else:
        target = w                                   # decision direction, scaled space
        cand = X * upper                             # rows as they act in the scaled space
    cand_unit = cand / np.maximum(np.linalg.norm(cand, axis=1), 1e-12)[:, None]
    side = np.concatenate([np.zeros(len(pos), dtype=int), np.ones(len(neg), dtype=int)])
    left = [n1, n2]
    chosen = []
    residual = target.copy()
    taken = np.zeros(len(X), dtype=bool)
    while left[0] + left[1] > 0:
        score = np.abs(cand_unit @ residual)
        score[taken] = -1
        for k in (0, 1):
            if left[k] == 0:
                score[side == k] = -1
        j = int(np.argmax(score))
        if score[j] < 0:
            break
        taken[j] = True
        chosen.append(j)
        left[side[j]] -= 1
        B = cand[chosen].T
        coef, *_ = np.linalg.lstsq(B, target, rcond=None)
        residual = target - B @ coef
    rows_pos = [j for j in chosen if side[j] == 0]
    rows_neg = [j for j in chosen if side[j] == 1]
    basis = [X[j] for j in rows_pos]
    while len(basis) < n1:
        basis.append(pos[len(basis) % len(pos)])
    basis_neg = [X[j] for j in rows_neg]
    while len(basis_neg) < n2:
        basis_neg.append(neg[len(basis_neg) % len(neg)])
    return np.vstack([np.array(basis), np.array(basis_neg)])


def train_node(pos, neg, n1, n2, rng, seed, cs, folds, cv_rows=2000, neg_weight=1.0, metric="scaled",
               space="rows"):
    """The node's rows and the linear C-SVC over them.  With space "rows"
    libsvm sees a vector's products with the rows, each standardized; with
    "span" an orthonormal basis of the rows' span in the features scaled to
    their bounds, so that the margin is measured as by an SVM over all the
    scaled features, kept to the rows' span.  Either way the decision is
    written as coefficients of the rows."""
    basis = pursue_basis(pos, neg, n1, n2, rng, seed, metric)
    X = np.vstack([pos, neg])
    y = np.concatenate([np.ones(len(pos)), -np.ones(len(neg))])
    if space == "span":
        upper = np.array(UPPER, dtype=np.float64)
        _, R = np.linalg.qr((basis * upper).T)
        G = np.linalg.pinv(R)                    # basis.T @ G: the orthonormal basis over the scaled space
        Z = X @ basis.T @ G
        mu = np.zeros(Z.shape[1])
        sd = np.ones(Z.shape[1])
    else:
        G = None
        Z = X @ basis.T
        mu = Z.mean(axis=0)
        sd = Z.std(axis=0)
        sd[sd == 0] = 1
    Zs = (Z - mu) / sd
    best = None
    scores = {}
    if len(cs) > 1 and folds > 1:
        # The folds of at most cv_rows rows (libsvm's time grows faster than
        # the rows).
        some = rng.permutation(len(X))[:cv_rows]
        fold = np.arange(len(some)) % folds
        for C in cs:
            # Accuracy with the negative rows counted neg_weight times.
            right = 0.0
            for k in range(folds):
                tr, va = some[fold != k], some[fold == k]
                if len(np.unique(y[tr])) < 2 or not len(va):
                    continue
                model, w, rho = train_linear(Zs[tr], y[tr], C, neg_weight)
                hit = np.where(Zs[va] @ w - rho > 0, 1.0, -1.0) == y[va]
                right += float(np.sum(np.where(y[va] > 0, 1.0, neg_weight) * hit))
            scores[C] = right / float(np.sum(np.where(y[some] > 0, 1.0, neg_weight)))
            if best is None or scores[C] > best[0] + 1e-9:
                best = (scores[C], C)
    C = best[1] if best else cs[0]
    model, w, rho = train_linear(Zs, y, C, neg_weight)
    coef = w / sd if G is None else G @ (w / sd)
    rho_x = rho + float(np.sum(w * mu / sd))
    return dict(basis=basis, coef=coef, rho=rho_x, C=C, nsv=model.get_nr_sv(), model=model, mu=mu, sd=sd,
                G=G, cv=best[0] if best else None)


def libsvm_decisions(node, X):
    Z = X @ node["basis"].T
    if node.get("G") is not None:
        Z = Z @ node["G"]
    Zs = (Z - node["mu"]) / node["sd"]
    _, _, vals = svmutil.svm_predict([0] * len(Zs), Zs.tolist(), node["model"], "-q")
    return np.array([v[0] for v in vals])


def sample(X, cap, rng):
    if len(X) <= cap:
        return X
    return X[rng.choice(len(X), cap, replace=False)]


def balanced(X, labels, classes, cap, rng):
    """At most cap rows of the classes, every class the same share as far as
    its rows go (what a small class leaves goes to the larger ones)."""
    groups = [np.flatnonzero(labels == c) for c in sorted(classes)]
    groups = [rng.permutation(g) for g in groups if len(g)]
    take = [0] * len(groups)
    left = cap
    open_ = [i for i in range(len(groups))]
    while left > 0 and open_:
        share = max(1, left // len(open_))
        still = []
        for i in open_:
            t = min(share, len(groups[i]) - take[i], left)
            take[i] += t
            left -= t
            if take[i] < len(groups[i]):
                still.append(i)
            if left == 0:
                break
        open_ = still
    if not groups:
        return X[:0]
    return X[np.concatenate([g[:t] for g, t in zip(groups, take)])]


def node_job(job):
    """Trains one node in a worker: returns what the tables, the manifest and
    the held-out check need (the libsvm model itself stays in the worker)."""
    name, pos, neg, n1, n2, seed, cs, folds, cv_rows, check, neg_weight, metric, space = job
    rng = np.random.default_rng(seed)
    node = train_node(pos, neg, n1, n2, rng, seed, cs, folds, cv_rows, neg_weight, metric, space)
    node["check"] = libsvm_decisions(node, check)
    del node["model"]
    return name, node


def run_jobs(jobs, processes):
    if processes <= 1:
        return dict(node_job(j) for j in jobs)
    with multiprocessing.get_context("fork").Pool(processes) as pool:
        return dict(pool.imap_unordered(node_job, jobs))


def classify(tree, rng_rows, x):
    """The walk and the range test: (code, rejected by the range test)."""
    code = tree.walk(x)
    if code == "gs":
        return "gs", False
    if code.startswith("*"):
        return code, False
    return code, classify_range(rng_rows, code, x)


def figures_of(tree, rng_rows, italic_model, HX, hlabels, hmeta):
    w, gains, offsets, keep = italic_model
    figures = {}
    results = [classify(tree, rng_rows, x) for x in HX]
    hdeg = np.array([m[3] for m in hmeta])
    digits = np.isin(hlabels, list("123456789"))
    letters = np.array([len(l) == 1 and "a" <= l <= "z" for l in hlabels]) | np.char.startswith(hlabels, "_")
    correct = np.array([res[0] == lab and not res[1] for res, lab in zip(results, hlabels)])

    def share(mask):
        return float(correct[mask].mean()) if mask.any() else None

    figures["digits_clean"] = share(digits & (hdeg == 0))
    figures["digits_degraded"] = share(digits & (hdeg == 1))
    figures["letters_clean"] = share(letters & (hdeg == 0))
    figures["letters_degraded"] = share(letters & (hdeg == 1))
    if (hdeg == 2).any():
        figures["digits_scan"] = share(digits & (hdeg == 2))
        figures["letters_scan"] = share(letters & (hdeg == 2))
    figures["all_characters"] = share(hlabels != "junk")
    hj = hlabels == "junk"
    figures["junk_accepted"] = float(np.mean([not res[0].startswith("*") and not res[1]
                                               for res, j in zip(results, hj) if j])) if hj.any() else None
    walked_right = np.array([res[0] == lab for res, lab in zip(results, hlabels)])
    figures["range_false_rejects"] = float(np.mean([res[1] for res, ok in zip(results, walked_right) if ok]))
    # Where the characters are lost: the leaf reached, then the leaf's word.
    where, _ = tree.route(HX, upto_inner=True)
    chars = hlabels != "junk"
    reached = np.array([tree.rows[i]["name"] == lab for i, lab in zip(where, hlabels)])
    figures["reach_right_leaf"] = float(reached[chars].mean())
    figures["accepted_at_right_leaf"] = float(walked_right[chars & reached].mean())
    hitalic = np.array([m[2] for m in hmeta])
    Uh = (HX[chars][:, keep] * gains + offsets)
    guess = (Uh @ w + ITALIC_BIAS) >= 0
    figures["italic"] = float(np.mean(guess == (hitalic[chars] == 1)))
    figures["held_out_rows"] = int(len(HX))
    return figures


def leaf_thresholds(tree, rng_rows, X, labels, target, digit_weight, kinds=None):
    """Raises the leaves' thresholds (their rho) until at most target of the
    junk rows of X is accepted: each step takes the leaf and the threshold
    that reject the most junk per character lost (a digit lost counts
    digit_weight times; a wrong character rejected counts as junk).  With
    kinds (a group for every row: clean, degraded, scanned), at most target
    of each group's junk, the steps counting the junk of the groups still
    over it.  Returns the shift of every node (0 for inner nodes)."""
    where, _ = tree.route(X, upto_inner=True)
    f = np.zeros(len(X))
    for i in np.unique(where):
        m = where == i
        f[m] = tree.decision(i, X[m])
    codes = np.array([tree.rows[i]["name"] for i in where])
    in_range = np.array([not classify_range(rng_rows, code, x) for code, x in zip(codes, X)])
    junk = labels == "junk"
    wrong = ~junk & (labels != codes)
    right = ~junk & (labels == codes) & in_range
    cost = np.where(np.isin(labels, list("123456789")), digit_weight, 1.0) * right
    all_gain = (junk | wrong) & in_range
    shift = np.zeros(len(tree.rows))
    groups = np.zeros(len(X), dtype=int) if kinds is None else np.asarray(kinds)
    accepted = (f > 0) & in_range

    def over():
        """The groups whose accepted junk is still above the target."""
        return [g for g in np.unique(groups[junk])
                if np.sum(accepted & junk & (groups == g)) > target * max(1, int(np.sum(junk & (groups == g))))]

    while over():
        gain = all_gain & np.isin(groups, over())
        best = None
        for i in np.unique(where[accepted & gain]):
            m = (where == i) & accepted
            order = np.argsort(f[m])
            fs, gs, cs = f[m][order], gain[m][order].astype(float), cost[m][order]
            ratio = np.where(gs > 0, np.cumsum(gs) / (np.cumsum(cs) + 0.5), -1.0)
            k = int(np.argmax(ratio))
            if best is None or ratio[k] > best[0] + 1e-12:
                best = (ratio[k], i, fs[k])
        if best is None:
            break
        _, i, fk = best
        step = fk + 1e-9 * max(1.0, abs(fk))
        shift[i] += step
        m = where == i
        f[m] -= step
        accepted = (f > 0) & in_range
    return shift


def classify_range(rng_rows, code, x):
    """Whether the range test rejects x as the class code (not for "gs")."""
    if code == "gs":
        return False
    b = range_row(code)
    low, high, span = rng_rows[b], rng_rows[b + 1], rng_rows[132]
    excess = np.maximum(0, x - high) + np.maximum(0, low - x)
    div = (low + span - high).astype(np.float64)
    with np.errstate(divide="ignore"):
        q = np.where(excess > 0, np.where(div > 0, excess / np.where(div > 0, div, 1), np.inf), 0.0)
    return bool(q.sum() / 183.0 >= 0.001)


def tables_bytes(tree, rng_rows, w, gains, offsets):
    out = bytearray(b"QNOCRTB1")
    for i, r in enumerate(tree.rows):
        labels_, coef, basis, rho_ = tree.nodes[i]
        out += struct.pack("<2i", *labels_)
        out += np.asarray(coef, dtype="<f8").tobytes()
        out += np.asarray(basis, dtype="<f8").tobytes()
        out += struct.pack("<d", rho_)
    out += np.asarray(rng_rows, dtype="<i4").tobytes()
    out += np.asarray(S_INDEX, dtype="<i4").tobytes()
    out += np.asarray(w, dtype="<f8").tobytes()
    out += np.asarray(gains, dtype="<f8").tobytes()
    out += np.asarray(offsets, dtype="<f8").tobytes()
    return bytes(out)


def apply_shift(tree, shift):
    """A node's decision lowered by its shift (its rho raised)."""
    for i, t in enumerate(shift):
        if t:
            labels_, coef, basis, rho_ = tree.nodes[i]
            tree.nodes[i] = (labels_, coef, basis, rho_ + float(t))


def load_tables(path, tree):
    """The nodes, range rows and italic model of a tables file."""
    data = open(path, "rb").read()
    assert data[:8] == b"QNOCRTB1"
    pos = 8
    for i, r in enumerate(tree.rows):
        n = r["n1"] + r["n2"]
        lab = struct.unpack_from("<2i", data, pos)
        pos += 8
        coef = np.frombuffer(data, "<f8", n, pos)
        pos += 8 * n
        basis = np.frombuffer(data, "<f8", n * FEATURES, pos).reshape(n, FEATURES)
        pos += 8 * n * FEATURES
        rho = struct.unpack_from("<d", data, pos)[0]
        pos += 8
        tree.nodes[i] = (list(lab), coef, basis, rho)
    rng_rows = np.frombuffer(data, "<i4", 133 * FEATURES, pos).reshape(133, FEATURES).astype(np.int64)
    pos += 4 * 133 * FEATURES + 4 * 20
    w = np.frombuffer(data, "<f8", 182, pos)
    gains = np.frombuffer(data, "<f8", 182, pos + 8 * 182)
    offsets = np.frombuffer(data, "<f8", 182, pos + 16 * 182)
    return rng_rows, (w, gains, offsets, np.r_[0:146, 147:FEATURES])


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--train")
    ap.add_argument("--heldout", required=True)
    ap.add_argument("--extra-heldout", action="append", default=[],
                    help="name=rows.tsv: further held-out rows, figures reported under the name")
    ap.add_argument("--out")
    ap.add_argument("--check")
    ap.add_argument("--tree", default="Source/Recognition/ocr/SVMTreeTable.h")
    ap.add_argument("--seed", type=int, default=7103)
    ap.add_argument("--cap", type=int, default=2500)
    ap.add_argument("--leaf-cap", type=int, default=0, help="cap per side of a leaf (0: --cap)")
    ap.add_argument("--folds", type=int, default=3)
    ap.add_argument("--sampling", choices=["rows", "class"], default="rows",
                    help="a side of an inner node: rows drawn alike (the classes as frequent as in the rows) "
                         "or every class the same share")
    ap.add_argument("--leaf-junk", type=int, default=4,
                    help="junk rows of a leaf: this many per row of its second class (and 50 times as many at least)")
    ap.add_argument("--leaf-weight", type=float, default=1.0,
                    help="weight of a leaf's rejected side (what it must not accept: junk and other classes) "
                         "against its class, in training and in choosing C")
    ap.add_argument("--range-trim", type=float, default=0.0,
                    help="share of a class's rows left outside its range limits at either end")
    ap.add_argument("--cv-rows", type=int, default=2000, help="rows of a node that the folds choose C on")
    ap.add_argument("--c-grid", default="0.1,1,10,100")
    ap.add_argument("--inner-space", choices=["rows", "span"], default="rows",
                    help="what libsvm sees at an inner node: the products with its rows, standardized, or an "
                         "orthonormal basis of the rows' span in the scaled features")
    ap.add_argument("--inner-c-grid", default="", help="the C grid of the inner nodes (default: --c-grid)")
    ap.add_argument("--leaf-space", choices=["rows", "span"], default="rows", help="the same for the leaves")
    ap.add_argument("--basis-metric", choices=["scaled", "data"], default="scaled",
                    help="how a node's rows are picked to hold the full linear decision: in the space of the "
                         "features scaled to their bounds, or by the decision values on the node's rows")
    ap.add_argument("--jobs", type=int, default=1, help="worker processes (the result does not depend on it)")
    ap.add_argument("--generator", default="", help="the generator's arguments, for the manifest (JSON)")
    ap.add_argument("--save-inner", default="", help="keep the trained inner nodes in this file")
    ap.add_argument("--load-inner", default="",
                    help="take the inner nodes from a --save-inner file of the same rows and inner settings")
    ap.add_argument("--evaluate", default="", help="only print the held-out figures of this tables file")
    ap.add_argument("--calibrate", default="",
                    help="rows of the training families (another seed) on which the leaves' thresholds are "
                         "raised until at most --junk-target of their junk is accepted")
    ap.add_argument("--junk-target", type=float, default=0.03)
    ap.add_argument("--junk-per-kind", action="store_true",
                    help="the target for the junk of each kind of the calibration rows (clean, degraded, "
                         "scanned) rather than for all of it")
    ap.add_argument("--digit-weight", type=float, default=4.0,
                    help="a digit the thresholds lose counts this many characters")
    ap.add_argument("--thresholds-of", default="",
                    help="only raise the thresholds of this tables file (with --calibrate, --out, --check "
                         "and --manifest-from: the earlier check and manifest, rewritten)")
    ap.add_argument("--manifest-from", default="")
    ap.add_argument("--staff-train", default="",
                    help="rows of characters with staff lines through them, added to what the nodes of "
                         "their classes learn (the other rows sampled as without them)")
    ap.add_argument("--staff-inner-cap", type=int, default=300,
                    help="staff-line rows added to a side of an inner node at most")
    ap.add_argument("--staff-leaf-cap", type=int, default=500,
                    help="staff-line rows added to a leaf's class (and to its other side) at most")
    ap.add_argument("--staff-calibrate", default="",
                    help="staff-line rows added to the calibration rows")
    args = ap.parse_args()

    tree = Tree(read_tree(args.tree))
    hlabels, hmeta, HX = read_rows(args.heldout)
    extra = []
    for entry in args.extra_heldout:
        name, path = entry.split("=", 1)
        extra.append((name, path) + read_rows(path))
    if args.calibrate:
        clabels, cmeta, CX = read_rows(args.calibrate)
        if args.staff_calibrate:
            sl, sm, sx = read_rows(args.staff_calibrate)
            clabels, cmeta, CX = np.concatenate([clabels, sl]), cmeta + sm, np.vstack([CX, sx])
    if args.thresholds_of:
        thresholds_only(args, tree, HX, hlabels, hmeta, extra, CX, clabels, cmeta)
        return
    if args.evaluate:
        rng_rows, italic_model = load_tables(args.evaluate, tree)
        out = {"heldout": figures_of(tree, rng_rows, italic_model, HX, hlabels, hmeta)}
        for name, path, el, em, ex in extra:
            out[name] = figures_of(tree, rng_rows, italic_model, ex, el, em)
        print(json.dumps(out, indent=1))
        return
    if not (args.train and args.out and args.check):
        ap.error("--train, --out and --check are needed for training")

    rng = np.random.default_rng(args.seed)
    labels, meta, X = read_rows(args.train)
    if args.staff_train:
        slabels, smeta, SX = read_rows(args.staff_train)
    else:
        slabels, smeta, SX = np.array([], dtype=labels.dtype), [], np.zeros((0, FEATURES))
    print("rows", len(X), "staff-line rows", len(SX), "held out", len(HX), file=sys.stderr)
    cs = [float(c) for c in args.c_grid.split(",")]
    inner_cs = [float(c) for c in args.inner_c_grid.split(",")] if args.inner_c_grid else cs
    leaf_cap = args.leaf_cap or args.cap
    pick = rng.choice(len(HX), 40, replace=False)
    report = {}

    # Inner nodes (each trained on the classes below it, without junk).
    jobs = []
    for i, r in enumerate(tree.rows):
        if not r["inner"]:
            continue
        node_rng = np.random.default_rng([args.seed, i])
        first, second = tree.leaves(r["first"]), tree.leaves(r["second"])
        if args.sampling == "class":
            pos = balanced(X, labels, first, args.cap, node_rng)
            neg = balanced(X, labels, second, args.cap, node_rng)
        else:
            pos = sample(X[np.isin(labels, first)], args.cap, node_rng)
            neg = sample(X[np.isin(labels, second)], args.cap, node_rng)
        if len(SX) and args.staff_inner_cap > 0:
            # A generator of their own: the other rows are those of a run
            # without staff-line rows.
            staff_rng = np.random.default_rng([args.seed, i, 1])
            pos = np.vstack([pos, sample(SX[np.isin(slabels, first)], args.staff_inner_cap, staff_rng)])
            neg = np.vstack([neg, sample(SX[np.isin(slabels, second)], args.staff_inner_cap, staff_rng)])
        jobs.append((r["name"], pos, neg, r["n1"], r["n2"], args.seed + i, inner_cs, args.folds, args.cv_rows, HX[pick], 1.0,
                     args.basis_metric, args.inner_space))
    if args.load_inner:
        # The inner nodes of an earlier run with the same rows and inner
        # settings (to try leaf settings without training them again).
        with open(args.load_inner, "rb") as f:
            report.update(pickle.load(f))
    else:
        report.update(run_jobs(jobs, args.jobs))
    if args.save_inner:
        with open(args.save_inner, "wb") as f:
            pickle.dump({r["name"]: report[r["name"]] for r in tree.rows if r["inner"]}, f)
    for i, r in enumerate(tree.rows):
        if r["inner"]:
            node = report[r["name"]]
            tree.nodes[i] = ([1, -1], node["coef"], node["basis"], node["rho"])
            print("node", r["name"], "C", node["C"], "cv", node["cv"], "nSV", node["nsv"], file=sys.stderr)

    # Leaves: the class against what the inner nodes send them, junk included.
    where, _ = tree.route(X, upto_inner=True)
    swhere = tree.route(SX, upto_inner=True)[0] if len(SX) else np.zeros(0, dtype=int)
    junk = X[labels == "junk"]
    jobs = []
    for i, r in enumerate(tree.rows):
        if r["inner"]:
            continue
        node_rng = np.random.default_rng([args.seed, i])
        code = r["name"]
        pos = X[labels == code]
        if len(pos) == 0:
            sys.exit("no training rows of class %s" % code)
        others = X[(where == i) & (labels != code)]
        neg = np.vstack([others, sample(junk, max(50 * args.leaf_junk, r["n2"] * args.leaf_junk), node_rng)])
        pos = sample(pos, leaf_cap, node_rng)
        neg = sample(neg, leaf_cap, node_rng)
        if len(SX) and args.staff_leaf_cap > 0:
            staff_rng = np.random.default_rng([args.seed, i, 1])
            pos = np.vstack([pos, sample(SX[slabels == code], args.staff_leaf_cap, staff_rng)])
            neg = np.vstack([neg, sample(SX[(swhere == i) & (slabels != code)], args.staff_leaf_cap, staff_rng)])
        jobs.append((code, pos, neg, r["n1"], r["n2"], args.seed + i, cs, args.folds, args.cv_rows, HX[pick],
                     args.leaf_weight, args.basis_metric, args.leaf_space))
    report.update(run_jobs(jobs, args.jobs))
    for i, r in enumerate(tree.rows):
        if not r["inner"]:
            node = report[r["name"]]
            tree.nodes[i] = ([1, -1], node["coef"], node["basis"], node["rho"])
            print("leaf", r["name"], "C", node["C"], "cv", node["cv"], "nSV", node["nsv"], file=sys.stderr)

    # Range rows: each class's lowest and highest values; row 132 the spans.
    rng_rows = np.zeros((133, FEATURES), dtype=np.int64)
    for r in tree.rows:
        if r["inner"] or r["name"] == "gs":
            continue
        b = range_row(r["name"])
        V = np.vstack([X[labels == r["name"]], SX[slabels == r["name"]]])
        rng_rows[b] = np.floor(np.quantile(V, args.range_trim, axis=0, method="lower"))
        rng_rows[b + 1] = np.ceil(np.quantile(V, 1 - args.range_trim, axis=0, method="higher"))
    rng_rows[132] = UPPER

    # Italic model over the characters (not junk).
    chars = labels != "junk"
    italic = np.array([m[2] for m in meta])
    keep = np.r_[0:146, 147:FEATURES]
    gains = 1.0 / (X[chars][:, keep].max(axis=0) + 1)
    for j, g in FIXED_GAINS.items():
        gains[j] = g
    U = (X[chars][:, keep] + 1) * gains
    yi = np.where(italic[chars] == 1, 1.0, -1.0)
    idx = rng.choice(len(U), min(len(U), 6000), replace=False)
    _, w, rho = train_linear(U[idx], yi[idx], 1.0)
    offsets = gains.copy()
    free = [j for j in range(182) if j not in FIXED_GAINS]
    k = max(free, key=lambda j: abs(w[j]))
    rest = float(np.sum(np.delete(w * offsets, k)))
    offsets[k] = (-rho - ITALIC_BIAS - rest) / w[k]

    # The leaves' thresholds, from rows of the training families.
    shift = np.zeros(len(tree.rows))
    if args.calibrate:
        shift = leaf_thresholds(tree, rng_rows, CX, clabels, args.junk_target, args.digit_weight,
                                calibration_kinds(args, cmeta))
        apply_shift(tree, shift)

    # The tables file.
    out = tables_bytes(tree, rng_rows, w, gains, offsets)
    tables_sha = hashlib.sha256(out).hexdigest()
    open(args.out + "/tables.bin", "wb").write(out)

    # Held-out figures.
    italic_model = (w, gains, offsets, keep)
    figures = figures_of(tree, rng_rows, italic_model, HX, hlabels, hmeta)
    extra_figures = {name: figures_of(tree, rng_rows, italic_model, ex, el, em)
                     for name, path, el, em, ex in extra}
    print(json.dumps({"heldout": figures, **extra_figures}, indent=1), file=sys.stderr)

    # The held-out check: vectors, libsvm's decision of every node, the walk.
    with open(args.check, "w") as f:
        write_check_header(f, tables_sha)
        for n, j in enumerate(pick):
            f.write("vector %s %s\n" % (tree.walk(HX[j]), " ".join(str(int(v)) for v in HX[j])))
            f.write("decisions %s\n" % " ".join(repr(float(report[r["name"]]["check"][n]) - float(shift[i]))
                                                  for i, r in enumerate(tree.rows)))

    def digest(path):
        return hashlib.sha256(open(path, "rb").read()).hexdigest()

    manifest = {
        "tables": {"file": "tables.bin", "sha256": tables_sha, "bytes": len(out)},
        "generator": json.loads(args.generator) if args.generator else {},
        "rows": {"train": digest(args.train), "heldout": digest(args.heldout),
                 **({"staff_train": {"sha256": digest(args.staff_train), "count": int(len(SX)),
                                     "inner_cap_per_side": args.staff_inner_cap,
                                     "leaf_cap_per_side": args.staff_leaf_cap}} if args.staff_train else {}),
                 **({"staff_calibrate": digest(args.staff_calibrate)} if args.staff_calibrate else {}),
                 "train_count": int(len(X)), "heldout_count": int(len(HX)),
                 "extra_heldout": {name: {"sha256": digest(path), "count": int(len(ex))}
                                   for name, path, el, em, ex in extra}},
        "training": {"seed": args.seed, "cap_per_side": args.cap, "leaf_cap_per_side": leaf_cap,
                     "c_grid": cs, "inner_c_grid": inner_cs, "folds": args.folds, "cv_rows": args.cv_rows,
                     "sampling": args.sampling, "range_trim": args.range_trim, "leaf_junk": args.leaf_junk,
                     "leaf_weight": args.leaf_weight, "basis_metric": args.basis_metric,
                     "inner_space": args.inner_space, "leaf_space": args.leaf_space,
                     "script_sha256": hashlib.sha256(open(__file__, "rb").read()).hexdigest()},
        "nodes": {r["name"]: {"rows": [r["n1"], r["n2"]], "C": report[r["name"]]["C"],
                              "trained_sv": report[r["name"]]["nsv"]} for r in tree.rows},
        "italic": {"bias": ITALIC_BIAS, "fixed_gains": {str(k): v for k, v in FIXED_GAINS.items()},
                   "free_offset": int(k)},
        "held_out_figures": figures,
        "extra_held_out_figures": extra_figures,
    }
    if args.calibrate:
        manifest["leaf_thresholds"] = thresholds_record(args, tree, shift)
    with open(args.out + "/manifest.json", "w") as f:
        json.dump(manifest, f, indent=1, sort_keys=True)
        f.write("\n")


def write_check_header(f, tables_sha):
    f.write("# Held-out vectors with libsvm's decision value of every node and the walk\n")
    f.write("# (with rejection on, before the section sign and the range test), less the\n")
    f.write("# leaf's threshold shift (0 without --calibrate).\n")
    f.write("# Written by tools/ocr-train/train_tables.py for tables %s.\n" % tables_sha)


def thresholds_record(args, tree, shift):
    return {"calibration_rows": hashlib.sha256(open(args.calibrate, "rb").read()).hexdigest(),
            "junk_target": args.junk_target, "digit_weight": args.digit_weight,
            "junk_per_kind": bool(args.junk_per_kind),
            "shifts": {r["name"]: float(t) for r, t in zip(tree.rows, shift) if t}}


def calibration_kinds(args, cmeta):
    """The calibration rows' groups for --junk-per-kind (clean, degraded,
    scanned), else None: one target over all of their junk."""
    return np.array([m[3] for m in cmeta]) if args.junk_per_kind else None


def thresholds_only(args, tree, HX, hlabels, hmeta, extra, CX, clabels, cmeta):
    """Raises the leaves' thresholds of a trained tables file: the same bytes
    as a training run with --calibrate and the same rows."""
    if not (args.calibrate and args.out and args.check and args.manifest_from):
        sys.exit("--thresholds-of needs --calibrate, --out, --check and --manifest-from")
    rng_rows, italic_model = load_tables(args.thresholds_of, tree)
    tree.nodes = [(lab, coef.copy(), basis, rho) for lab, coef, basis, rho in tree.nodes]
    shift = leaf_thresholds(tree, rng_rows, CX, clabels, args.junk_target, args.digit_weight,
                            calibration_kinds(args, cmeta))
    apply_shift(tree, shift)
    w, gains, offsets, keep = italic_model
    out = tables_bytes(tree, rng_rows, w, gains, offsets)
    tables_sha = hashlib.sha256(out).hexdigest()
    old_check = open(args.check).read().splitlines()
    manifest = json.load(open(args.manifest_from))
    open(args.out + "/tables.bin", "wb").write(out)
    with open(args.check, "w") as f:
        write_check_header(f, tables_sha)
        lines = [l for l in old_check if not l.startswith("#")]
        for vec, dec in zip(lines[0::2], lines[1::2]):
            x = np.array([float(v) for v in vec.split()[2:]])
            f.write("vector %s %s\n" % (tree.walk(x), " ".join(vec.split()[2:])))
            values = [float(v) - float(t) for v, t in zip(dec.split()[1:], shift)]
            f.write("decisions %s\n" % " ".join(repr(v) for v in values))
    figures = figures_of(tree, rng_rows, italic_model, HX, hlabels, hmeta)
    extra_figures = {name: figures_of(tree, rng_rows, italic_model, ex, el, em)
                     for name, path, el, em, ex in extra}
    print(json.dumps({"heldout": figures, **extra_figures}, indent=1), file=sys.stderr)
    manifest["tables"] = {"file": "tables.bin", "sha256": tables_sha, "bytes": len(out)}
    manifest["held_out_figures"] = figures
    manifest["extra_held_out_figures"] = extra_figures
    manifest["leaf_thresholds"] = thresholds_record(args, tree, shift)
    manifest["training"]["script_sha256"] = hashlib.sha256(open(__file__, "rb").read()).hexdigest()
    with open(args.out + "/manifest.json", "w") as f:
        json.dump(manifest, f, indent=1, sort_keys=True)
        f.write("\n")


if __name__ == "__main__":
    main()
