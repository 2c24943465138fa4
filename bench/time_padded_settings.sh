#!/usr/bin/env bash
# Times hostsim as a user runs it on a settings file padded with blank lines: Velmora's load, one
# Add QR Code on the sample sheet and the unload, under /usr/bin/time -v, several runs each, the
# best wall time and the peak memory of that run. Pirelon.ini holds one key of its own, then the
# blank lines, so every key the unload adds goes in front of all of them.
# Usage: bench/time_padded_settings.sh BUILD_DIR [RUNS] [BLANK_LINES...]   (a Release build with
# hostsim and velmora_cpg built). Not run in CI.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:?build folder}" && pwd)"
runs="${2:-3}"
shift $(( $# >= 2 ? 2 : 1 ))
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(0 65536 262144 2097152)
work="$(mktemp -d "${TMPDIR:-/tmp}/tavro-padded-settings-XXXXXX")"
trap 'rm -rf "$work"' EXIT
settings="$work/machine/C/Users/Public/Documents/Pirelon.ini"
mkdir -p "$(dirname "$settings")"

for n in "${sizes[@]}"; do
  best_wall="" best_peak=""
  for _ in $(seq "$runs"); do
    { printf '[Pirelon]\r\nMYKEY=keep-this-value\r\n'; head -c "$n" /dev/zero | tr '\0' '\n' | sed 's/$/\r/'; } >"$settings"
    start="$(date +%s%N)"
    report="$(/usr/bin/time -v "$build/hostsim/hostsim" --root "$work/machine" --plugin Velmora.cpg \
      --document "$here/examples/sticker-sheet.json" --click DAD_AddQRCode 2>&1 >/dev/null)"
    wall="$(awk -v a="$start" -v b="$(date +%s%N)" 'BEGIN { printf "%.4f", (b - a) / 1e9 }')"
    grep -q '^QRCODE=50000001' "$settings" || { echo "no job number stored with $n blank lines" >&2; exit 1; }
    peak="$(sed -n 's/.*Maximum resident set size (kbytes): //p' <<<"$report")"
    if [ -z "$best_wall" ] || awk -v a="$wall" -v b="$best_wall" 'BEGIN { exit !(a < b) }'; then
      best_wall="$wall" best_peak="$peak"
    fi
  done
  printf '%8s blank lines (%5d KB): best of %s runs %7.3f s wall, peak %d MB\n' \
    "$n" $(( (2 * n + 34) / 1024 )) "$runs" "$best_wall" "$(( best_peak / 1024 ))"
done
