#!/usr/bin/env bash
# Times the whole program as a user runs it, under /usr/bin/time -v: hostsim with Velmora on the
# label sheets that bench_plot_text's WholeProgram writes (sorting, knife offset 0.3 mm, overcut
# 0.5 mm, Save Plt File), several runs each, the best wall time and the peak memory of that run.
# Usage: bench/time_whole_program.sh BUILD_DIR [RUNS] [LABELS...]   (a Release build with
# -DTAVRO_BUILD_BENCH=ON; the sheets are written first if they are missing). Not run in CI.
set -euo pipefail
build="$(cd "${1:?build folder}" && pwd)"
runs="${2:-5}"
shift $(( $# >= 2 ? 2 : 1 ))
labels=("$@")
[ ${#labels[@]} -gt 0 ] || labels=(1000 5000 10000)
work="$build/bench-work"

for n in "${labels[@]}"; do
  folder="$work/$n-grid"
  if [ ! -f "$folder/sheet.json" ]; then
    "$build/bench/bench_plot_text" --benchmark_filter="WholeProgram/labels:$n/shuffled:0/" >/dev/null
  fi
  best_wall="" best_peak="" best_user="" best_sys=""
  for _ in $(seq "$runs"); do
    rm -f "$folder/machine/C/Users/Public/Documents/Ostrivan/sheet.plt"
    report="$(/usr/bin/time -v "$build/hostsim/hostsim" --root "$folder/machine" --plugin Velmora.cpg \
      --document "$folder/sheet.json" --click DAD_SavePltFile \
      --save-answer 'C:\Users\Public\Documents\Ostrivan\sheet' 2>&1 >/dev/null)"
    [ -s "$folder/machine/C/Users/Public/Documents/Ostrivan/sheet.plt" ] || { echo "no plot file for $n labels" >&2; exit 1; }
    wall="$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' <<<"$report" | awk -F: '{ s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; print s }')"
    peak="$(sed -n 's/.*Maximum resident set size (kbytes): //p' <<<"$report")"
    user="$(sed -n 's/.*User time (seconds): //p' <<<"$report")"
    sys="$(sed -n 's/.*System time (seconds): //p' <<<"$report")"
    if [ -z "$best_wall" ] || awk -v a="$wall" -v b="$best_wall" 'BEGIN { exit !(a < b) }'; then
      best_wall="$wall" best_peak="$peak" best_user="$user" best_sys="$sys"
    fi
  done
  sum="$(sha256sum "$folder/machine/C/Users/Public/Documents/Ostrivan/sheet.plt" | cut -c1-16)"
  printf '%6s labels: best of %s runs %6.2f s wall (user %s s, sys %s s), peak %d MB, plot %s\n' \
    "$n" "$runs" "$best_wall" "$best_user" "$best_sys" "$(( best_peak / 1024 ))" "$sum"
done
