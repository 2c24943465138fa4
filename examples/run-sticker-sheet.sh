#!/usr/bin/env bash
# The print-and-cut road on the sample sticker sheet: the simulated host loads Velmora, opens
# the sheet, clicks the commands below and writes the sheet back as JSON and as a PNG picture.
# Usage: bash examples/run-sticker-sheet.sh <build dir>
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:?usage: run-sticker-sheet.sh <build dir>}" && pwd)"
out="$build/sample-out"

# A fresh machine each run, so the settings file and the job counter start from their defaults.
rm -rf "$out/machine"
mkdir -p "$out"

args=(
  --root "$out/machine"
  --plugin Velmora.cpg
  --document "$here/sticker-sheet.json"
  --out-json "$out/sticker-sheet.json"
  --out-png "$out/sticker-sheet.png"
  --png-scale 12
)
# Each command to click is one more line `args+=(--click ID)`, in order, followed by
# `--save-answer 'C:\...'` for a command that opens a save dialog.

# The registration marks round the stickers, and the Crease and Cut layers.
args+=(--click DAD_AddMarkCircle)
# The job code beside the top-left mark: the next job number (50000001 on a fresh machine) as a
# QR code on its own job layer, which the plot file's header and proposed name then carry.
args+=(--click DAD_AddQRCode)
# The plot file of the sheet with its marks, saved in the shared work folder (".plt" is added).
args+=(--click DAD_SavePltFile --save-answer 'C:\Users\Public\Documents\Ostrivan\sticker-sheet')

# The sheet as PDF for the printer: only the layers that print (the artwork and the marks).
args+=(--click DAD_SavePdfFile --save-answer 'C:\Users\Public\Documents\Ostrivan\sticker-sheet.pdf')
# The hand-off to the companion cutter program, here its stand-in from examples/, installed on
# the machine and registered where Send Extra looks for it.
companion="$out/machine/C/Program Files/Tavro Cutter"
mkdir -p "$companion"
# A name of this run's own: Send Extra only posts a message when a program of that name runs.
stand_in="CutterStandIn-$$.exe"
cp "$build/examples/companion_stand_in" "$companion/$stand_in"
args+=(--registry-value "HKEY_CURRENT_USER\\SOFTWARE\\Tavro\\Tavro\\path=C:\\Program Files\\Tavro Cutter\\$stand_in")
args+=(--click DAD_SendExtra)

"$build/hostsim/hostsim" "${args[@]}"

# The cutter's view of the plot file: hp2xx reads it and draws the cut paths as a picture.
plot="$out/machine/C/Users/Public/Documents/Ostrivan/sticker-sheet.plt"
[ -s "$plot" ] || { echo "no plot file was written: $plot" >&2; exit 1; }
bash "$here/../scripts/hp2xx.sh" "$plot" "$out/sticker-sheet-plot.png" -q -m png

# The companion runs on its own; its record of what it received appears when it is done.
received="$companion/received.txt"
for _ in $(seq 100); do [ -f "$received" ] && break; sleep 0.1; done
[ -f "$received" ] || { echo "the companion stand-in was not started: no $received" >&2; exit 1; }
echo
echo "The companion stand-in was started in, with, and found:"
sed 's/^/  /' "$received"
grep -qx 'pdf ok: .*' "$received" && grep -qx 'plot ok: .*' "$received" ||
  { echo "the companion stand-in did not get a PDF and a plot file" >&2; exit 1; }
work="$out/machine/C/Users/Public/Documents/Ostrivan"
qpdf --check "$work/RORADIZ.pdf" >/dev/null
bash "$here/../scripts/hp2xx.sh" "$work/RORADIZ.plt" "$out/RORADIZ-plot.png" -q -m png
echo "qpdf --check passes its PDF and hp2xx reads its plot file"

echo
echo "The sheet after the run: $out/sticker-sheet.png (picture), $out/sticker-sheet.json (document)"
echo "The plot file: $plot"
echo "The plot file as hp2xx draws it: $out/sticker-sheet-plot.png (y across, x up: the cutter's axes)"
echo "The sheet as PDF: $work/sticker-sheet.pdf; what Send Extra handed over: $work/RORADIZ.pdf, $work/RORADIZ.plt"
echo "Its plot file as hp2xx draws it: $out/RORADIZ-plot.png"
echo "The simulated machine's drive C: $out/machine/C"
