#!/usr/bin/env bash
# Sets up the machine, builds everything with AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs every test. Fails on any test failure or sanitizer report.
# TAVRO_TEST_BUILD_DIR: the build folder (build-tests); TAVRO_JOBS: parallel build and test jobs
# (all cores).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/setup.sh"

build="${TAVRO_TEST_BUILD_DIR:-$here/build-tests}"
jobs="${TAVRO_JOBS:-$(nproc)}"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Debug -DTAVRO_SANITIZE=ON >/dev/null
cmake --build "$build" -j "$jobs"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
# Quoted: the sanitizers split their options at blanks, and the checkout's path may have some.
export LSAN_OPTIONS="suppressions=\"$here/scripts/lsan.supp\":print_suppressions=0"
export QT_QPA_PLATFORM=offscreen
cd "$build"
ctest --output-on-failure -j "$jobs" --timeout 300
