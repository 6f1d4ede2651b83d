#!/usr/bin/env bash
# Unpacks a Debian source package, its patches applied, for a build that
# needs a library built another way than the system's:
#   tools/debian-source.sh DEPS NAME [VERSION]
# The package is fetched with apt-get source against a private list in
# DEPS/apt (bookworm's, from the mirror the machine already uses), so the
# system's apt configuration is never touched and no root is needed. It is
# unpacked into DEPS/src/NAME once (DEPS/src/NAME-VERSION when a version is
# asked for) and that folder is printed.
set -euo pipefail
deps=$1
name=$2
version=${3:-}
dest="$deps/src/$name${version:+-$version}"

say() { echo "debian-source: $*" >&2; }

if [ -d "$dest" ]; then
  echo "$dest"
  exit 0
fi
for tool in apt-get dpkg-source; do
  command -v "$tool" >/dev/null || { say "$tool is missing; run tools/setup.sh"; exit 1; }
done

# The mirror the machine already uses, for bookworm.
mirror() {
  local uri=""
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    uri=$(awk '$1 == "deb" && $3 ~ /^bookworm$/ { for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) { print $i; exit } }' "$f")
    [ -n "$uri" ] && break
  done
  if [ -z "$uri" ]; then
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] || continue
      uri=$(awk 'BEGIN { RS = ""; FS = "\n" }
        /Suites:[^\n]*bookworm([ \n]|$)/ { for (i = 1; i <= NF; i++) if ($i ~ /^URIs:/) { split($i, a, " "); print a[2]; exit } }' "$f")
      [ -n "$uri" ] && break
    done
  fi
  [ -n "$uri" ] || { say "no bookworm mirror in /etc/apt; cannot fetch sources"; exit 1; }
  echo "$uri"
}

apt_private() {
  apt-get -o Dir::Etc::SourceList="$deps/apt/sources.list" -o Dir::Etc::SourceParts=/nonexistent \
    -o Dir::State::Lists="$deps/apt/lists" -o Dir::Cache="$deps/apt/cache" \
    -o Debug::NoLocking=1 -o APT::Sandbox::User=root "$@"
}

mkdir -p "$deps/apt/lists/partial" "$deps/apt/cache/archives/partial"
if [ ! -f "$deps/apt/sources.list" ]; then
  # A version the system has installed may have come with an update.
  m=$(mirror)
  {
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $m bookworm main"
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $m bookworm-updates main"
  } >"$deps/apt/sources.list"
fi
if [ -z "$(ls "$deps/apt/lists" | grep -i sources || true)" ]; then
  say "reading the source package lists"
  apt_private update -qq >&2
fi
say "fetching the source of $name${version:+ $version}"
dl="$deps/src/dl-$name"
rm -rf "$dl"
mkdir -p "$dl"
(cd "$dl" && apt_private source --download-only -qq "$name${version:+=$version}" >&2)
dsc=$(ls "$dl/${name}"_*.dsc | head -n 1)
dpkg-source --no-check -x "$dsc" "$dest" >/dev/null
# dpkg-source leaves a link to the upstream tarball beside what it unpacks.
rm -rf "$dl" "$deps/src/${name}_"*.orig.tar.*
echo "$dest"
