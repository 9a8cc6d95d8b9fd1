#!/usr/bin/env python3
"""Draws the colour picker's button bitmaps.

  mkswatches.py <source-root> <gen-dir> [--sheet out.png]

Writes <gen-dir>/bitmaps/swatch/91.bmp .. 98.bmp (the eight colour family badges) and
101.bmp .. 324.bmp (one swatch per paint colour, resource 100 + colour index), then
<gen-dir>/mkswatches.stamp. Every bitmap is 46 x 90, 8 bits per pixel: the top 45 rows are the
button's normal look, the lower 45 rows its selected look; only the left 45 columns are shown.

The paint colours are read from the program's own table in src/page/colours.cpp, so a swatch
always shows exactly the colour the fill paints. With --sheet the tool also writes a contact
sheet of all 232 bitmaps (both looks, twice the size) for looking at.
"""
import functools
import math
import os
import re
import struct
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

from lib import program_tables
from lib.assetgen import write_file, write_stamp

FAMILIES = 8
SHADES = 28
BUTTON = 45  # the shown square
WIDTH = 46  # the bitmap's width; the last column is never shown
SS = 8  # supersampling factor: shapes are drawn 8 x larger and box-filtered down
FAMILY_FIRST = 91
SHADE_FIRST = 101

# The tile every button sits on: warm, light and neutral enough for any cheerful frame.
TILE_TOP = (255, 249, 234)
TILE_BOTTOM = (244, 228, 198)
TILE_RIM = (222, 196, 156)
TILE_EDGE = (168, 124, 82)
WELL_TOP = (222, 194, 150)  # a pressed-in well: darker, lit from below
WELL_BOTTOM = (240, 222, 188)
RING = (255, 255, 255)
RING_EDGE = (196, 178, 152)

# The colour of each family's ball, as the family is described to the child: pink,
# brown-grey, magenta, blue, green, yellow (families 0 and 1 get a many-coloured ball).
BALL_SHADE = {2: 14, 3: 10, 4: 10, 5: 7, 6: 9, 7: 12}


# ---- the paint colours -------------------------------------------------------------------

def read_paint_colours():
    """The 226 entries of the program's PaintColours."""
    triples = re.findall(r"\{\s*(\d+)\s*,\s*(\d+)\s*,\s*(\d+)\s*\}",
                         program_tables.initializer("src/page/colours.cpp", "PaintColours"))
    colours = [tuple(int(v) for v in t) for t in triples]
    if len(colours) != 226 or any(c > 255 for rgb in colours for c in rgb):
        raise SystemExit(f"src/page/colours.cpp: PaintColours has {len(colours)} entries, expected 226")
    return colours


def family_colours(colours, family):
    return colours[family * SHADES + 1:family * SHADES + 1 + SHADES]


# ---- drawing helpers (all coordinates in button pixels; the canvas is SS times larger) -----

def canvas():
    return Image.new("RGBA", (BUTTON * SS, BUTTON * SS), (0, 0, 0, 0))


def box(cx, cy, r):
    return [(cx - r) * SS, (cy - r) * SS, (cx + r) * SS, (cy + r) * SS]


def disc(img, cx, cy, r, fill):
    ImageDraw.Draw(img).ellipse(box(cx, cy, r), fill=fill)


def shade(rgb, k):
    """rgb darkened (k < 1) or lightened towards white (k > 1)."""
    if k <= 1:
        return tuple(int(round(c * k)) for c in rgb)
    t = k - 1
    return tuple(int(round(c + (255 - c) * t)) for c in rgb)


def luminance(rgb):
    r, g, b = rgb
    return 0.299 * r + 0.587 * g + 0.114 * b


def outline_of(rgb):
    """A line colour that sets a disc of rgb off from the light tile and the white ring."""
    if luminance(rgb) > 200:
        return shade(rgb, 0.72)
    return shade(rgb, 0.62)


def soft_shadow(shape_mask, dx, dy, blur, alpha):
    """A blurred, offset shadow of a mask (L image at canvas size)."""
    shadow = Image.new("L", shape_mask.size, 0)
    shadow.paste(shape_mask, (int(dx * SS), int(dy * SS)))
    shadow = shadow.filter(ImageFilter.GaussianBlur(blur * SS))
    layer = Image.new("RGBA", shape_mask.size, (70, 44, 20, 0))
    layer.putalpha(shadow.point(lambda v: int(v * alpha)))
    return layer


def vertical_gradient(size, top, bottom):
    h = size[1]
    t = np.linspace(0.0, 1.0, h)[:, None, None]
    rgb = np.array(top, float) * (1 - t) + np.array(bottom, float) * t
    arr = np.repeat(rgb, size[0], axis=1)
    alpha = np.full((h, size[0], 1), 255.0)
    return Image.fromarray(np.concatenate([arr, alpha], axis=2).round().astype(np.uint8), "RGBA")


