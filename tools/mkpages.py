#!/usr/bin/env python3
"""Builds the six colouring pages from their SVG art.

    python3 tools/mkpages.py <source-root> <gen-dir> [--preview DIR]

Each resources/pages/*.svg (660 x 460) is rendered with rsvg-convert, thresholded to
black line and white background, cleaned of specks too small for a child to hit, checked,
and written as a 1-bit "TB" line-art page file into <gen-dir>/pages/. The stamp
<gen-dir>/mkpages.stamp is written last.

Checks, which fail the build loudly:
  - every region (4-connected white area) holds a MIN_SQUARE x MIN_SQUARE square of its
    own pixels; smaller ones are specks and become line, but only tiny ones may;
  - the page has MIN_REGIONS..MAX_REGIONS regions, and exactly the number its SVG
    declares in data-regions: a gap in a line joins two regions and changes the count.

--preview writes NAME.png (the line art) and NAME-regions.png (each region in its own
random colour) into DIR, for looking at the pages.
"""
import os
import random
import re
import subprocess
import sys
import tempfile

import numpy as np
from PIL import Image

from lib import program_tables
from lib.assetgen import take_option, write_stamp

WIDTH, HEIGHT = 660, 460
THRESHOLD = 128       # grey level below which a rendered pixel is line
MIN_SQUARE = 12       # a child's click target must fit wholly inside every region
MAX_SPECK_AREA = 200  # larger regions that fail MIN_SQUARE mean the art needs mending
MIN_REGIONS, MAX_REGIONS = 20, 60

# Art file, page file, in the order of the program's PageFiles: NAME.TB3 is drawn from
# resources/pages/name.svg.
PAGES = [(f.rsplit(".", 1)[0].lower() + ".svg", f) for f in program_tables.page_files()]


class ArtError(Exception):
    pass


def render(svg_path):
    """Returns the page as a boolean array, True where there is line."""
    with tempfile.TemporaryDirectory() as tmp:
        png = os.path.join(tmp, "page.png")
        subprocess.run(["rsvg-convert", "-w", str(WIDTH), "-h", str(HEIGHT), "-b", "white",
                        "-f", "png", "-o", png, svg_path], check=True)
        grey = np.asarray(Image.open(png).convert("L"))
    if grey.shape != (HEIGHT, WIDTH):
        raise ArtError(f"rendered {grey.shape[1]} x {grey.shape[0]}, not {WIDTH} x {HEIGHT}")
    return grey < THRESHOLD


def label_regions(line):
    """4-connected labelling of the background. Returns (labels, count); labels are
    1..count, 0 on line pixels."""
    parent = []

    def find(a):
        while parent[a] != a:
            parent[a] = parent[parent[a]]
            a = parent[a]
        return a

    runs = []  # (row, start, end, provisional label)
    previous = []
    for y in range(line.shape[0]):
        row = ~line[y]
        edges = np.flatnonzero(np.diff(np.concatenate(([0], row.astype(np.int8), [0]))))
        current = []
        j = 0
        for start, end in zip(edges[0::2], edges[1::2]):
            label = None
            # Runs of the row above that share a column with this one are 4-neighbours.
            while j < len(previous) and previous[j][1] <= start:
                j += 1
            k = j
            while k < len(previous) and previous[k][0] < end:
                other = find(previous[k][2])
                if label is None:
                    label = other
                elif other != label:
                    parent[max(other, label)] = min(other, label)
                    label = min(other, label)
                k += 1
            if label is None:
                label = len(parent)
                parent.append(label)
            current.append((start, end, label))
            runs.append((y, start, end, label))
        previous = current
    roots = {}
    labels = np.zeros(line.shape, dtype=np.int32)
    for y, start, end, label in runs:
        root = find(label)
        labels[y, start:end] = roots.setdefault(root, len(roots) + 1)
    return labels, len(roots)


def holds_square(mask, size):
    """True if the boolean mask has a size x size square of True pixels."""
    if mask.shape[0] < size or mask.shape[1] < size:
        return False
    s = np.pad(mask.astype(np.int32), ((1, 0), (1, 0))).cumsum(0).cumsum(1)
    window = s[size:, size:] - s[:-size, size:] - s[size:, :-size] + s[:-size, :-size]
    return bool((window == size * size).any())


