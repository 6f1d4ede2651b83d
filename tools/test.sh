#!/usr/bin/env bash
# Sets up a fresh machine, builds and runs every test.
#   tools/test.sh              the normal build in build/
#   tools/test.sh --sanitize   AddressSanitizer + UndefinedBehaviorSanitizer in build-asan/
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh"

if [ "${1:-}" = "--sanitize" ]; then
  dir="$root/build-asan"
  "$root/tools/build.sh" "$dir" -DVOCALINO_SANITIZE=ON -DVOCALINO_WERROR=ON -DVOCALINO_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
  export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  # A JVM's own signal handling and allocations are outside our code.
  export LSAN_OPTIONS=suppressions="$root/tools/lsan.supp":print_suppressions=0
else
  dir="$root/build"
  "$root/tools/build.sh" "$dir" -DVOCALINO_WERROR=ON
fi
cd "$dir"
ctest --output-on-failure -j "$(nproc)"
