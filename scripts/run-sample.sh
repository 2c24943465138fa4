#!/usr/bin/env bash
# Sets up the machine, builds what the example scripts run (hostsim, both plug-ins, the
# companion's stand-in) and runs the print-and-cut road on the sample sheet.
# TAVRO_BUILD_DIR: the build folder (build); TAVRO_JOBS: parallel build jobs (all cores).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/setup.sh"

build="${TAVRO_BUILD_DIR:-$here/build}"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target tavro_sample -j "${TAVRO_JOBS:-$(nproc)}"
bash "$here/examples/run-sticker-sheet.sh" "$build"