def tile(sunken):
    """The square every button sits on (a fresh copy, to draw on)."""
    return _tile(sunken).copy()


@functools.lru_cache(maxsize=None)
def _tile(sunken):
    """A rim and a rounded well, raised or pressed in."""
    size = (BUTTON * SS, BUTTON * SS)
    img = Image.new("RGBA", size, TILE_RIM + (255,))
    d = ImageDraw.Draw(img)
    d.rectangle([0, 0, size[0] - 1, size[1] - 1], outline=TILE_EDGE + (255,), width=SS)
    inner = [2 * SS, 2 * SS, (BUTTON - 2) * SS - 1, (BUTTON - 2) * SS - 1]
    mask = Image.new("L", size, 0)
    ImageDraw.Draw(mask).rounded_rectangle(inner, radius=8 * SS, fill=255)
    if sunken:
        well = vertical_gradient(size, WELL_TOP, WELL_BOTTOM)
    else:
        well = vertical_gradient(size, TILE_TOP, TILE_BOTTOM)
    img.paste(well, (0, 0), mask)
    # Bevel: light from the top left; a pressed-in well turns it round.
    edge = Image.new("L", size, 0)
    ImageDraw.Draw(edge).rounded_rectangle(inner, radius=8 * SS, outline=255, width=int(1.5 * SS))
    hi = Image.new("L", size, 0)
    ImageDraw.Draw(hi).polygon([(0, 0), (size[0], 0), (0, size[1])], fill=255)
    lo = Image.eval(hi, lambda v: 255 - v)
    light, dark = (255, 255, 255), (150, 110, 70)
    first, second = (dark, light) if sunken else (light, dark)
    for colour, part, alpha in ((first, hi, 0.85 if sunken else 0.9), (second, lo, 0.6)):
        m = Image.composite(edge, Image.new("L", size, 0), part).point(lambda v: int(v * alpha))
        layer = Image.new("RGBA", size, colour + (0,))
        layer.putalpha(m)
        img = Image.alpha_composite(img, layer)
    if sunken:  # an inner shadow along the top and left of the well
        sh = Image.new("L", size, 0)
        ImageDraw.Draw(sh).rounded_rectangle(inner, radius=8 * SS, outline=255, width=3 * SS)
        sh = sh.filter(ImageFilter.GaussianBlur(1.5 * SS))
        sh = Image.composite(sh, Image.new("L", size, 0), hi).point(lambda v: int(v * 0.5))
        sh = Image.composite(sh, Image.new("L", size, 0), mask)
        layer = Image.new("RGBA", size, (90, 60, 30, 0))
        layer.putalpha(sh)
        img = Image.alpha_composite(img, layer)
    return img


def mask_of(draw_fn):
    m = Image.new("L", (BUTTON * SS, BUTTON * SS), 0)
    draw_fn(ImageDraw.Draw(m))
    return m


def paste_colour(img, mask, rgb):
    layer = Image.new("RGBA", img.size, tuple(rgb) + (0,))
    layer.putalpha(mask)
    return Image.alpha_composite(img, layer)


# ---- shade swatches --------------------------------------------------------------------

C = BUTTON / 2  # centre of the shown square


def swatch_look(rgb, selected):
    img = tile(sunken=selected)
    if not selected:
        # A paint blob in a light ring, lifted off the tile by a soft shadow.
        ring_r, disc_r = 18.0, 13.5
        ring = mask_of(lambda d: d.ellipse(box(C, C, ring_r), fill=255))
        img = Image.alpha_composite(img, soft_shadow(ring, 1.0, 1.5, 1.2, 0.45))
        disc(img, C, C, ring_r, RING_EDGE + (255,))
        disc(img, C, C, ring_r - 0.8, RING + (255,))
        disc(img, C, C, disc_r + 0.9, outline_of(rgb) + (255,))
        disc(img, C, C, disc_r, tuple(rgb) + (255,))
        # A small gloss in the upper left; the centre keeps the exact colour.
        gloss = mask_of(lambda d: d.ellipse(box(C - 5.5, C - 6.0, 2.6), fill=255))
        gloss = gloss.filter(ImageFilter.GaussianBlur(0.6 * SS)).point(lambda v: int(v * 0.55))
        img = paste_colour(img, gloss, (255, 255, 255))
    else:
        # The chosen colour: a larger plain disc sitting in the pressed-in well.
        disc_r = 18.5
        disc(img, C, C, disc_r + 1.0, outline_of(rgb) + (255,))
        disc(img, C, C, disc_r, tuple(rgb) + (255,))
    return img


# ---- family badges -------------------------------------------------------------------

