#!/usr/bin/env bash
# Sets up a fresh machine, builds and runs every test.
#   tools/test.sh              the normal build in build/
#   tools/test.sh --sanitize   AddressSanitizer + UndefinedBehaviorSanitizer in build-asan/
#   tools/test.sh --tsan       ThreadSanitizer in build-tsan/, the tests that use threads
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh"

labels=()
if [ "${1:-}" = "--sanitize" ]; then
  dir="$root/build-asan"
  "$root/tools/build.sh" "$dir" -DVOCALINO_SANITIZE=ON -DVOCALINO_WERROR=ON -DVOCALINO_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
  export ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  # A JVM's own signal handling and allocations are outside our code.
  export LSAN_OPTIONS=suppressions="$root/tools/lsan.supp":print_suppressions=0
elif [ "${1:-}" = "--tsan" ]; then
  dir="$root/build-tsan"
  cmake -S "$root" -B "$dir" -DVOCALINO_TSAN=ON -DVOCALINO_WERROR=ON -DVOCALINO_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=Debug >/dev/null
  cmake --build "$dir" --target vocalino_thread_tests -j "$(nproc)"
  # Races inside the Java VM's own code are not ours (see the file).
  export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$root/tools/tsan.supp"
  labels=(-L threads)
else
  dir="$root/build"
  "$root/tools/build.sh" "$dir" -DVOCALINO_WERROR=ON
fi
cd "$dir"
ctest --output-on-failure -j "$(nproc)" "${labels[@]}"
# The web edition, built and tested in headless Chromium against this
# build's `vocalino screenshot`.
if [ "${1:-}" = "" ]; then
  VOCALINO_BIN="$dir/vocalino" "$root/tools/web.sh" test
fi
