#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each one for
# a bounded time; any crash, sanitizer report, leak or timeout fails the run.
#   tools/fuzz.sh            30 seconds per target
#   FUZZ_SECONDS=300 tools/fuzz.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh"

dir="$root/build-fuzz"
seconds=${FUZZ_SECONDS:-30}
CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -DVOCALINO_FUZZ=ON -DVOCALINO_BENCH=OFF \
  -DVOCALINO_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" --target vocalino_fuzz -j "$(nproc)"

# Longest input per target, where 4096 bytes would stop short of what the
# reader must see: a picture's header and first rows, a clip's header and
# enough samples for the converter.
declare -A max_len=([PictureDecoderFuzz]=16384 [ClipDecoderFuzz]=16384)

export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for target in "$dir"/fuzz/*Fuzz; do
  name=$(basename "$target")
  corpus="$dir/corpus/$name"
  artifacts="$dir/artifacts/$name/"
  mkdir -p "$corpus" "$artifacts"
  # Seeds kept in the tree, read but never written.
  seeds=()
  [ -d "$root/fuzz/corpus/$name" ] && seeds=("$root/fuzz/corpus/$name")
  echo "== $name (${seconds}s)"
  # One allocation past 512 MB is a report at once (the largest picture
  # allowed needs 64 MB), not only once the process has grown past 2 GB.
  "$target" "$corpus" "${seeds[@]}" -max_total_time="$seconds" -runs=20000000 -timeout=10 \
    -rss_limit_mb=2048 -malloc_limit_mb=512 -max_len="${max_len[$name]:-4096}" \
    -artifact_prefix="$artifacts" -print_final_stats=1
done
echo "fuzz: no reports"