def hue_order(rgbs):
    """Colours sorted round the colour wheel, greys last, for an even ring of rays."""
    import colorsys

    def key(rgb):
        h, s, v = colorsys.rgb_to_hsv(*(c / 255 for c in rgb))
        return (1 if s < 0.18 else 0, h, v)
    return sorted(rgbs, key=key)


def ray_colours(colours, family):
    fam = family_colours(colours, family)
    # Skip near-black and near-white shades: they read as holes or gaps in the sun.
    usable = [c for c in fam if 40 < luminance(c) < 245] or fam
    ordered = hue_order(usable)
    n = 12
    return [ordered[int(i * len(ordered) / n)] for i in range(n)]


def ball_colours(colours, family):
    fam = family_colours(colours, family)
    if family in BALL_SHADE:
        return [fam[BALL_SHADE[family]]]
    # A beach ball of six of the family's brightest, most different colours.
    ordered = hue_order([c for c in fam if 50 < luminance(c) < 240])
    return [ordered[int(i * len(ordered) / 6)] for i in range(6)]


def sun_polygon(cx, cy, r_in, r_out, rays, phase):
    pts = []
    for i in range(rays * 2):
        a = phase + math.pi * i / rays
        r = r_out if i % 2 == 0 else r_in
        pts.append(((cx + r * math.cos(a)) * SS, (cy + r * math.sin(a)) * SS))
    return pts


def ball_layer(cols, cx, cy, r, gloss):
    """A shaded ball: one colour, or beach-ball segments of several."""
    size = (BUTTON * SS, BUTTON * SS)
    base = Image.new("RGBA", size, (0, 0, 0, 0))
    d = ImageDraw.Draw(base)
    if len(cols) == 1:
        d.ellipse(box(cx, cy, r), fill=tuple(cols[0]) + (255,))
    else:
        for i, c in enumerate(cols):
            start = -90 + i * 360 / len(cols)
            d.pieslice(box(cx, cy, r), start, start + 360 / len(cols), fill=tuple(c) + (255,))
        d.ellipse(box(cx, cy, r * 0.28), fill=(255, 255, 255, 255))
    # Shading: light from the upper left, a darker rim to the lower right.
    yy, xx = np.mgrid[0:size[1], 0:size[0]] / SS
    dist = np.hypot(xx - (cx - r * 0.35), yy - (cy - r * 0.4)) / (r * 1.6)
    dark = np.clip(dist, 0, 1) ** 2 * (0.45 if gloss else 0.25)
    arr = np.array(base).astype(float)
    arr[..., :3] *= (1 - dark)[..., None]
    img = Image.fromarray(arr.round().astype(np.uint8), "RGBA")
    if gloss:
        g = mask_of(lambda dd: dd.ellipse(box(cx - r * 0.38, cy - r * 0.42, r * 0.3), fill=255))
        g = g.filter(ImageFilter.GaussianBlur(0.9 * SS)).point(lambda v: int(v * 0.8))
        inside = mask_of(lambda dd: dd.ellipse(box(cx, cy, r), fill=255))
        img = paste_colour(img, Image.composite(g, Image.new("L", size, 0), inside), (255, 255, 255))
    return img


def family_look(colours, family, selected):
    img = tile(sunken=selected)
    # Flattened: no lift, nudged down and right as if pushed in.
    off = 0.8 if selected else 0.0
    cx, cy = C + off, C + off
    rays = ray_colours(colours, family)
    n = len(rays)
    r_in, r_out = 13.2, 19.6
    if selected:
        r_in, r_out = 12.8, 18.6
    outline = sun_polygon(cx, cy, r_in + 0.9, r_out + 1.1, n, -math.pi / 2)
    sun_mask = mask_of(lambda d: d.polygon(outline, fill=255))
    if not selected:
        img = Image.alpha_composite(img, soft_shadow(sun_mask, 1.4, 1.8, 1.3, 0.5))
    img = paste_colour(img, sun_mask, (120, 84, 50))
    # Each ray in one of the family's colours.
    for i, rgb in enumerate(rays):
        a = -math.pi / 2 + 2 * math.pi * i / n
        half = math.pi / n
        tip = ((cx + r_out * math.cos(a)) * SS, (cy + r_out * math.sin(a)) * SS)
        left = ((cx + r_in * math.cos(a - half)) * SS, (cy + r_in * math.sin(a - half)) * SS)
        right = ((cx + r_in * math.cos(a + half)) * SS, (cy + r_in * math.sin(a + half)) * SS)
        ray = mask_of(lambda d: d.polygon([(cx * SS, cy * SS), left, tip, right], fill=255))
        img = paste_colour(img, ray, rgb)
    # The sun's face: a light disc holding the ball.
    disc(img, cx, cy, r_in + 0.2, (120, 84, 50, 255))
    disc(img, cx, cy, r_in - 0.7, (255, 250, 236, 255))
    ball_r = r_in - 3.3
    disc(img, cx, cy, ball_r + 0.8, (90, 62, 36, 255))
    img = Image.alpha_composite(img, ball_layer(ball_colours(colours, family), cx, cy, ball_r,
                                                gloss=not selected))
    if selected:  # a flattened badge loses some of its shine
        flat = Image.new("RGBA", img.size, (120, 90, 60, 0))
        flat.putalpha(sun_mask.point(lambda v: int(v * 0.10)))
        img = Image.alpha_composite(img, flat)
    return img


