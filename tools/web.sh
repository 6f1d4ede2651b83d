#!/usr/bin/env bash
# The web edition.
#   tools/web.sh               builds the site into build-web/site/
#   tools/web.sh serve [PORT]  serves it on 127.0.0.1 (default port 8080), compressed
#   tools/web.sh test          builds it and runs the browser tests in headless Chromium
# The outside libraries are built once from Debian's source packages (fetched
# with apt-get source against a private list in build-web/deps/, the system's
# apt configuration untouched) and kept there between builds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/build-web"
site="$out/site"
deps="$out/deps"
prefix="$deps/prefix"
jobs=8
# Emscripten's own JavaScript modules; `node` may not be Debian's.
export NODE_PATH=/usr/share/nodejs

say() { echo "web: $*" >&2; }

case "${1:-build}" in
  serve)
    [ -f "$site/index.html" ] || { say "no site in $site yet; run tools/web.sh first"; exit 1; }
    exec node "$root/web/serve.mjs" "$site" "${2:-8080}"
    ;;
  test)
    "$0" build
    cd "$root/web"
    [ -d node_modules/puppeteer-core ] || npm ci --no-audit --no-fund >&2
    # One file at a time (each starts its own browser), on any node from 18.
    status=0
    for f in "$root"/web/tests/*.test.mjs; do
      node --test "$f" || status=1
    done
    exit $status
    ;;
  build) ;;
  *)
    echo "usage: tools/web.sh [build | serve [PORT] | test]" >&2
    exit 2
    ;;
esac

for tool in emcc emcmake node /usr/bin/python3 fc-match; do
  command -v "$tool" >/dev/null || { say "$tool is missing; run tools/setup.sh"; exit 1; }
done

# --- the outside libraries, from Debian's source packages -------------------
# Unpacks the source package into $deps/src/NAME once, patches applied.
fetch_source() {
  "$root/tools/debian-source.sh" "$deps" "$1" >/dev/null
}

build_pugixml() {
  [ -f "$prefix/lib/libpugixml.a" ] && return 0
  fetch_source pugixml
  say "building pugixml"
  mkdir -p "$prefix/lib" "$prefix/include" "$deps/build/pugixml"
  local src="$deps/src/pugixml/src"
  em++ -O2 -std=c++17 -c "$src/pugixml.cpp" -o "$deps/build/pugixml/pugixml.o"
  emar rcs "$prefix/lib/libpugixml.a" "$deps/build/pugixml/pugixml.o"
  cp "$src/pugixml.hpp" "$src/pugiconfig.hpp" "$prefix/include/"
}

build_gmp() {
  [ -f "$prefix/lib/libgmpxx.a" ] && return 0
  fetch_source gmp
  say "building GMP (once, about two minutes)"
  local src="$deps/src/gmp"
  # Debian's package drops the manual and regenerates the build files; a
  # do-nothing doc/Makefile.in stands in for the part it drops.
  mkdir -p "$src/doc"
  [ -f "$src/doc/Makefile.in" ] ||
    printf 'all install install-data install-exec uninstall check clean distclean mostlyclean maintainer-clean:\n' \
      >"$src/doc/Makefile.in"
  mkdir -p "$deps/build/gmp"
  (
    cd "$deps/build/gmp"
    emconfigure "$src/configure" --host=none --disable-assembly --enable-cxx --disable-shared \
      --enable-static --prefix="$prefix" CFLAGS=-O2 CXXFLAGS=-O2 >configure.log 2>&1 ||
      { tail -n 20 configure.log >&2; exit 1; }
    emmake make -j "$jobs" >make.log 2>&1 || { tail -n 20 make.log >&2; exit 1; }
    emmake make install >install.log 2>&1 || { tail -n 20 install.log >&2; exit 1; }
  )
}

# Debian's header-only libraries, seen through the prefix so that no other
# host header reaches the compiler.
headers() {
  mkdir -p "$prefix/include"
  for h in rapidjson stb; do
    [ -d "/usr/include/$h" ] || { say "/usr/include/$h is missing; run tools/setup.sh"; exit 1; }
    ln -sfn "/usr/include/$h" "$prefix/include/$h"
  done
}

build_pugixml
build_gmp
headers

# --- the program ------------------------------------------------------------
jni_include=""
for d in /usr/lib/jvm/java-17-openjdk-amd64/include /usr/lib/jvm/default-java/include; do
  [ -f "$d/jni.h" ] && { jni_include=$d; break; }
done
say "building the program"
emcmake cmake -S "$root/web" -B "$out/cmake" -DCMAKE_BUILD_TYPE=Release -DVOCALINO_WERROR=ON \
  -DVOCALINO_WEB_DEPS="$prefix" -DVOCALINO_JNI_INCLUDE="$jni_include" >"$out/cmake.log" 2>&1 ||
  { tail -n 30 "$out/cmake.log" >&2; exit 1; }
cmake --build "$out/cmake" -j "$jobs" >&2

# --- the site ---------------------------------------------------------------
say "assembling the site"
rm -rf "$site.new"
mkdir -p "$site.new/fonts" "$site.new/icons"
cp "$out/cmake/vocalino.js" "$out/cmake/vocalino.wasm" "$out/cmake/vocalino.data" "$site.new/"
cp "$root/web/page/"* "$site.new/"
cp "$root/web/icons/"*.png "$site.new/icons/"
/usr/bin/python3 "$root/web/make_fonts.py" "$root" "$out/fonts" >&2
cp "$out/fonts/"*.woff2 "$out/fonts/fonts.css" "$site.new/fonts/"
/usr/bin/python3 "$root/web/make_site.py" "$site.new" "$(sed -n 's/^project(vocalino VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"
rm -rf "$site"
mv "$site.new" "$site"
say "site ready in $site ($(du -sh "$site" | cut -f1)); tools/web.sh serve runs it"
