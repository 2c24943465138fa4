#!/usr/bin/env bash
# Cut outlines for a page of stickers, in both ways Create Outline has: the host's contour round
# the vector stickers, then tracing for the picture stickers (PNGs beside this script). The
# simulated host loads Velmora twice on one machine. First run: the vector stickers are selected
# in the document and Create Outline runs in contour mode. Second run: on the page the first run
# wrote back, the pictures are selected instead, Create Outline runs in trace mode, then Add Mark
# Circle and Save Plt File. hp2xx draws the plot file: one cut outline per sticker.
# Usage: bash examples/run-outline-stickers.sh <build dir>
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:?usage: run-outline-stickers.sh <build dir>}" && pwd)"
out="$build/sample-out/outline"
rm -rf "$out"
mkdir -p "$out"

machine="$out/machine"
documents="$machine/C/Users/Public/Documents"
mkdir -p "$documents"
# Outlines 2 mm outside each sticker, only its outer edge (the cat's eyes are not cut out).
printf '[Pirelon]\r\nOUTLINE_MODE=0\r\nONLY_OUTSIDE=1\r\nOUTLINE_OFFSET=2\r\n' >"$documents/Pirelon.ini"

hostsim() {
  "$build/hostsim/hostsim" --root "$machine" --plugin Velmora.cpg "$@"
}

# The rounded rectangle, the round "Tavro" label and the star carry "selected" in the document.
hostsim --document "$here/outline-stickers.json" \
  --click DAD_CreateOutline \
  --out-json "$out/contoured.json" --out-png "$out/contoured.png"

# The same page with the two pictures selected, in page order, and nothing else.
python3 - "$out/contoured.json" "$out/pictures-selected.json" <<'EOF'
import json
import sys

with open(sys.argv[1]) as f:
    page = json.load(f)
order = 0
for layer in page["layers"]:
    for shape in layer["shapes"]:
        shape.pop("selected", None)
        if shape["kind"] == "picture":
            order += 1
            shape["selected"] = order
with open(sys.argv[2], "w") as f:
    json.dump(page, f, indent=1)
EOF

# The settings are read again at each click: the second run traces.
sed -i 's/^OUTLINE_MODE=0/OUTLINE_MODE=1/' "$documents/Pirelon.ini"
hostsim --document "$out/pictures-selected.json" \
  --click DAD_CreateOutline \
  --click DAD_AddMarkCircle \
  --click DAD_SavePltFile --save-answer 'C:\Users\Public\Documents\Ostrivan\outline-stickers' \
  --out-json "$out/outline-stickers.json" --out-png "$out/outline-stickers.png"

plot="$documents/Ostrivan/outline-stickers.plt"
[ -s "$plot" ] || { echo "no plot file was written: $plot" >&2; exit 1; }
bash "$here/../scripts/hp2xx.sh" "$plot" "$out/plot.png" -q -m png

echo
echo "The page after contouring: $out/contoured.png; after tracing and the marks: $out/outline-stickers.png"
echo "The plot file: $plot ($(grep -o 'PD' "$plot" | wc -l) cut paths)"
echo "The plot file as hp2xx draws it: $out/plot.png (y across, x up: the cutter's axes)"
