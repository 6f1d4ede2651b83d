#!/usr/bin/env bash
# The style checks CI runs: every source formatted as .clang-format says, and
# clean under the checks of .clang-tidy (on the compile database of build/,
# which tools/test.sh leaves behind; made here when it is missing).
#   tools/lint.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh"
cd "$root"

folders=(engine Classes KpCCHelper KpCCUtility KpUtility desktop tests bench fuzz)
echo "== clang-format"
find "${folders[@]}" -name '*.cpp' -o -name '*.h' | sort | xargs clang-format --dry-run --Werror

dir="$root/build"
if [ ! -f "$dir/compile_commands.json" ]; then
  "$root/tools/build.sh" "$dir" -DVOCALINO_WERROR=ON
fi
echo "== clang-tidy"
pattern="$root/($(IFS='|'; echo "${folders[*]}"))/"
run-clang-tidy -quiet -j "$(nproc)" -p "$dir" "$pattern" >"$dir/clang-tidy.log" 2>&1 || {
  grep -E "warning:|error:" "$dir/clang-tidy.log" | sort -u
  echo "lint: clang-tidy found the above (full log: $dir/clang-tidy.log)" >&2
  exit 1
}
echo "lint: clean"
