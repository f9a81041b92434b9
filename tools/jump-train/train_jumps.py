#!/usr/bin/python3
"""Trains the jump-sign classifier's tables (Source/Recognition/Symbols/
JumpsTables.cpp) from LilyPond pages run through the program's page passes.

Training pages are engraved in a scratch folder by the jump page script
(tests/recognition/pages/jumps/make-jump-pages.py) at other staff sizes and
music variants than the test page, each clean, noisy and blurred; the
committed test pages (staff size 20) are held out.  MakeJumpRows writes
every candidate the page's jump search classifies, with its 183 features,
labelled C (coda), S (segno) or 0 (neither: clefs, notes, letters, digits,
words and whatever else stands near a measure's start), and each engraved
sign cut at its own box.

Fixed values (kept as they are): the scale and translation of features 1 to
6, the weights of the first three features, the three class thresholds
and the decision rule.  Trained here: every other feature's scale and
translation (its lowest to highest training value onto 0..1, the scale
within 0.002247 to 0.0625, the translation within -0.391304 to 0) and its
three weights, fitted by ridge regression of each class's +1/-1 target on
the fixed part's residual, classes weighted alike, the weights held within
-1.5955 to 2.4566.

  /usr/bin/python3 tools/jump-train/train_jumps.py --build build [--seed 7301]

Writes JumpsTables.cpp, tools/jump-train/manifest.json (sizes, hashes, seed,
crop counts, accuracies) and tests/recognition/data/jump-heldout.tsv (the
held-out vectors with this script's three scores, which the tests compare
with the program's).  The same rows and seed give the same bytes.  Needs
python3-numpy, lilypond and ImageMagick; never run by the build or tests.
"""
import argparse
import hashlib
import json
import os
import runpy
import subprocess
import sys
import tempfile
import types

import numpy as np

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
FEATURES = 183
CLASSES = "CS0"
FIXED_SCALE = [0.010417, 0.021739, 0.017241, 0.017241, 0.017241, 0.015625]
FIXED_TRANSLATION = [-0.03125, -0.391304, -0.103448, -0.103448, -0.103448, 0.0]
FIXED_WEIGHTS = [0.05554, 0.00936, -0.0649, 0.11047, -0.10958, -0.0008, 0.37996, -0.01073, -0.3692]
THRESHOLDS = [0.55335, 0.76774, -2.321]
SCALE_RANGE = (0.002247, 0.0625)
TRANSLATION_RANGE = (-0.391304, 0.0)
WEIGHT_RANGE = (-1.5955, 2.4566)
TRAIN_SIZES = [16, 17, 18, 22, 23, 25]
LAMBDA = 1.0


def page_script():
    path = os.path.join(ROOT, "tests", "recognition", "pages", "jumps", "make-jump-pages.py")
    # The page script's functions, loaded without running its main block.
    return types.SimpleNamespace(**runpy.run_path(path, run_name="make_jump_pages"))


def read_rows(path):
    labels, values = [], []
    with open(path) as f:
        for line in f:
            parts = line.rstrip("\n").split("\t")
            labels.append(CLASSES.index(parts[0]))
            values.append([float(v) for v in parts[7:7 + FEATURES]])
    return np.array(labels, dtype=np.int64), np.array(values, dtype=np.float64).reshape(-1, FEATURES)


def make_rows(build, truth, out):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    subprocess.run([os.path.join(build, "tools", "MakeJumpRows"), truth, out], check=True, env=env)
    return read_rows(out)


def normalizing(x):
    scale = np.zeros(FEATURES)
    translation = np.zeros(FEATURES)
    scale[:6] = FIXED_SCALE
    translation[:6] = FIXED_TRANSLATION
    for i in range(6, FEATURES):
        lo, hi = x[:, i].min(), x[:, i].max()
        s = 1.0 / (hi - lo) if hi > lo else SCALE_RANGE[1]
        s = min(max(s, SCALE_RANGE[0]), SCALE_RANGE[1])
        t = min(max(-lo * s, TRANSLATION_RANGE[0]), TRANSLATION_RANGE[1])
        scale[i] = float("%.6g" % s)
        translation[i] = float("%.6g" % t)
    return scale, translation


def scores(x, scale, translation, weights):
    """As the program computes them: feature by feature, then the thresholds."""
    s = np.zeros((x.shape[0], 3))
    for i in range(FEATURES):
        v = x[:, i] * scale[i] + translation[i]
        for k in range(3):
            s[:, k] += v * weights[3 * i + k]
    return s - np.array(THRESHOLDS)


def decide(s):
    out = []
    for row in s:
        best, best_score = (0, row[0]) if row[0] > 0 else (-1, 0.0)
        for k in (1, 2):
            if row[k] > best_score:
                best, best_score = k, row[k]
        out.append(best if best >= 0 else 2)   # no winner answers '0'
    return np.array(out)


def fit(x, y, scale, translation):
    v = x * scale + translation
    fixed = np.array(FIXED_WEIGHTS).reshape(3, 3)
    free = v[:, 3:]
    # Each class weighs alike.
    counts = np.bincount(y, minlength=3).astype(np.float64)
    w = (1.0 / counts[y]) * len(y) / 3.0
    weights = np.zeros(FEATURES * 3)
    weights[:9] = FIXED_WEIGHTS
    a = free.T @ (free * w[:, None]) + LAMBDA * np.eye(free.shape[1])
    for k in range(3):
        target = np.where(y == k, 1.0, -1.0)
        residual = target - (v[:, :3] @ fixed[:, k] - THRESHOLDS[k])
        sol = np.linalg.solve(a, free.T @ (w * residual))
        sol = np.clip(sol, *WEIGHT_RANGE)
        weights[9 + k::3] = [float("%.9g" % c) for c in sol]
    return weights


