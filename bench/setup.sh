#!/usr/bin/env bash
# Installs what bench/figures.py measures against and with: the peers of the
# table (espeak-ng, rsvg-convert, galculator) and the X pieces that time a
# window from its map and damage events. Not part of tools/setup.sh: the
# tests need none of it. Safe to run again.
set -euo pipefail
packages=(espeak-ng librsvg2-bin galculator xvfb libx11-dev libxdamage-dev gcc)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
cmd="apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sh -c "$cmd"
else
  sudo sh -c "$cmd"
fi
