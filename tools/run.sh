#!/usr/bin/env bash
# Sets up a fresh machine, builds the program and starts it:
#   tools/run.sh              the talking calculator in a window
#   tools/run.sh term         the talking calculator in the terminal
#   tools/run.sh COMMAND ...  any other vocalino command
# Shows only the steps and the build's progress; the whole log goes to
# build/run.log.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir="$root/build"
log="$dir/run.log"
mkdir -p "$dir"
: >"$log"

step() { printf 'vocalino: %s\n' "$1"; }
fail() {
  printf 'vocalino: %s failed; the last lines of %s:\n' "$1" "$log" >&2
  tail -n 15 "$log" >&2
  exit 1
}

step "checking the packages it needs"
"$root/tools/setup.sh" >>"$log" 2>&1 || fail "the set-up"

step "configuring"
cmake -S "$root" -B "$dir" >>"$log" 2>&1 || fail "configuring"

# Only the program, the jar its Java side loads and the class-data archive
# its VM maps, not the tests.
targets=(vocalino)
for target in vocalino_jar vocalino_jsa; do
  if grep -q "^$target:" <(cmake --build "$dir" --target help 2>/dev/null | sed 's/^\.\.\. //; s/ .*//; s/$/:/'); then
    targets+=("$target")
  fi
done
step "building"
set +e
cmake --build "$dir" -j "$(nproc)" --target "${targets[@]}" 2>&1 | tee -a "$log" |
  { last=""; while IFS= read -r line; do
      if [[ $line =~ ^\[\ *([0-9]+)%\] ]] && [ "${BASH_REMATCH[1]}" != "$last" ]; then
        last=${BASH_REMATCH[1]}
        [ -t 1 ] && printf '\r  %3s%%' "$last" || printf '  %s%%\n' "$last"
      fi
    done; [ -t 1 ] && [ -n "$last" ] && printf '\n'; true; }
status=${PIPESTATUS[0]}
set -e
[ "$status" -eq 0 ] || fail "the build"

if [ $# -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "vocalino: no display to open a window on; try the terminal calculator: tools/run.sh term" >&2
  exit 1
fi
step "starting"
exec "$dir/vocalino" "$@"
