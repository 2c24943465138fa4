#!/usr/bin/env bash
# Sets up the machine, builds the suite and runs the print-and-cut road on the sample sheet.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/setup.sh"

build="${TAVRO_BUILD_DIR:-$here/build}"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)"

if [ -x "$build/hostsim/hostsim" ]; then
  bash "$here/examples/run-sticker-sheet.sh" "$build"
else
  echo "hostsim is not built yet; the build itself succeeded."
fi
