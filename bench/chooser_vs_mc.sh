#!/bin/sh
# The archive chooser next to Midnight Commander on directories of 10,000 and
# 100,000 entries, then the directory list's own figures on the headless backend.
# Builds without sanitizers. Usage: bench/chooser_vs_mc.sh [build-dir]
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"${TMPDIR:-/tmp}/talvo-bench-build"}
cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTALVO_SANITIZE=OFF -DTALVO_TESTS=OFF >/dev/null
ninja -C "$build" chooser_vs_mc dir_list_bench >/dev/null
"$build/bench/chooser_vs_mc" 10000 100000
echo
"$build/bench/dir_list_bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
