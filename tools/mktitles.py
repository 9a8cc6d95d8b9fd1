#!/usr/bin/env python3
"""Builds the "Titles" bitmap: one strip per animal name, stacked top to bottom.

    python3 tools/mktitles.py <source-root> <gen-dir> [--preview out.png]

Reads resources/titles/names.txt (the names in strip order) and resources/titles/font5x7.txt
(pixel capitals) and writes <gen-dir>/bitmaps/Titles.bmp: STRIP_W x STRIP_H * 51 pixels,
8 bits per pixel, each name in black capitals centred on a light brown ground. A pixel font
drawn for this size stays crisp at 1:1, where a scaled outline font would blur. The stamp
<gen-dir>/mktitles.stamp is written last. --preview also writes the bitmap magnified.

It also writes <gen-dir>/include/titles.h, a TITLE_<NAME> for the strip of each name
("BUY ME" is TITLE_BUY_ME), by which the program's page list picks its titles.
"""
import os
import sys

from PIL import Image

from lib.assetgen import take_option, write_file, write_stamp

STRIP_W, STRIP_H = 140, 10
STRIPS = 51
LETTER_GAP = 1
GROUND = (232, 196, 146)  # light brown, matching the wooden nameplate around the strip
INK = (0, 0, 0)


class TitleError(Exception):
    pass


def read_names(path):
    names = [line.strip() for line in open(path, encoding="utf-8")
             if line.strip() and not line.startswith("#")]
    if len(names) != STRIPS:
        raise TitleError(f"{path}: {len(names)} names, not {STRIPS}")
    return names


def read_font(path):
    """Returns {character: list of rows of booleans}."""
    font, name, rows = {}, None, []

    def finish():
        if name is not None:
            if not rows or any(len(r) != len(rows[0]) for r in rows):
                raise TitleError(f"{path}: glyph {name!r} has ragged rows")
            font[" " if name == "space" else name] = [[c == "#" for c in r] for r in rows]

    for line in open(path, encoding="utf-8"):
        line = line.rstrip("\n")
        if line.startswith("#") and not set(line) <= set("#."):
            continue  # a comment
        if line.startswith(": "):
            finish()
            name, rows = line[2:], []
        elif line:
            if set(line) - set("#."):
                raise TitleError(f"{path}: bad glyph row {line!r}")
            rows.append(line)
    finish()
    heights = {len(g) for g in font.values()}
    if len(heights) != 1:
        raise TitleError(f"{path}: glyphs of different heights {sorted(heights)}")
    return font


def draw_strip(image, top, text, font):
    glyphs = []
    for c in text:
        if c not in font:
            raise TitleError(f"no glyph for {c!r} in {text!r}")
        glyphs.append(font[c])
    width = sum(len(g[0]) for g in glyphs) + LETTER_GAP * (len(glyphs) - 1)
    height = len(glyphs[0])
    if width > STRIP_W or height > STRIP_H:
        raise TitleError(f"{text!r} is {width} x {height}, wider or taller than a strip")
    x = (STRIP_W - width) // 2
    # Capitals have no descenders: the odd spare row goes below, which looks centred.
    y = top + (STRIP_H - height) // 2
    for g in glyphs:
        for gy, row in enumerate(g):
            for gx, ink in enumerate(row):
                if ink:
                    image.putpixel((x + gx, y + gy), 1)
        x += len(g[0]) + LETTER_GAP


def build(source_root):
    """The titles bitmap and the names of its strips."""
    titles_dir = os.path.join(source_root, "resources", "titles")
    names = read_names(os.path.join(titles_dir, "names.txt"))
    font = read_font(os.path.join(titles_dir, "font5x7.txt"))
    image = Image.new("P", (STRIP_W, STRIP_H * STRIPS), 0)
    # A full 256-entry colour table, the form every 8-bit bitmap reader takes.
    image.putpalette(list(GROUND) + list(INK) + list(GROUND) * 254)
    for i, name in enumerate(names):
        draw_strip(image, i * STRIP_H, name, font)
    return image, names


def strip_header(names):
    lines = ["// Written by tools/mktitles.py from resources/titles/names.txt: the strip of each",
             "// name in the \"Titles\" bitmap.", "#pragma once"]
    lines += [f"#define TITLE_{n.replace(' ', '_')} {i}" for i, n in enumerate(names)]
    return ("\n".join(lines) + "\n").encode()


def main(argv):
    args = argv[1:]
    preview = take_option(args, "--preview")
    source_root, gen_dir = args
    try:
        image, names = build(source_root)
    except (TitleError, OSError) as e:
        print(f"mktitles: {e}", file=sys.stderr)
        return 1
    out_dir = os.path.join(gen_dir, "bitmaps")
    os.makedirs(out_dir, exist_ok=True)
    image.save(os.path.join(out_dir, "Titles.bmp"))
    os.makedirs(os.path.join(gen_dir, "include"), exist_ok=True)
    write_file(os.path.join(gen_dir, "include", "titles.h"), strip_header(names))
    if preview:
        image.convert("RGB").resize((STRIP_W * 4, STRIP_H * STRIPS * 4), Image.NEAREST).save(preview)
    write_stamp(gen_dir, "mktitles")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
