#!/usr/bin/env bash
# The Vavez Ivavazu's extra functions on two sample pages, each ending with Save Plt File: Table
# To Label Lines turns a selected 3 x 4 table into two back-and-forth cut paths, and Split &
# Remove Duplicates cuts a selected grid of 4 x 3 touching boxes into single edges, each shared
# edge once (31 of the 48 edges the boxes have). The simulated host loads Velmora, opens the page,
# opens the Vavez Ivavazu, clicks the button as a user would, adds the circle marks and saves the
# plot file, which holds the Cut layer;
# hp2xx draws each plot file.
# Usage: bash examples/run-toolbox-cleanup.sh <build dir>
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:?usage: run-toolbox-cleanup.sh <build dir>}" && pwd)"
out="$build/sample-out/toolbox"
rm -rf "$out"
mkdir -p "$out"

# Buttons of the dialog by their ids: 1002 Table To Label Lines, 1003 Split & Remove Duplicates.
run() {
  local name="$1" document="$2" button="$3"
  "$build/hostsim/hostsim" \
    --root "$out/$name/machine" \
    --plugin Velmora.cpg \
    --document "$here/$document" \
    --out-json "$out/$name.json" \
    --out-png "$out/$name.png" \
    --click DAD_SuperToolbox \
    --dialog-click "$button" \
    --click DAD_AddMarkCircle \
    --click DAD_SavePltFile --save-answer "C:\\Users\\Public\\Documents\\Ostrivan\\$name"
  local plot="$out/$name/machine/C/Users/Public/Documents/Ostrivan/$name.plt"
  [ -s "$plot" ] || { echo "no plot file was written: $plot" >&2; exit 1; }
  bash "$here/../scripts/hp2xx.sh" "$plot" "$out/$name-plot.png" -q -m png
  echo "$name: page $out/$name.png, plot file $plot, as hp2xx draws it $out/$name-plot.png"
}

run table label-table.json 1002
run split box-grid.json 1003