def accuracy(x, y, scale, translation, weights):
    d = decide(scores(x, scale, translation, weights))
    per = {CLASSES[k]: "%d/%d" % (int(np.sum((d == k) & (y == k))), int(np.sum(y == k))) for k in range(3)}
    false = {CLASSES[k]: int(np.sum((d == k) & (y != k))) for k in range(2)}
    return float(np.mean(d == y)), per, false


def table(name, values, per_line):
    lines = []
    for i in range(0, len(values), per_line):
        lines.append("    " + ", ".join(repr(float(v)) for v in values[i:i + per_line]) + ",")
    return "constexpr double %s[] = {\n%s\n};\n" % (name, "\n".join(lines))


def write_tables(path, scale, translation, weights, seed):
    text = ("// The jump-sign classifier's tables, written by tools/jump-train/train_jumps.py\n"
            "// (seed %d; see its manifest.json).  Fixed: the scale and translation of\n"
            "// features 1 to 6, the weights of the first three features and the\n"
            "// thresholds; the rest trained on LilyPond pages.\n"
            "#include \"Recognition/Symbols/JumpsRecognizer.h\"\n\n"
            "namespace qn::jumptables {\n\nnamespace {\n\n" % seed
            + table("kScale", scale, 6) + "\n" + table("kTranslation", translation, 6) + "\n"
            + table("kWeights", weights, 6) + "\n"
            + "constexpr double kThreshold[] = {%s};\n\n" % ", ".join(repr(t) for t in THRESHOLDS)
            + "static_assert(sizeof kScale / sizeof kScale[0] == CJumpsRecognizer::kFeatures);\n"
              "static_assert(sizeof kTranslation / sizeof kTranslation[0] == CJumpsRecognizer::kFeatures);\n"
              "static_assert(sizeof kWeights / sizeof kWeights[0] == 3 * CJumpsRecognizer::kFeatures);\n\n"
              "} // namespace\n\n"
              "const double* Scale() { return kScale; }\n"
              "const double* Translation() { return kTranslation; }\n"
              "const double* Threshold() { return kThreshold; }\n"
              "const double* Weights() { return kWeights; }\n\n"
              "} // namespace qn::jumptables\n")
    with open(path, "w") as f:
        f.write(text)
    return hashlib.sha256(text.encode()).hexdigest()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--seed", type=int, default=7301)
    parser.add_argument("--keep", help="a folder to keep the pages and rows in")
    args = parser.parse_args()
    jumps = page_script()
    with tempfile.TemporaryDirectory() as scratch:
        work = args.keep or scratch
        os.makedirs(work, exist_ok=True)
        made = []
        for n, size in enumerate(TRAIN_SIZES):
            made += jumps.make(work, "train-%d" % size, size=size, seed=args.seed + n, lines=9 if size > 22 else 11,
                               work=work)
        truth = os.path.join(work, "train-truth.txt")
        jumps.write_truth(truth, made, "train_jumps.py")
        y, x = make_rows(args.build, truth, os.path.join(work, "train.tsv"))
        held_truth = os.path.join(ROOT, "tests", "recognition", "pages", "jumps", "truth.txt")
        hy, hx = make_rows(args.build, held_truth, os.path.join(work, "heldout.tsv"))
        held_lines = open(os.path.join(work, "heldout.tsv")).read().splitlines()
    scale, translation = normalizing(x)
    weights = fit(x, y, scale, translation)
    tables = os.path.join(ROOT, "Source", "Recognition", "Symbols", "JumpsTables.cpp")
    digest = write_tables(tables, scale, translation, weights, args.seed)
    train_acc, train_per, train_false = accuracy(x, y, scale, translation, weights)
    held_acc, held_per, held_false = accuracy(hx, hy, scale, translation, weights)
    held_scores = scores(hx, scale, translation, weights)
    check = os.path.join(ROOT, "tests", "recognition", "data", "jump-heldout.tsv")
    os.makedirs(os.path.dirname(check), exist_ok=True)
    with open(check, "w") as f:
        f.write("# Written by tools/jump-train/train_jumps.py: class, page, source, box, "
                "the three scores (coda, segno, neither), the 183 features.\n")
        for line, s in zip(held_lines, held_scores):
            parts = line.split("\t")
            f.write("\t".join(parts[:7] + ["%.17g" % v for v in s] + parts[7:]) + "\n")
    manifest = {
        "tables": "Source/Recognition/Symbols/JumpsTables.cpp",
        "sha256": digest,
        "features": FEATURES, "classes": list(CLASSES),
        "scale_entries": FEATURES, "translation_entries": FEATURES, "weight_entries": 3 * FEATURES,
        "seed": args.seed, "ridge_lambda": LAMBDA,
        "training_staff_sizes": TRAIN_SIZES, "training_copies": ["clean", "noise", "blur"],
        "held_out": "tests/recognition/pages/jumps (staff size 20, clean, noise, blur)",
        "training_crops": {CLASSES[k]: int(np.sum(y == k)) for k in range(3)},
        "held_out_crops": {CLASSES[k]: int(np.sum(hy == k)) for k in range(3)},
        "training_accuracy": round(train_acc, 4), "training_right": train_per, "training_false": train_false,
        "validation_accuracy": round(held_acc, 4), "validation_right": held_per, "validation_false": held_false,
    }
    with open(os.path.join(ROOT, "tools", "jump-train", "manifest.json"), "w") as f:
        json.dump(manifest, f, indent=1, sort_keys=True)
        f.write("\n")
    print(json.dumps(manifest, indent=1, sort_keys=True))


if __name__ == "__main__":
    sys.exit(main())
