#!/usr/bin/env python3
"""Draws the pictures of the Windows installer from the program's own art.

  mkinstaller_art.py <source-root> <gen-dir>

Writes <gen-dir>/installer/side.bmp, 164 x 314 (the picture beside the Welcome and Finish
pages, and the uninstaller's): the goodbye scene's sun, kiwi and snail without its words, and
the intro picture above them. Needs <gen-dir>/bitmaps/IntroScr.bmp from mkart.py.
"""
import io
import os
import re
import subprocess
import sys

from PIL import Image

SIDE_W, SIDE_H = 164, 314
# The part of the 800 x 600 goodbye scene shown, as wide as the side picture's shape allows.
SCENE_X, SCENE_W = 243, 313
LOGO_W, LOGO_TOP = 152, 8


def scene_svg(src):
    with open(os.path.join(src, "resources", "art", "ending.svg"), encoding="utf-8") as f:
        svg = f.read()
    # The words are for the end of a game, not for an installer.
    svg = re.sub(r"<text[^>]*>Bye-bye!</text>", "", svg)
    return svg.replace('viewBox="0 0 800 600"', f'viewBox="{SCENE_X} 0 {SCENE_W} 600"', 1) \
              .replace('width="800" height="600"', f'width="{SIDE_W}" height="{SIDE_H}"', 1)


def render(svg):
    out = subprocess.run(["rsvg-convert", "-w", str(SIDE_W), "-h", str(SIDE_H), "-f", "png"],
                         input=svg.encode("utf-8"), capture_output=True, check=False)
    if out.returncode != 0:
        raise SystemExit("rsvg-convert failed: " + out.stderr.decode("utf-8", "replace"))
    return Image.open(io.BytesIO(out.stdout)).convert("RGB")


def main(argv):
    if len(argv) != 3:
        raise SystemExit(__doc__)
    src, gen = argv[1], argv[2]
    side = render(scene_svg(src))
    if side.size != (SIDE_W, SIDE_H):
        raise SystemExit(f"rendered {side.size}, wanted {(SIDE_W, SIDE_H)}")
    logo = Image.open(os.path.join(gen, "bitmaps", "IntroScr.bmp")).convert("RGB")
    logo = logo.resize((LOGO_W, round(logo.height * LOGO_W / logo.width)), Image.LANCZOS)
    side.paste(logo, ((SIDE_W - LOGO_W) // 2, LOGO_TOP))
    os.makedirs(os.path.join(gen, "installer"), exist_ok=True)
    side.save(os.path.join(gen, "installer", "side.bmp"), "BMP")  # 24 bits, as NSIS reads it


if __name__ == "__main__":
    main(sys.argv)
