#!/usr/bin/env python3
"""Writes what the page reads first, flumerush-files.json (the resource pack's
index and the sizes the two big downloads must have), and the site's service
worker: the template with the list of files it keeps for offline play and the
site's version (a digest of those files), so that every new build installs
afresh and drops the old copy.

    stamp-service-worker.py TEMPLATE SITE_DIR   -> SITE_DIR/flumerush-files.json, flumerush-sw.js
"""
import hashlib
import json
import os
import subprocess
import sys

# What a visit needs, all of it, so that the next one works without a network:
# every file of the site's top folder (the page's own scripts included, whatever
# their number) and the level pack; not the gzipped copies, the pack's bare index
# (flumerush-files.json holds it) or the worker itself.
KEPT_TYPES = (".html", ".js", ".css", ".png", ".webmanifest", ".json", ".wasm", ".data")
LEFT_OUT = {"flumerush-sw.js", "flumerush.data.json"}


def kept_files(site):
    names = sorted(n for n in os.listdir(site) if os.path.isfile(os.path.join(site, n)) and n.endswith(KEPT_TYPES)
                   and n not in LEFT_OUT)
    return ["./"] + names + ["levels/levels.json"]


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    template, site = sys.argv[1:]
    with open(os.path.join(site, "flumerush.data.json"), encoding="utf-8") as f:
        index = json.load(f)
    files = {"wasm": os.path.getsize(os.path.join(site, "flumerush.wasm")), "data": index}
    write_if_changed(os.path.join(site, "flumerush-files.json"), json.dumps(files, separators=(",", ":")))
    kept = kept_files(site)
    digest = hashlib.sha256()
    for name in kept[1:]:
        path = os.path.join(site, name)
        if not os.path.isfile(path):
            sys.exit(f"stamp-service-worker: {path} is missing")
        with open(path, "rb") as f:
            digest.update(name.encode() + b"\0" + f.read())
    with open(template, encoding="utf-8") as f:
        text = f.read()
    text = text.replace("'@VERSION@'", json.dumps(digest.hexdigest()[:16])).replace("'@FILES@'", json.dumps(kept))
    write_if_changed(os.path.join(site, "flumerush-sw.js"), text)


def write_if_changed(path, text):
    old = open(path, encoding="utf-8").read() if os.path.isfile(path) else None
    if old != text:
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        if path.endswith(".json"):
            subprocess.run(["gzip", "-9", "-k", "-f", "-n", path], check=True)


if __name__ == "__main__":
    main()
