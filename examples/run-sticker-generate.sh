#!/usr/bin/env bash
# A sticker laid out with the Vavez Ivavazu's Generate, twice: once with rounded rectangle cut
# outlines and once as Mobius strips, each ending with Add Mark Circle and Save Plt File. The
# simulated host loads Velmora, opens the one-sticker page (the sticker selected), opens the
# Vavez Ivavazu, fills it
# in as a user would, clicks Generate, adds the registration marks and saves the plot file of the
# Cut layer (without marks the plot file would cut the printing layers); hp2xx draws each
# plot file, and the dialog is drawn as it stood.
# Usage: bash examples/run-sticker-generate.sh <build dir>
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:?usage: run-sticker-generate.sh <build dir>}" && pwd)"
out="$build/sample-out/generate"
rm -rf "$out"
mkdir -p "$out"

# The dialog's controls by their ids: 1019 outline type (1 Rectangle, 5 Mobius Strip),
# 1021 outline offset, 1024 rounded radius, 1008 and 1009 the X and Y counts, 1010 and 1011 the
# X and Y spaces (mm), 1006 Auto Fill Page, 1001 Generate.
run() {
  local name="$1"
  shift
  "$build/hostsim/hostsim" \
    --root "$out/$name/machine" \
    --plugin Velmora.cpg \
    --document "$here/sticker-generate.json" \
    --out-json "$out/$name.json" \
    --out-png "$out/$name.png" \
    --click DAD_SuperToolbox \
    "$@" \
    --dialog-png "$out/$name-dialog.png" \
    --click DAD_AddMarkCircle \
    --click DAD_SavePltFile --save-answer "C:\\Users\\Public\\Documents\\Ostrivan\\$name"
  local plot="$out/$name/machine/C/Users/Public/Documents/Ostrivan/$name.plt"
  [ -s "$plot" ] || { echo "no plot file was written: $plot" >&2; exit 1; }
  bash "$here/../scripts/hp2xx.sh" "$plot" "$out/$name-plot.png" -q -m png
  echo "$name: page $out/$name.png, plot file $plot, as hp2xx draws it $out/$name-plot.png"
}

# 3 x 4 stickers, 2 mm apart, each in a rectangle 1 mm larger with 2 mm corners.
run rectangles --dialog-choose 1019=1 --dialog-text 1021=1 --dialog-text 1024=2 \
  --dialog-text 1008=3 --dialog-text 1009=4 --dialog-text 1010=2 --dialog-text 1011=2 \
  --dialog-click 1001

# As many stickers as fit, in touching columns and rows 3 mm apart, one Mobius strip per row.
run mobius --dialog-choose 1019=5 --dialog-tick 1006 --dialog-text 1011=3 --dialog-click 1001
