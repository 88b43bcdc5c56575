#!/usr/bin/env bash
# Fuzzes the TALVO.CFG and description-file readers (and the text reader under them)
# with libFuzzer: builds fuzz/readers_fuzz with clang++ in its own build directory and
# runs it for SECONDS seconds (default 10). A crash or a failed check stops the run
# with a non-zero exit code and leaves the input as crash-* in the build directory.
#
#   scripts/fuzz-readers.sh            # the short run the test script makes
#   scripts/fuzz-readers.sh 1800       # a longer run, e.g. after changing a reader;
#                                      # add -jobs=N by setting FUZZ_FLAGS="-jobs=4 -workers=4"
#
# The corpus grows in <build>/corpus and is reused by later runs. TALVO_FUZZ_BUILD
# chooses the build directory (default build/fuzz).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-10}"
build="${TALVO_FUZZ_BUILD:-$root/build/fuzz}"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALVO_SANITIZE=ON -DTALVO_TESTS=OFF -DTALVO_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link" >/dev/null
cmake --build "$build" --target readers_fuzz

corpus="$build/corpus"
mkdir -p "$corpus"
printf '/opt/talvo\r\n/opt/pkzip\r\nY\r\nN\r\n' >"$corpus/seed-config"
printf 'one\r\ntwo\n\x1athree\r\n' >"$corpus/seed-ctrl-z"
printf '(\r\r\n%0100d\r\n' 0 >"$corpus/seed-long-line"

cd "$build"
# shellcheck disable=SC2086
"$build/fuzz/readers_fuzz" -max_total_time="$seconds" -print_final_stats=1 ${FUZZ_FLAGS:-} "$corpus"
