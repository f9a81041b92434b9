#!/usr/bin/env bash
# Trains resources/ocr from scratch with the fixed families and seeds: draws
# and cuts the rows, trains the tables, writes the manifest and the held-out
# check.  Run from the repository with a configured build folder:
#   tools/ocr-train/train-all.sh [build] [work folder]
# JOBS (default 3) worker processes train the nodes; the tables do not depend
# on it.  Keep to three cores on a shared machine: taskset -c 5-7 train-all.sh
set -euo pipefail
build=${1:-build}
work=${2:-$(mktemp -d)}
jobs=${JOBS:-3}
TRAIN="DejaVu Sans,DejaVu Sans Mono,Liberation Sans,Liberation Serif,Liberation Mono,Liberation Sans Narrow,TeX Gyre Adventor,TeX Gyre Bonum,TeX Gyre Cursor,TeX Gyre Heros,TeX Gyre Heros Cn,TeX Gyre Pagella,TeX Gyre Termes,URW Bookman,Nimbus Roman,Nimbus Sans Narrow,P052,FreeSans,FreeMono"
HELD="C059,TeX Gyre Schola,Nimbus Sans,Nimbus Mono PS,FreeSerif,DejaVu Serif,URW Gothic"
MUSIC=resources/resources/fonts/Orlane12.ttf
TRAIN_LINES=40 TRAIN_SCAN=20 MUSIC_DIGITS=600
CAP=2500 LEAF_CAP=2500 FOLDS=3 CV_ROWS=2000 CGRID=0.1,1,10,100 SAMPLING=rows RANGE_TRIM=0 LEAF_JUNK=8
JUNK_TARGET=0.05 DIGIT_WEIGHT=4
# Digits with staff lines through them (tuplet numbers in the stave), rows of
# their own: STAFF_LINES per face and kind for training, 0 for the shipped
# tables (what they cost elsewhere: README.txt); the held-out ones are
# always drawn and measured.
STAFF_LINES=${STAFF_LINES:-0} STAFF_INNER_CAP=${STAFF_INNER_CAP:-300} STAFF_LEAF_CAP=${STAFF_LEAF_CAP:-500}
cmake --build "$build" --parallel 2 --target MakeOcrRows
# The fonts of fonts-liberation, not the same families' Liberation 2 files.
gen() { FONTCONFIG_FILE="$PWD/tools/ocr-train/fonts.conf" OMP_NUM_THREADS=1 "$build"/tools/MakeOcrRows "$@"; }
gen --out "$work/train.tsv" --seed 7101 --lines $TRAIN_LINES --faces all --scan $TRAIN_SCAN \
    --families "$TRAIN" --music-font "$MUSIC" --music-digits $MUSIC_DIGITS &
# Held out: the upright and italic faces as before (the music font's digits
# neither junk nor characters), then the bold faces and the scans apart.
gen --out "$work/heldout.tsv" --seed 7102 --lines 16 --families "$HELD" --music-font "$MUSIC" --music-digits 0 &
gen --out "$work/heldout-bold.tsv" --seed 7105 --lines 8 --faces bold --families "$HELD" &
wait
gen --out "$work/heldout-scan.tsv" --seed 7106 --lines 0 --scan 8 --families "$HELD" &
gen --out "$work/heldout-staff.tsv" --lines 0 --faces all --staff-lines 4 --staff-seed 7111 --families "$HELD" &
wait
staff=()
if [ "$STAFF_LINES" -gt 0 ]; then
  gen --out "$work/train-staff.tsv" --lines 0 --faces all --staff-lines $STAFF_LINES --staff-seed 7109 \
      --families "$TRAIN" &
  gen --out "$work/calibrate-staff.tsv" --lines 0 --faces all --staff-lines 2 --staff-seed 7110 --families "$TRAIN" &
  wait
  staff=(--staff-train "$work/train-staff.tsv" --staff-calibrate "$work/calibrate-staff.tsv"
         --staff-inner-cap $STAFF_INNER_CAP --staff-leaf-cap $STAFF_LEAF_CAP)
fi
# Rows of the training families drawn apart, on which the leaves' thresholds
# are raised until they accept at most JUNK_TARGET of its junk.
gen --out "$work/calibrate.tsv" --seed 7107 --lines 8 --faces all --scan 4 --families "$TRAIN" \
    --music-font "$MUSIC" --music-digits 120
generator=$(/usr/bin/python3 -c 'import json,sys; t,h,l,s,m,f=sys.argv[1:7]; print(json.dumps({
  "program": "tools/ocr-train/MakeOcrRows", "pixel_sizes": [12, 80],
  "kinds": ["upright, italic, bold and demi-bold faces (condensed styles left out)", "clean",
            "degraded: rotation up to 3 degrees, 0 to 2 box blurs, up to 2% flipped pixels",
            "scan (300 dpi): rotation up to 0.5 degrees, one box blur, up to 1.5% flipped pixels"],
  "train": {"seed": 7101, "faces": "all", "lines_per_face_and_kind": int(l), "scan_lines_per_face": int(s),
            "music_digit_lines": int(m), "families": t.split(",")},
  "heldout": {"seed": 7102, "faces": "regular", "lines_per_face_and_kind": 16, "families": h.split(",")},
  "heldout_bold": {"seed": 7105, "faces": "bold", "lines_per_face_and_kind": 8},
  "heldout_scan": {"seed": 7106, "faces": "regular", "scan_lines_per_face": 8},
  "heldout_staff": {"staff_seed": 7111, "faces": "all", "staff_lines_per_face_and_kind": 4},
  "staff_lines": {"train": {"staff_seed": 7109, "staff_lines_per_face_and_kind": int(f)},
                  "calibrate": {"staff_seed": 7110, "staff_lines_per_face_and_kind": 2 if int(f) else 0},
                  "drawn": "lines of 4 to 10 digits, 18 to 64 px, lines across them 0.75 to 1.6 digit heights apart "
                           "and 1 to 4 px thick; each digit read as its ink box and 1 to 3 px"},
  "junk": "touching pairs, broken glyphs, the music font resources/resources/fonts/Orlane12.ttf but its digits",
  "music_digits": "the digits of resources/resources/fonts/Orlane12.ttf as digits (training only)",
  "fonts": "tools/ocr-train/fonts.conf: the faces of fonts-liberation, not Liberation 2",
  "calibrate": {"seed": 7107, "faces": "all", "lines_per_face_and_kind": 8, "scan_lines_per_face": 4,
                "music_digit_lines": 120, "families": "the training families"}}))' \
  "$TRAIN" "$HELD" $TRAIN_LINES $TRAIN_SCAN $MUSIC_DIGITS $STAFF_LINES)
OMP_NUM_THREADS=1 /usr/bin/python3 tools/ocr-train/train_tables.py --train "$work/train.tsv" --heldout "$work/heldout.tsv" \
  --extra-heldout bold="$work/heldout-bold.tsv" --extra-heldout scan="$work/heldout-scan.tsv" \
  --extra-heldout staff="$work/heldout-staff.tsv" "${staff[@]}" \
  --out resources/ocr --check resources/ocr/heldout-check.txt --seed 7103 --jobs "$jobs" \
  --cap $CAP --leaf-cap $LEAF_CAP --folds $FOLDS --cv-rows $CV_ROWS --c-grid $CGRID \
  --sampling $SAMPLING --range-trim $RANGE_TRIM --leaf-junk $LEAF_JUNK \
  --calibrate "$work/calibrate.tsv" --junk-target $JUNK_TARGET --digit-weight $DIGIT_WEIGHT \
  --generator "$generator"
echo "rows in $work"