def region_boxes(labels, count):
    """Bounding box (y0, y1, x0, x1) and area of every region."""
    ys, xs = np.nonzero(labels)
    ids = labels[ys, xs]
    area = np.bincount(ids, minlength=count + 1)
    y0 = np.full(count + 1, HEIGHT); y1 = np.zeros(count + 1, dtype=int)
    x0 = np.full(count + 1, WIDTH); x1 = np.zeros(count + 1, dtype=int)
    np.minimum.at(y0, ids, ys); np.maximum.at(y1, ids, ys + 1)
    np.minimum.at(x0, ids, xs); np.maximum.at(x1, ids, xs + 1)
    return [(y0[i], y1[i], x0[i], x1[i], area[i]) for i in range(count + 1)]


def clean(line):
    """Turns specks into line. Returns (line, labels, count, problems): problems name the
    regions that are too small for a child to hit but too big to be specks."""
    labels, count = label_regions(line)
    boxes = region_boxes(labels, count)
    specks, problems = 0, []
    for i in range(1, count + 1):
        y0, y1, x0, x1, area = boxes[i]
        if holds_square(labels[y0:y1, x0:x1] == i, MIN_SQUARE):
            continue
        if area > MAX_SPECK_AREA:
            problems.append(f"region of {area} px at x {x0}..{x1 - 1}, y {y0}..{y1 - 1} "
                            f"has no {MIN_SQUARE} x {MIN_SQUARE} square")
        line[y0:y1, x0:x1] |= labels[y0:y1, x0:x1] == i
        specks += 1
    if specks:
        labels, count = label_regions(line)
    return line, labels, count, problems


def check(name, count, declared, problems):
    if problems:
        raise ArtError(f"{name}: regions too small for a child to hit:\n  " + "\n  ".join(problems))
    if not MIN_REGIONS <= count <= MAX_REGIONS:
        raise ArtError(f"{name}: {count} regions, not {MIN_REGIONS}..{MAX_REGIONS}")
    if declared is None:
        raise ArtError(f'{name}: the svg element lacks data-regions="{count}"')
    if count != declared:
        raise ArtError(f"{name}: {count} regions but the art declares {declared}: "
                       f"a line has a gap, or the art changed and data-regions must follow")


def line_art_file(line):
    """A 1-bit "TB" page file: set bits are background, rows bottom-up, MSB leftmost."""
    row_bytes = (WIDTH + 31) // 32 * 4
    bits = np.zeros((HEIGHT, row_bytes * 8), dtype=bool)
    bits[:, :WIDTH] = ~line
    pixels = np.packbits(bits[::-1], axis=1).tobytes()
    off_bits = 14 + 40 + 8
    header = b"TB" + (off_bits + len(pixels)).to_bytes(4, "little") + bytes(4)
    header += off_bits.to_bytes(4, "little")
    info = b"".join(v.to_bytes(n, "little", signed=True) for v, n in [
        (40, 4), (WIDTH, 4), (HEIGHT, 4), (1, 2), (1, 2), (0, 4), (len(pixels), 4),
        (2835, 4), (2835, 4), (2, 4), (2, 4)])
    colours = bytes([0, 0, 0, 0, 255, 255, 255, 0])
    return header + info + colours + pixels


def write_previews(directory, stem, line, labels, count):
    os.makedirs(directory, exist_ok=True)
    grey = np.where(line, 0, 255).astype(np.uint8)
    Image.fromarray(grey).save(os.path.join(directory, stem + ".png"))
    rng = random.Random(stem)
    palette = np.array([(0, 0, 0)] + [tuple(rng.randrange(60, 256) for _ in range(3))
                                      for _ in range(count)], dtype=np.uint8)
    Image.fromarray(palette[labels]).save(os.path.join(directory, stem + "-regions.png"))


def main(argv):
    args = argv[1:]
    preview = take_option(args, "--preview")
    source_root, gen_dir = args
    art_dir = os.path.join(source_root, "resources", "pages")
    out_dir = os.path.join(gen_dir, "pages")
    os.makedirs(out_dir, exist_ok=True)
    failed = False
    for svg, page in PAGES:
        path = os.path.join(art_dir, svg)
        try:
            text = open(path, encoding="utf-8").read()
            m = re.search(r'data-regions="(\d+)"', text)
            line, labels, count, problems = clean(render(path))
            if preview:
                write_previews(preview, os.path.splitext(svg)[0], line, labels, count)
                print(f"mkpages: {page}: {count} regions")
            check(svg, count, int(m.group(1)) if m else None, problems)
        except (ArtError, OSError, subprocess.CalledProcessError) as e:
            print(f"mkpages: {e}", file=sys.stderr)
            failed = True
            continue
        with open(os.path.join(out_dir, page), "wb") as f:
            f.write(line_art_file(line))
    if failed:
        return 1
    write_stamp(gen_dir, "mkpages")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
