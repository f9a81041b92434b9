#!/usr/bin/python3
"""Trains the tables of a linear symbol classifier over the 183 character
features from LilyPond pages run through the program's page passes.  Two
targets:

  jumps  the jump-sign classifier (Source/Recognition/Symbols/JumpsTables.cpp;
         classes coda C, segno S, neither 0)
  grace  the grace-note classifier (Source/Recognition/Notes/
         GraceNoteTables.cpp; classes no grace note 0, slashed 1, unslashed 2)

Training pages are engraved in a scratch folder by the target's page script
(tests/recognition/pages/jumps/make-jump-pages.py, tests/recognition/pages/
notes/make-grace-pages.py) at other staff sizes and music variants than the
test page, each clean, noisy and blurred; the committed test pages (staff
size 20) are held out.  MakeClassifierRows writes every candidate the page
hands to the target's classifier, with its 183 features, labelled by the
engraved symbol it covers or 0 when it meets none (for jumps also each
engraved sign cut at its own box).

Fixed per target (kept as they are): some features' scale and translation,
the weights of the first three features (for grace also those of feature
123, whose non-zero value decides on its own), the three class thresholds
and the decision rule.  Trained here: every other feature's scale and
translation (its lowest to highest training value onto 0..1, both held
within the target's ranges) and its three weights, fitted by ridge
regression of each class's +1/-1 target on the fixed part's residual,
classes weighted alike, the weights held within the target's range.  Rows
that a fixed decisive feature decides alone are left out of the fit.

  /usr/bin/python3 tools/linear-train/train_linear.py --target grace --build build [--seed N]

Writes the tables, tools/linear-train/manifest-<target>.json (sizes, hashes,
seed, crop counts, accuracies) and the held-out vectors with this script's
three scores in tests/recognition/data/ (jump-heldout.tsv,
grace-heldout.tsv), which the tests compare with the program's.  The same
rows and seed give the same bytes; the manifest keeps the rows' hashes, so a
run on later page passes tells at once whether their candidates (and so the
tables) have moved.  Needs python3-numpy, lilypond and
ImageMagick; never run by the build or tests.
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
LAMBDA = 1.0
SCRIPT = "tools/linear-train/train_linear.py"

TARGETS = {
    "jumps": dict(
        classes="CS0",
        blank=2,   # no winner answers '0'
        fixed_scale={0: 0.010417, 1: 0.021739, 2: 0.017241, 3: 0.017241, 4: 0.017241, 5: 0.015625},
        fixed_translation={0: -0.03125, 1: -0.391304, 2: -0.103448, 3: -0.103448, 4: -0.103448, 5: 0.0},
        fixed_weights={0: [0.05554, 0.00936, -0.0649], 1: [0.11047, -0.10958, -0.0008],
                       2: [0.37996, -0.01073, -0.3692]},
        decisive=None,
        thresholds=[0.55335, 0.76774, -2.321],
        scale_range=(0.002247, 0.0625),
        translation_range=(-0.391304, 0.0),
        weight_range=(-1.5955, 2.4566),
        train_sizes=[16, 17, 18, 22, 23, 25],
        seed=7301,
        page_script="tests/recognition/pages/jumps/make-jump-pages.py",
        page_lines=lambda size: 9 if size > 22 else 11,
        page_options={},
        held_out="tests/recognition/pages/jumps/truth.txt",
        held_out_text="tests/recognition/pages/jumps (staff size 20, clean, noise, blur)",
        tables="Source/Recognition/Symbols/JumpsTables.cpp",
        header="Recognition/Symbols/JumpsRecognizer.h",
        recognizer="CJumpsRecognizer",
        namespace="jumptables",
        title="The jump-sign classifier's tables",
        fixed_text="Fixed: the scale and translation of\n"
                   "// features 1 to 6, the weights of the first three features and the\n"
                   "// thresholds; the rest trained on LilyPond pages.",
        check="tests/recognition/data/jump-heldout.tsv",
        score_names="coda, segno, neither",
    ),
    "grace": dict(
        classes="012",
        blank=0,   # no winner is no grace note
        fixed_scale={0: 0.043478, 123: 1.0},
        fixed_translation={0: -0.47826, 123: 0.0},
        fixed_weights={0: [0.05782319, -0.113204601, 0.05538141], 1: [-0.049015322, 0.022199317, 0.026816],
                       2: [-0.071275993, -0.098192624, 0.16946861], 123: [-5.409e13, -6.576e13, 1.198e14]},
        decisive=123,
        thresholds=[-3.152806887, 0.507366622, 1.64544026],
        scale_range=(0.003226, 0.0625),
        translation_range=(-1.2069, 0.0),
        weight_range=(-1.2262, 1.6842),
        train_sizes=[16, 17, 18, 22, 23, 25],
        seed=7302,
        page_script="tests/recognition/pages/notes/make-grace-pages.py",
        page_lines=lambda size: 8 if size > 22 else 10,
        page_options={"beamed": True},
        held_out="tests/recognition/pages/notes/truth-grace.txt",
        held_out_text="tests/recognition/pages/notes grace pages (staff size 20, clean, noise, blur)",
        tables="Source/Recognition/Notes/GraceNoteTables.cpp",
        header="Recognition/Notes/GraceNoteRecognizer.h",
        recognizer="CGraceNoteRecognizer",
        namespace="gracetables",
        title="The grace-note classifier's tables",
        fixed_text="Fixed: the scale and translation of\n"
                   "// the aspect feature (0) and of the middle band's depth (123), the\n"
                   "// weights of features 0 to 2 and 123 and the thresholds; the rest\n"
                   "// trained on LilyPond pages.",
        check="tests/recognition/data/grace-heldout.tsv",
        score_names="none, slashed, unslashed",
    ),
}


def page_script(t):
    # The page script's functions, loaded without running its main block.
    return types.SimpleNamespace(**runpy.run_path(os.path.join(ROOT, t["page_script"]), run_name="page_script"))


def read_rows(t, path):
    labels, values = [], []
    with open(path) as f:
        for line in f:
            parts = line.rstrip("\n").split("\t")
            labels.append(t["classes"].index(parts[0]))
            values.append([float(v) for v in parts[7:7 + FEATURES]])
    return np.array(labels, dtype=np.int64), np.array(values, dtype=np.float64).reshape(-1, FEATURES)


def make_rows(target, t, build, truth, out):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    subprocess.run([os.path.join(build, "tools", "MakeClassifierRows"), target, truth, out], check=True, env=env)
    return read_rows(t, out)


def normalizing(t, x):
    scale = np.zeros(FEATURES)
    translation = np.zeros(FEATURES)
    s_lo, s_hi = t["scale_range"]
    t_lo, t_hi = t["translation_range"]
    for i in range(FEATURES):
        if i in t["fixed_scale"]:
            scale[i] = t["fixed_scale"][i]
            translation[i] = t["fixed_translation"][i]
            continue
        lo, hi = x[:, i].min(), x[:, i].max()
        s = 1.0 / (hi - lo) if hi > lo else s_hi
        s = min(max(s, s_lo), s_hi)
        tr = min(max(-lo * s, t_lo), t_hi)
        scale[i] = float("%.6g" % s)
        translation[i] = float("%.6g" % tr)
    return scale, translation


def scores(t, x, scale, translation, weights):
    """As the program computes them: feature by feature, then the thresholds."""
    s = np.zeros((x.shape[0], 3))
    for i in range(FEATURES):
        v = x[:, i] * scale[i] + translation[i]
        for k in range(3):
            s[:, k] += v * weights[3 * i + k]
    return s - np.array(t["thresholds"])


def decide(t, s):
    out = []
    for row in s:
        best, best_score = (0, row[0]) if row[0] > 0 else (-1, 0.0)
        for k in (1, 2):
            if row[k] > best_score:
                best, best_score = k, row[k]
        out.append(best if best >= 0 else t["blank"])
    return np.array(out)


def fit(t, x, y, scale, translation):
    v = x * scale + translation
    fixed_features = sorted(t["fixed_weights"])
    free_features = [i for i in range(FEATURES) if i not in t["fixed_weights"]]
    if t["decisive"] is not None:
        # Rows the decisive feature decides alone say nothing about the rest.
        keep = x[:, t["decisive"]] == 0
        v, y = v[keep], y[keep]
    fixed = np.array([t["fixed_weights"][i] for i in fixed_features])
    free = v[:, free_features]
    # Each class weighs alike.
    counts = np.bincount(y, minlength=3).astype(np.float64)
    w = (1.0 / np.maximum(counts[y], 1.0)) * len(y) / 3.0
    weights = np.zeros(FEATURES * 3)
    for i in fixed_features:
        weights[3 * i:3 * i + 3] = t["fixed_weights"][i]
    a = free.T @ (free * w[:, None]) + LAMBDA * np.eye(free.shape[1])
    for k in range(3):
        target = np.where(y == k, 1.0, -1.0)
        residual = target - (v[:, fixed_features] @ fixed[:, k] - t["thresholds"][k])
        sol = np.linalg.solve(a, free.T @ (w * residual))
        sol = np.clip(sol, *t["weight_range"])
        for i, c in zip(free_features, sol):
            weights[3 * i + k] = float("%.9g" % c)
    return weights


def accuracy(t, x, y, scale, translation, weights):
    d = decide(t, scores(t, x, scale, translation, weights))
    classes = t["classes"]
    per = {classes[k]: "%d/%d" % (int(np.sum((d == k) & (y == k))), int(np.sum(y == k))) for k in range(3)}
    # False finds of the symbol classes (every class but the blank's).
    false = {classes[k]: int(np.sum((d == k) & (y != k))) for k in range(3) if k != t["blank"]}
    return float(np.mean(d == y)), per, false


def table(name, values, per_line):
    lines = []
    for i in range(0, len(values), per_line):
        lines.append("    " + ", ".join(repr(float(v)) for v in values[i:i + per_line]) + ",")
    return "constexpr double %s[] = {\n%s\n};\n" % (name, "\n".join(lines))


def write_tables(t, scale, translation, weights, seed, target):
    r = t["recognizer"]
    text = ("// %s, written by\n// %s (--target %s, seed %d; see\n"
            "// manifest-%s.json beside it).  %s\n"
            "#include \"%s\"\n\n"
            "namespace qn::%s {\n\nnamespace {\n\n" % (t["title"], SCRIPT, target, seed, target, t["fixed_text"],
                                                      t["header"], t["namespace"])
            + table("kScale", scale, 6) + "\n" + table("kTranslation", translation, 6) + "\n"
            + table("kWeights", weights, 6) + "\n"
            + "constexpr double kThreshold[] = {%s};\n\n" % ", ".join(repr(v) for v in t["thresholds"])
            + "static_assert(sizeof kScale / sizeof kScale[0] == %s::kFeatures);\n"
              "static_assert(sizeof kTranslation / sizeof kTranslation[0] == %s::kFeatures);\n"
              "static_assert(sizeof kWeights / sizeof kWeights[0] == 3 * %s::kFeatures);\n\n"
              "} // namespace\n\n"
              "const double* Scale() { return kScale; }\n"
              "const double* Translation() { return kTranslation; }\n"
              "const double* Threshold() { return kThreshold; }\n"
              "const double* Weights() { return kWeights; }\n\n"
              "} // namespace qn::%s\n" % (r, r, r, t["namespace"]))
    with open(os.path.join(ROOT, t["tables"]), "w") as f:
        f.write(text)
    return hashlib.sha256(text.encode()).hexdigest()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--target", required=True, choices=sorted(TARGETS))
    parser.add_argument("--build", required=True)
    parser.add_argument("--seed", type=int)
    parser.add_argument("--keep", help="a folder to keep the pages and rows in")
    parser.add_argument("--rows", help="a folder holding train.tsv and heldout.tsv of an earlier run: no pages made")
    args = parser.parse_args()
    t = TARGETS[args.target]
    seed = args.seed if args.seed is not None else t["seed"]
    with tempfile.TemporaryDirectory() as scratch:
        work = args.rows or args.keep or scratch
        os.makedirs(work, exist_ok=True)
        if args.rows:
            y, x = read_rows(t, os.path.join(work, "train.tsv"))
            hy, hx = read_rows(t, os.path.join(work, "heldout.tsv"))
        else:
            script = page_script(t)
            made = []
            for n, size in enumerate(t["train_sizes"]):
                made += script.make(work, "train-%d" % size, size=size, seed=seed + n, lines=t["page_lines"](size),
                                    work=work, **t["page_options"])
            truth = os.path.join(work, "train-truth.txt")
            script.write_truth(truth, made, "train_linear.py")
            y, x = make_rows(args.target, t, args.build, truth, os.path.join(work, "train.tsv"))
            hy, hx = make_rows(args.target, t, args.build, os.path.join(ROOT, t["held_out"]),
                               os.path.join(work, "heldout.tsv"))
        held_lines = open(os.path.join(work, "heldout.tsv")).read().splitlines()
        rows_digest = {name: hashlib.sha256(open(os.path.join(work, name), "rb").read()).hexdigest()
                       for name in ("train.tsv", "heldout.tsv")}
    scale, translation = normalizing(t, x)
    weights = fit(t, x, y, scale, translation)
    digest = write_tables(t, scale, translation, weights, seed, args.target)
    train_acc, train_per, train_false = accuracy(t, x, y, scale, translation, weights)
    held_acc, held_per, held_false = accuracy(t, hx, hy, scale, translation, weights)
    held_scores = scores(t, hx, scale, translation, weights)
    check = os.path.join(ROOT, t["check"])
    os.makedirs(os.path.dirname(check), exist_ok=True)
    with open(check, "w") as f:
        f.write("# Written by %s --target %s: class, page, source, box, the three scores (%s), the 183 features.\n"
                % (SCRIPT, args.target, t["score_names"]))
        for line, s in zip(held_lines, held_scores):
            parts = line.split("\t")
            f.write("\t".join(parts[:7] + ["%.17g" % v for v in s] + parts[7:]) + "\n")
    classes = t["classes"]
    manifest = {
        "tables": t["tables"],
        "sha256": digest,
        "features": FEATURES, "classes": list(classes),
        "scale_entries": FEATURES, "translation_entries": FEATURES, "weight_entries": 3 * FEATURES,
        "seed": seed, "ridge_lambda": LAMBDA,
        "training_staff_sizes": t["train_sizes"], "training_copies": ["clean", "noise", "blur"],
        "held_out": t["held_out_text"],
        "training_crops": {classes[k]: int(np.sum(y == k)) for k in range(3)},
        "held_out_crops": {classes[k]: int(np.sum(hy == k)) for k in range(3)},
        "training_accuracy": round(train_acc, 4), "training_right": train_per, "training_false": train_false,
        "validation_accuracy": round(held_acc, 4), "validation_right": held_per, "validation_false": held_false,
        # The rows themselves: a later run whose rows hash otherwise was fed
        # by page passes that have changed since.
        "training_rows_sha256": rows_digest["train.tsv"], "held_out_rows_sha256": rows_digest["heldout.tsv"],
    }
    with open(os.path.join(ROOT, "tools", "linear-train", "manifest-%s.json" % args.target), "w") as f:
        json.dump(manifest, f, indent=1, sort_keys=True)
        f.write("\n")
    print(json.dumps(manifest, indent=1, sort_keys=True))


if __name__ == "__main__":
    sys.exit(main())
