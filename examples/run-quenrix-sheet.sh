#!/usr/bin/env bash
# The second edition's road on the sample sticker sheet: the simulated host loads Quenrix, opens
# the sheet, clicks the commands below and writes the sheet back as JSON and as a PNG picture.
# Usage: bash examples/run-quenrix-sheet.sh <build dir>
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:?usage: run-quenrix-sheet.sh <build dir>}" && pwd)"
out="$build/quenrix-out"

# A fresh machine each run, so Quenrix.ini and its job counter start from their defaults.
rm -rf "$out/machine"
mkdir -p "$out/machine/C/Users/Public/Documents/Ostrivan"

# The sheet with its eight stickers' artwork selected, as a user selects it for Create Outline,
# and without its ready-made cut lines, which Create Outline makes here.
python3 - "$here/sticker-sheet.json" "$out/sticker-sheet-selected.json" <<'PY'
import json, sys
sheet = json.load(open(sys.argv[1]))
order = 0
for layer in sheet["layers"]:
    if layer["name"] == "Artwork":
        for shape in layer["shapes"]:
            order += 1
            shape["selected"] = order
    if layer["name"] == "Cut Layer":
        layer["shapes"] = []
json.dump(sheet, open(sys.argv[2], "w"), indent=1)
PY

args=(
  --root "$out/machine"
  --plugin Quenrix.cpg
  --document "$out/sticker-sheet-selected.json"
  --out-json "$out/sticker-sheet.json"
  --out-png "$out/sticker-sheet.png"
  --png-scale 12
)
# Cut outlines round the selected artwork on the Cut layer, by the host's contour (the default
# OUTLINE_MODE 0; OUTLINE_OFFSET 0 gives the artwork's own edge). First, while the artwork is
# still the selection: every shape the later commands draw becomes the sole selection.
args+=(--click KVX_CreateOutline)
# The right-angle marks at the corners of the blank frame with their assist frame and the
# orientation tick, and the Crease and Cut layers.
args+=(--click KVX_AddMarkRt)
# The job code inside the top-left mark: the next job number of Quenrix.ini (50000001 on a
# fresh machine) on its own job layer.
args+=(--click KVX_AddQRCode)
# The plot file for the cutter with the mark-frame header; Quenrix appends ".plt".
args+=(--click KVX_SavePltFile --save-answer 'C:\Users\Public\Documents\Ostrivan\sticker-sheet')
# The sheet as PDF for the printer, without the cutter's layers: Quenrix appends ".pdf".
args+=(--click KVX_SavePdfFile --save-answer 'C:\Users\Public\Documents\Ostrivan\sticker-sheet')

"$build/hostsim/hostsim" "${args[@]}"

work="$out/machine/C/Users/Public/Documents/Ostrivan"
plot="$work/sticker-sheet.plt"
[ -s "$plot" ] || { echo "no plot file was written: $plot" >&2; exit 1; }
# The cutter's view of the plot file.
bash "$here/../scripts/hp2xx.sh" "$plot" "$out/sticker-sheet-plot.png" -q -m png
pdf="$work/sticker-sheet.pdf"
[ -s "$pdf" ] || { echo "no PDF was written: $pdf" >&2; exit 1; }
qpdf --check "$pdf" >/dev/null
echo
echo "qpdf --check passes the PDF and hp2xx reads the plot file"
echo "The sheet after the run: $out/sticker-sheet.png (picture), $out/sticker-sheet.json (document)"
echo "The plot file: $plot; as hp2xx draws it: $out/sticker-sheet-plot.png"
echo "The sheet as PDF: $pdf"
echo "The simulated machine's drive C: $out/machine/C"
