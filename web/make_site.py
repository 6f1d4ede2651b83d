"""Finishes the site folder: the web app manifest, the service worker with
the list of every file and a version made from their contents (so a new
build replaces the old cache), and a gzip copy of each compressible file for
the server.

usage: make_site.py SITE_DIR VERSION
"""
import gzip
import hashlib
import json
import os
import sys

site, version = sys.argv[1], sys.argv[2]

manifest = {
    "name": "Vocalino talking calculator",
    "short_name": "Vocalino",
    "description": "A talking pocket calculator: every key and every result spoken "
                   "in Chinese or English.",
    "start_url": "./",
    "scope": "./",
    "display": "standalone",
    "orientation": "portrait",
    "background_color": "#2b0d44",
    "theme_color": "#5b1f8a",
    "icons": [
        {"src": "icons/icon-192.png", "sizes": "192x192", "type": "image/png", "purpose": "any"},
        {"src": "icons/icon-512.png", "sizes": "512x512", "type": "image/png", "purpose": "any"},
    ],
}
with open(os.path.join(site, "manifest.webmanifest"), "w", encoding="utf-8") as f:
    json.dump(manifest, f, indent=2)
    f.write("\n")

files = []
for folder, _, names in os.walk(site):
    for name in names:
        if name.endswith(".gz") or name == "sw.js":
            continue
        files.append(os.path.relpath(os.path.join(folder, name), site).replace(os.sep, "/"))
files.sort()
digest = hashlib.sha256()
for name in files:
    digest.update(name.encode())
    with open(os.path.join(site, name), "rb") as f:
        digest.update(f.read())
cache = "vocalino-%s-%s" % (version, digest.hexdigest()[:12])

with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "sw.js"), encoding="utf-8") as f:
    worker = f.read()
worker = worker.replace("__CACHE__", json.dumps(cache)).replace(
    "__FILES__", json.dumps(["./"] + files, indent=2))
with open(os.path.join(site, "sw.js"), "w", encoding="utf-8") as f:
    f.write(worker)

# Pictures and fonts are compressed already; everything else goes smaller.
for name in files + ["sw.js"]:
    if name.endswith((".png", ".woff2")):
        continue
    path = os.path.join(site, name)
    with open(path, "rb") as f:
        data = f.read()
    with open(path + ".gz", "wb") as f:
        f.write(gzip.compress(data, compresslevel=9, mtime=0))
print("web: cache %s, %d files" % (cache, len(files)), file=sys.stderr)
