#!/usr/bin/env bash
# Fuzzes the terminal input decoder (the bytes a terminal sends: keys, escape
# sequences, UTF-8, mouse reports) with libFuzzer: builds fuzz/input_decoder_fuzz with
# clang++ in its own build directory and runs it for SECONDS seconds (default 10). A
# crash or a failed check stops the run with a non-zero exit code and leaves the
# input as crash-* in the build directory.
#
#   scripts/fuzz-input-decoder.sh          # the short run the test script makes
#   scripts/fuzz-input-decoder.sh 1800     # a longer one, e.g. after changing the decoder;
#                                          # add -jobs=N by setting FUZZ_FLAGS="-jobs=4 -workers=4"
#
# The corpus grows in <build>/corpus-input-decoder and is reused by later runs.
# TALVO_FUZZ_BUILD chooses the build directory (default build/fuzz, shared with
# scripts/fuzz-readers.sh).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-10}"
build="${TALVO_FUZZ_BUILD:-$root/build/fuzz}"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALVO_SANITIZE=ON -DTALVO_TESTS=OFF -DTALVO_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link" >/dev/null
cmake --build "$build" --target input_decoder_fuzz

corpus="$build/corpus-input-decoder"
mkdir -p "$corpus"
# First byte 0: UTF-8 input, no declared sequences.
printf '\0\033[A\033OP\033[15;5~a\303\251\033' >"$corpus/seed-keys"
printf '\0\033[<0;10;5M\033[<32;11;5M\033[<0;11;5m\033[M #%%\033[M##%%' >"$corpus/seed-mouse"
# First byte 3: single-byte input, one declared sequence (length 2, key byte 0).
printf '\003\002\000[Zx\033[Z\351\033[[A' >"$corpus/seed-declared"

cd "$build"
# shellcheck disable=SC2086
"$build/fuzz/input_decoder_fuzz" -max_total_time="$seconds" -print_final_stats=1 ${FUZZ_FLAGS:-} "$corpus"
