#!/usr/bin/env bash
# Trains resources/ocr from scratch with the fixed families and seeds: draws
# and cuts the rows, trains the tables, writes the manifest and the held-out
# check.  Run from the repository with a configured build folder:
#   tools/ocr-train/train-all.sh [build] [work folder]
set -euo pipefail
build=${1:-build}
work=${2:-$(mktemp -d)}
TRAIN="DejaVu Sans,DejaVu Sans Mono,Liberation Sans,Liberation Serif,Liberation Mono,Liberation Sans Narrow,TeX Gyre Adventor,TeX Gyre Bonum,TeX Gyre Cursor,TeX Gyre Heros,TeX Gyre Heros Cn,TeX Gyre Pagella,TeX Gyre Termes,URW Bookman,Nimbus Roman,Nimbus Sans Narrow,P052,FreeSans,FreeMono"
HELD="C059,TeX Gyre Schola,Nimbus Sans,Nimbus Mono PS,FreeSerif,DejaVu Serif,URW Gothic"
MUSIC=resources/resources/fonts/Orlane12.ttf
cmake --build "$build" --target MakeOcrRows
"$build"/tools/MakeOcrRows --out "$work/train.tsv" --seed 7101 --lines 40 --families "$TRAIN" --music-font "$MUSIC"
"$build"/tools/MakeOcrRows --out "$work/heldout.tsv" --seed 7102 --lines 16 --families "$HELD" --music-font "$MUSIC"
generator=$(/usr/bin/python3 -c 'import json,sys; t,h=sys.argv[1:3]; print(json.dumps({
  "program": "tools/ocr-train/MakeOcrRows", "pixel_sizes": [12, 80],
  "kinds": ["upright and italic faces (bold, demi and condensed left out)", "clean", "degraded: rotation up to 3 degrees, 0 to 2 box blurs, up to 2% flipped pixels"],
  "train": {"seed": 7101, "lines_per_face_and_kind": 40, "families": t.split(",")},
  "heldout": {"seed": 7102, "lines_per_face_and_kind": 16, "families": h.split(",")},
  "junk": "touching pairs, broken glyphs, the music font resources/resources/fonts/Orlane12.ttf"}))' "$TRAIN" "$HELD")
/usr/bin/python3 tools/ocr-train/train_tables.py --train "$work/train.tsv" --heldout "$work/heldout.tsv" \
  --out resources/ocr --check resources/ocr/heldout-check.txt --seed 7103 --generator "$generator"
echo "rows in $work"
