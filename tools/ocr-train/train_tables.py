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

Writes tables.bin and manifest.json (hashes, seeds, C values, support vector
counts, held-out figures) and the held-out check the tests read.  The same
rows and seed give the same bytes.
"""
import argparse
import hashlib
import json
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


def train_linear(Z, y, C):
    order = np.argsort(-y, kind="stable")        # the first row positive: label +1 first
    Zo, yo = Z[order], y[order]
    prob = svmutil.svm_problem(yo.tolist(), Zo.tolist())
    param = svmutil.svm_parameter("-s 0 -t 0 -c %g -q" % C)
    model = svmutil.svm_train(prob, param)
    assert model.get_labels()[0] == 1
    sv = model.get_SV()
    w = np.zeros(Z.shape[1])
    for coef, vec in zip(model.get_sv_coef(), sv):
        for k, v in vec.items():
            if k > 0:
                w[k - 1] += coef[0] * v
    return model, w, model.rho[0]


def pursue_basis(pos, neg, n1, n2, rng, seed):
    """n1 rows of pos and n2 of neg whose span holds the best linear decision.

    A linear SVM over all features (scaled to their bounds) gives the
    direction to approximate; rows are then taken greedily, each time the
    row of a side with places left that is most aligned with what the rows
    so far leave over (orthogonal matching pursuit, in the scaled space)."""
    upper = np.array(UPPER, dtype=np.float64)
    X = np.vstack([pos, neg])
    y = np.concatenate([np.ones(len(pos)), -np.ones(len(neg))])
    _, w, _ = train_linear(X / upper, y, 1.0)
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


def train_node(pos, neg, n1, n2, rng, seed, cs):
    basis = pursue_basis(pos, neg, n1, n2, rng, seed)
    X = np.vstack([pos, neg])
    y = np.concatenate([np.ones(len(pos)), -np.ones(len(neg))])
    Z = X @ basis.T
    mu = Z.mean(axis=0)
    sd = Z.std(axis=0)
    sd[sd == 0] = 1
    Zs = (Z - mu) / sd
    best = None
    if len(cs) > 1:
        perm = rng.permutation(len(X))
        cut = int(0.8 * len(X))
        tr, va = perm[:cut], perm[cut:]
        for C in cs:
            if len(np.unique(y[tr])) < 2:
                break
            model, w, rho = train_linear(Zs[tr], y[tr], C)
            acc = np.mean(np.sign(Zs[va] @ w - rho + 1e-300) == y[va]) if len(va) else 0
            if best is None or acc > best[0] + 1e-9:
                best = (acc, C)
    C = best[1] if best else cs[0]
    model, w, rho = train_linear(Zs, y, C)
    coef = w / sd
    rho_x = rho + float(np.sum(w * mu / sd))
    return dict(basis=basis, coef=coef, rho=rho_x, C=C, nsv=model.get_nr_sv(), model=model, mu=mu, sd=sd)


def libsvm_decisions(node, X):
    Zs = ((X @ node["basis"].T) - node["mu"]) / node["sd"]
    _, _, vals = svmutil.svm_predict([0] * len(Zs), Zs.tolist(), node["model"], "-q")
    return np.array([v[0] for v in vals])


def sample(X, cap, rng):
    if len(X) <= cap:
        return X
    return X[rng.choice(len(X), cap, replace=False)]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--train", required=True)
    ap.add_argument("--heldout", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--check", required=True)
    ap.add_argument("--tree", default="Source/Recognition/ocr/SVMTreeTable.h")
    ap.add_argument("--seed", type=int, default=7103)
    ap.add_argument("--cap", type=int, default=2500)
    ap.add_argument("--generator", default="", help="the generator's arguments, for the manifest (JSON)")
    args = ap.parse_args()
    rng = np.random.default_rng(args.seed)

    tree = Tree(read_tree(args.tree))
    labels, meta, X = read_rows(args.train)
    hlabels, hmeta, HX = read_rows(args.heldout)
    print("rows", len(X), "held out", len(HX), file=sys.stderr)
    cs = [0.1, 1.0, 10.0, 100.0]
    report = {}

    # Inner nodes, root first.
    for i, r in enumerate(tree.rows):
        if not r["inner"]:
            continue
        first, second = set(tree.leaves(r["first"])), set(tree.leaves(r["second"]))
        pos = sample(X[np.isin(labels, list(first))], args.cap, rng)
        neg = sample(X[np.isin(labels, list(second))], args.cap, rng)
        node = train_node(pos, neg, r["n1"], r["n2"], rng, args.seed + i, cs)
        tree.nodes[i] = ([1, -1], node["coef"], node["basis"], node["rho"])
        report[r["name"]] = node
        print("node", r["name"], len(pos), len(neg), "C", node["C"], "nSV", node["nsv"], file=sys.stderr)

    # Leaves: the class against what the inner nodes send them, junk included.
    where, _ = tree.route(X, upto_inner=True)
    junk = X[labels == "junk"]
    for i, r in enumerate(tree.rows):
        if r["inner"]:
            continue
        code = r["name"]
        pos = X[labels == code]
        others = X[(where == i) & (labels != code)]
        neg = np.vstack([others, sample(junk, max(200, r["n2"] * 4), rng)])
        pos = sample(pos, args.cap, rng)
        neg = sample(neg, args.cap, rng)
        if len(pos) == 0:
            sys.exit("no training rows of class %s" % code)
        node = train_node(pos, neg, r["n1"], r["n2"], rng, args.seed + i, cs)
        tree.nodes[i] = ([1, -1], node["coef"], node["basis"], node["rho"])
        report[code] = node
        print("leaf", code, len(pos), len(neg), "C", node["C"], "nSV", node["nsv"], file=sys.stderr)

    # Range rows: each class's lowest and highest values; row 132 the spans.
    rng_rows = np.zeros((133, FEATURES), dtype=np.int64)
    for r in tree.rows:
        if r["inner"] or r["name"] == "gs":
            continue
        b = range_row(r["name"])
        V = X[labels == r["name"]]
        rng_rows[b] = np.floor(V.min(axis=0))
        rng_rows[b + 1] = np.ceil(V.max(axis=0))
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

    # The tables file.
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
    tables_sha = hashlib.sha256(bytes(out)).hexdigest()
    open(args.out + "/tables.bin", "wb").write(bytes(out))

    # Held-out figures.
    def classify(x):
        code = tree.walk(x)
        if code == "gs":
            return "gs", False
        if code.startswith("*"):
            return code, False
        b = range_row(code)
        low, high, span = rng_rows[b], rng_rows[b + 1], rng_rows[132]
        excess = np.maximum(0, x - high) + np.maximum(0, low - x)
        div = (low + span - high).astype(np.float64)
        with np.errstate(divide="ignore"):
            q = np.where(excess > 0, np.where(div > 0, excess / np.where(div > 0, div, 1), np.inf), 0.0)
        return code, bool(q.sum() / 183.0 >= 0.001)

    figures = {}
    results = [classify(x) for x in HX]
    hdeg = np.array([m[3] for m in hmeta])
    digits = np.isin(hlabels, list("123456789"))
    letters = np.array([len(l) == 1 and "a" <= l <= "z" for l in hlabels]) | np.char.startswith(hlabels, "_")
    correct = np.array([res[0] == lab and not res[1] for res, lab in zip(results, hlabels)])
    figures["digits_clean"] = float(correct[digits & (hdeg == 0)].mean())
    figures["digits_degraded"] = float(correct[digits & (hdeg == 1)].mean())
    figures["letters_clean"] = float(correct[letters & (hdeg == 0)].mean())
    figures["letters_degraded"] = float(correct[letters & (hdeg == 1)].mean())
    figures["all_characters"] = float(correct[hlabels != "junk"].mean())
    hj = hlabels == "junk"
    figures["junk_accepted"] = float(np.mean([not res[0].startswith("*") and not res[1]
                                               for res, j in zip(results, hj) if j]))
    walked_right = np.array([res[0] == lab for res, lab in zip(results, hlabels)])
    figures["range_false_rejects"] = float(np.mean([res[1] for res, ok in zip(results, walked_right) if ok]))
    hitalic = np.array([m[2] for m in hmeta])
    hchars = hlabels != "junk"
    Uh = (HX[hchars][:, keep] * gains + offsets)
    guess = (Uh @ w + ITALIC_BIAS) >= 0
    figures["italic"] = float(np.mean(guess == (hitalic[hchars] == 1)))
    figures["held_out_rows"] = int(len(HX))
    print(json.dumps(figures, indent=1), file=sys.stderr)

    # The held-out check: vectors, libsvm's decision of every node, the walk.
    pick = rng.choice(len(HX), 40, replace=False)
    with open(args.check, "w") as f:
        f.write("# Held-out vectors with libsvm's decision value of every node and the walk\n")
        f.write("# (with rejection on, before the section sign and the range test).\n")
        f.write("# Written by tools/ocr-train/train_tables.py for tables %s.\n" % tables_sha)
        decisions = {}
        for i, r in enumerate(tree.rows):
            decisions[i] = libsvm_decisions(report[r["name"]], HX[pick])
        for n, j in enumerate(pick):
            f.write("vector %s %s\n" % (tree.walk(HX[j]), " ".join(str(int(v)) for v in HX[j])))
            f.write("decisions %s\n" % " ".join(repr(float(decisions[i][n])) for i in range(len(tree.rows))))

    manifest = {
        "tables": {"file": "tables.bin", "sha256": tables_sha, "bytes": len(out)},
        "generator": json.loads(args.generator) if args.generator else {},
        "rows": {"train": hashlib.sha256(open(args.train, "rb").read()).hexdigest(),
                 "heldout": hashlib.sha256(open(args.heldout, "rb").read()).hexdigest(),
                 "train_count": int(len(X)), "heldout_count": int(len(HX))},
        "training": {"seed": args.seed, "cap_per_side": args.cap, "c_grid": cs,
                     "script_sha256": hashlib.sha256(open(__file__, "rb").read()).hexdigest()},
        "nodes": {r["name"]: {"rows": [r["n1"], r["n2"]], "C": report[r["name"]]["C"],
                              "trained_sv": report[r["name"]]["nsv"]} for r in tree.rows},
        "italic": {"bias": ITALIC_BIAS, "fixed_gains": {str(k): v for k, v in FIXED_GAINS.items()},
                   "free_offset": int(k)},
        "held_out_figures": figures,
    }
    with open(args.out + "/manifest.json", "w") as f:
        json.dump(manifest, f, indent=1, sort_keys=True)
        f.write("\n")


if __name__ == "__main__":
    main()