# ---- writing ---------------------------------------------------------------------------

def reduce(img):
    """Canvas to button pixels by area averaging: flat areas keep their exact colour."""
    return img.convert("RGB").reduce(SS)


def compose(normal, selected):
    """The 46 x 90 bitmap: normal look on top, selected look below; column 45 repeats 44."""
    out = Image.new("RGB", (WIDTH, 2 * BUTTON))
    for i, look in enumerate((normal, selected)):
        small = reduce(look)
        out.paste(small, (0, i * BUTTON))
        out.paste(small.crop((BUTTON - 1, 0, BUTTON, BUTTON)), (BUTTON, i * BUTTON))
    return out


def to_indexed(img, exact=None):
    """256-colour palette and indices; pixels of the exact colour keep it exactly."""
    q = img.quantize(colors=255 if exact else 256, method=Image.Quantize.MEDIANCUT,
                     dither=Image.Dither.NONE)
    pal = q.getpalette()[:3 * 256]
    pal += [0] * (3 * 256 - len(pal))
    idx = np.array(q, dtype=np.uint8)
    if exact is not None:
        pal[3 * 255:3 * 256] = list(exact)
        rgb = np.array(img)
        idx[np.all(rgb == np.array(exact, np.uint8), axis=2)] = 255
    return [tuple(pal[3 * i:3 * i + 3]) for i in range(256)], idx


def write_bmp8(path, palette, idx):
    """An uncompressed 8-bit BMP with a full 256-entry colour table, rows bottom-up."""
    h, w = idx.shape
    stride = (w + 3) & ~3
    pixels = bytearray()
    for row in idx[::-1]:
        pixels += bytes(row) + bytes(stride - w)
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in palette)
    off = 14 + 40 + len(table)
    header = struct.pack("<2sIHHI", b"BM", off + len(pixels), 0, 0, off)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 8, 0, len(pixels), 2835, 2835, 256, 0)
    write_file(path, header + info + table + pixels)


def indexed_to_rgb(palette, idx):
    return Image.fromarray(np.array(palette, np.uint8)[idx], "RGB")


def main(argv):
    args = [a for a in argv[1:] if not a.startswith("--")]
    sheet = None
    if "--sheet" in argv:
        sheet = argv[argv.index("--sheet") + 1]
        args.remove(sheet)
    if len(args) != 2:
        raise SystemExit(__doc__)
    source_root, gen = args
    colours = read_paint_colours()
    outdir = os.path.join(gen, "bitmaps", "swatch")
    os.makedirs(outdir, exist_ok=True)

    shown = []
    for f in range(FAMILIES):
        img = compose(family_look(colours, f, False), family_look(colours, f, True))
        pal, idx = to_indexed(img)
        write_bmp8(os.path.join(outdir, f"{FAMILY_FIRST + f}.bmp"), pal, idx)
        shown.append(indexed_to_rgb(pal, idx))
    for i in range(1, FAMILIES * SHADES + 1):
        rgb = colours[i]
        img = compose(swatch_look(rgb, False), swatch_look(rgb, True))
        pal, idx = to_indexed(img, exact=rgb)
        write_bmp8(os.path.join(outdir, f"{SHADE_FIRST + i - 1}.bmp"), pal, idx)
        shown.append(indexed_to_rgb(pal, idx))

    if sheet:
        write_sheet(sheet, shown)
    write_stamp(gen, "mkswatches", "232 bitmaps")


def write_sheet(path, shown):
    """Families in the first row, then one row of 28 swatches per family; both looks."""
    cell = (BUTTON + 3) * 2
    out = Image.new("RGB", (SHADES * cell + 6, (FAMILIES + 1) * (2 * BUTTON + 6) * 2 + 6),
                    (96, 80, 64))
    for n, img in enumerate(shown):
        row, col = (0, n) if n < FAMILIES else (1 + (n - FAMILIES) // SHADES,
                                                (n - FAMILIES) % SHADES)
        big = img.crop((0, 0, BUTTON, 2 * BUTTON)).resize((2 * BUTTON, 4 * BUTTON),
                                                          Image.NEAREST)
        out.paste(big, (6 + col * cell, 6 + row * (2 * BUTTON + 6) * 2))
    out.save(path)


if __name__ == "__main__":
    main(sys.argv)
