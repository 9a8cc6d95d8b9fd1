#!/usr/bin/env python3
"""Writes the browser build's service worker: mkwebsw.py <sw.js template> <build-web dir>.

Every file the page needs (FILES below, those present) goes into the worker's list, and its
version is a hash of their contents, so that a new build replaces what browsers keep.
"""
import hashlib
import json
import os
import sys

FILES = ["index.html", "page.js", "tintabel3.js", "tintabel3.wasm", "tintabel3.worker.js",
         "tintabel3.data", "audio-worklet.js", "art.bmp", "manifest.json", "icon-192.png", "icon-512.png"]


def main(argv):
    if len(argv) != 3:
        raise SystemExit(__doc__)
    template, root = argv[1], argv[2]
    digest = hashlib.sha256()
    present = []
    for name in FILES:
        path = os.path.join(root, name)
        if not os.path.exists(path):
            continue
        present.append(name)
        with open(path, "rb") as f:
            digest.update(name.encode() + b"\0" + f.read())
    with open(template, encoding="utf-8") as f:
        text = f.read()
    text = text.replace("@VERSION@", digest.hexdigest()[:16])
    text = text.replace("@FILES@", json.dumps(["./"] + present))
    out = os.path.join(root, "sw.js")
    with open(out + ".part", "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(out + ".part", out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
