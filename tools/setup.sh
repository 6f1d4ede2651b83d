#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Vocalino
# needs. Safe to run again: it only calls apt-get when something is missing.
#
# Not listed, because the rendered files are committed: regenerating the
# pictures (tools/pictures/render.py) needs librsvg2-bin and optipng, and
# redrawing the word outlines they use (tools/pictures/make_glyphs.py) needs
# python3-fonttools with fonts-dejavu-core and fonts-noto-cjk.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git python3
  clang libclang-rt-14-dev clang-format clang-tidy
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libfontconfig-dev libpng-dev libjpeg-dev zlib1g-dev
  fonts-dejavu-core fonts-dejavu-extra fonts-open-sans fonts-noto-cjk
  libpugixml-dev libcli11-dev libdeflate-dev
  rapidjson-dev libsqlite3-dev libssl-dev libgmp-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  openjdk-17-jdk-headless
  locales
  xvfb xauth xdotool xclip imagemagick appstream desktop-file-utils
  sox pocketsphinx pocketsphinx-en-us aubio-tools
  festival festvox-us-slt-hts flite espeak-ng
  # The web edition (tools/web.sh): the compiler, the browser its tests
  # drive, the font subsetter and what fetches and unpacks Debian's sources.
  emscripten chromium python3-fonttools python3-brotli dpkg-dev fontconfig
)
# Node and npm for the browser tests, unless a node is there already.
if ! command -v node >/dev/null; then packages+=(nodejs); fi
if ! command -v npm >/dev/null; then packages+=(npm); fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

# The downloaded archives are dropped at once: they are as large as the
# build trees CI needs the disk for.
cmd="apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${missing[*]} && apt-get clean"
if [ "$(id -u)" -ne 0 ]; then
  echo "Vocalino needs these Debian packages: ${missing[*]}" >&2
  echo "Run as root:  sudo sh -c '$cmd'" >&2
  exit 1
fi
sh -c "$cmd"
