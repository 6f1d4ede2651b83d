#!/usr/bin/env bash
# Sets up a fresh machine, builds and starts the talking calculator.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh"
"$root/tools/build.sh" "$root/build"
exec "$root/build/vocalino" "$@"
