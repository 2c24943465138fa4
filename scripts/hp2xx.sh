#!/usr/bin/env bash
# Runs hp2xx on a plot file with short names: hp2xx overflows a buffer and aborts on an output
# name of about 95 characters or more, so it works in a temporary folder of its own, on a copy
# of the plot file, and the result is moved where it was asked for.
# Usage: bash scripts/hp2xx.sh <plot file> <output file> [hp2xx options, e.g. -q -m png]
# hp2xx's messages come through; the status is hp2xx's, or 1 when it wrote nothing (hp2xx
# itself ends with 0 when it cannot write its output).
set -euo pipefail
usage="usage: hp2xx.sh <plot file> <output file> [hp2xx options]"
plot="${1:?$usage}"
output="${2:?$usage}"
shift 2

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$plot" "$work/in.plt"
(cd "$work" && hp2xx "$@" -f out in.plt </dev/null)
[ -s "$work/out" ] || { echo "hp2xx.sh: hp2xx wrote nothing for $plot" >&2; exit 1; }
mv "$work/out" "$output"
