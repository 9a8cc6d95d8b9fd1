#!/usr/bin/env python3
"""Draws the program's frame, intro panel, command buttons, painting cursor and icon.

  mkart.py <source-root> <gen-dir> [--mock out.png]

Everything is drawn as SVG and rendered with rsvg-convert, then written where the resource
script expects it, below <gen-dir>:
  bitmaps/TopBottomBorder.bmp   800 x 140  top frame strip over the bottom frame strip
  bitmaps/LeftRightBorder.bmp   140 x 460  left frame strip beside the right frame strip
  bitmaps/DotPattern.bmp          8 x 8    intro background tile
  bitmaps/DotPatternShadow.bmp    8 x 8    the same tile in the panel's shadow
  bitmaps/IntroBackGrd.bmp      360 x 360  intro panel, also the dialogs' background (8 bits)
  bitmaps/IntroScr.bmp          332 x 212  the intro picture (from resources/art/intro.svg)
  bitmaps/CopyRight.bmp         320 x 55   the notice strip
  bitmaps/<Name>.bmp            command buttons, released and pressed, at their buttons' sizes
  cursors/EditCursor.cur        32 x 32 crayon, its tip the hot spot
  icons/TintabelIcon.ico        256 (as PNG), 64, 48, 32, 24 and 16 pixels
  the dialogs' art (tools/lib/dialog_art.py)
and finally <gen-dir>/mkart.stamp. With --mock the tool also composes a main screen and an
intro screen (frame, buttons, swatch places, a page if one has been generated) for looking at.

The frame is drawn as one 800 x 600 picture and cut into its strips, so the corners meet, and
each button is drawn over the very piece of frame or panel it covers.
"""
import io
import os
import struct
import subprocess
import sys

from PIL import Image

from lib import program_tables
from lib.assetgen import write_stamp
from lib.dialog_art import save_bmp8, write_dialog_art

ART_FONT = "Comic Neue"  # fonts-comic-neue; rsvg falls back to a sans face without it

# ---- where things sit on the screen -----------------------------------------------------

SCREEN_W, SCREEN_H = 800, 600
PAGE = (70, 70, 730, 530)  # the page area: left, top, right, bottom (exclusive)
TITLE = (330, 561, 140, 10)  # the title strip: x, y, width, height
PANEL = (216, 120, 360)  # the intro panel: x, y, size
INTRO_ART = (14, 14, 332, 212)  # on the panel: x, y, width, height
NOTICE = (19, 234, 320, 55)

# Command buttons, in the order of the program's CommandButtons table, which gives their places:
# resource names (released, pressed), x, y, width, height, face colour, label.
BUTTON_LOOKS = {
    "ID_INTROOK": ("OKButtonUp", "OKButtonDown", "#3fb54a", "ok"),
    "ID_QUIT": ("QuitBtn", "QuitBtnDn", "#e8473b", "quit"),
    "ID_PRINT": ("PrintBtn", "PrintBtnDn", "#2f8fe0", "print"),
    "ID_CLEAR": ("ClearBtn", "ClearBtnDn", "#9b5bd6", "clear"),
    "ID_INFO": ("InfoBtn", "InfoBtnDn", "#18a7a0", "info"),
    "ID_PAGEUP": ("UpBtn", "UpBtnDn", "#3fae3a", "up"),
    "ID_PAGEDOWN": ("DownBtn", "DownBtnDn", "#3fae3a", "down"),
}
BUTTONS = [(up, down, x, y, w, h, face, kind)
           for ident, (x, y, w, h) in program_tables.command_buttons()
           for up, down, face, kind in [BUTTON_LOOKS[ident]]]
MAIN_BUTTONS = BUTTONS[1:]

SWATCH = 45
FAMILY_XY = program_tables.swatch_places("FamilyButtons")
SHADE_XY = program_tables.swatch_places("ShadeButtons")

# ---- colours --------------------------------------------------------------------------------

FRAME_LIGHT = "#ffd877"
FRAME_DARK = "#ffb03f"
FRAME_EDGE = "#d9731f"
WELL = "#c9682a"
WOOD_LIGHT = "#d98b4a"
WOOD_DARK = "#a8582c"
WOOD_LINE = "#6e3515"
OUTLINE = "#5a2d12"
CREAM = "#fff6df"


# ---- rendering ----------------------------------------------------------------------------

def svg_doc(width, height, body, defs=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
            f'viewBox="0 0 {width} {height}"><defs>{defs}</defs>{body}</svg>')


def render(svg, width, height):
    """The SVG drawn at width x height as an RGBA image."""
    out = subprocess.run(["rsvg-convert", "-w", str(width), "-h", str(height), "-f", "png"],
                         input=svg.encode("utf-8"), capture_output=True, check=False)
    if out.returncode != 0:
        raise SystemExit("rsvg-convert failed: " + out.stderr.decode("utf-8", "replace"))
    img = Image.open(io.BytesIO(out.stdout)).convert("RGBA")
    if img.size != (width, height):
        raise SystemExit(f"rendered {img.size}, wanted {(width, height)}")
    return img


def flatten(img, background=(255, 255, 255)):
    base = Image.new("RGBA", img.size, background + (255,))
    return Image.alpha_composite(base, img).convert("RGB")


def save_bmp(img, gen, name):
    path = os.path.join(gen, "bitmaps", name + ".bmp")
    img.convert("RGB").save(path, "BMP")  # 24 bits per pixel, rows bottom-up
    return path


def rounded(x, y, w, h, r, attrs):
    return f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}" ry="{r}" {attrs}/>'


def text(x, y, size, content, attrs="", weight="bold"):
    return (f'<text x="{x}" y="{y}" font-family="{ART_FONT}" font-weight="{weight}" '
            f'font-size="{size}" text-anchor="middle" {attrs}>{content}</text>')


# ---- the frame --------------------------------------------------------------------------------

def confetti():
    """A scatter of small soft shapes on the frame, in a fixed pseudo-random layout."""
    colours = ["#ffffff", "#fff1c4", "#ffe29a", "#ffc766"]
    seed = 12345
    shapes = []
    for i in range(900):
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        x = seed % SCREEN_W
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        y = seed % SCREEN_H
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        kind = seed % 5
        colour = colours[(seed >> 8) % len(colours)]
        if PAGE[0] - 4 < x < PAGE[2] + 4 and PAGE[1] - 4 < y < PAGE[3] + 4:
            continue
        if kind < 3:
            shapes.append(f'<circle cx="{x}" cy="{y}" r="{1.4 + kind * 0.5}" fill="{colour}" '
                          'opacity="0.7"/>')
        else:
            shapes.append(f'<use href="#star" transform="translate({x} {y}) scale(0.28) '
                          f'rotate({seed % 72})" fill="{colour}" opacity="0.75"/>')
    return "".join(shapes)


def star_path(r_out, r_in, points=5):
    import math
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.pi * i / points - math.pi / 2
        pts.append(f"{r * math.cos(a):.2f},{r * math.sin(a):.2f}")
    return "M" + " L".join(pts) + " Z"


def well(x, y, w, h, r=8, grow=3):
    """The recessed pocket a button or swatch sits in: only its rim shows around the button."""
    return (rounded(x - grow, y - grow, w + 2 * grow, h + 2 * grow, r,
                    f'fill="{WELL}"') +
            rounded(x - grow + 0.5, y - grow + 1.5, w + 2 * grow - 1, h + 2 * grow - 2, r,
                    'fill="none" stroke="#ffffff" stroke-opacity="0.45" stroke-width="1"') +
            rounded(x - grow + 0.5, y - grow + 0.5, w + 2 * grow - 1, h + 2 * grow - 2, r,
                    'fill="none" stroke="#7a3612" stroke-opacity="0.55" stroke-width="1"'))


FRAME_DEFS = f"""
<linearGradient id="body" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="{FRAME_LIGHT}"/><stop offset="1" stop-color="{FRAME_DARK}"/>
</linearGradient>
<linearGradient id="wood" x1="0" y1="0" x2="1" y2="1">
  <stop offset="0" stop-color="{WOOD_LIGHT}"/><stop offset="1" stop-color="{WOOD_DARK}"/>
</linearGradient>
<linearGradient id="plate" x1="0" y1="0" x2="0" y2="1">
  <stop offset="0" stop-color="#c27a3e"/><stop offset="1" stop-color="#8f4b22"/>
</linearGradient>
<path id="star" d="{star_path(10, 4.4)}"/>
"""


def frame_svg():
    body = [f'<rect width="{SCREEN_W}" height="{SCREEN_H}" fill="{FRAME_EDGE}"/>',
            rounded(3, 3, SCREEN_W - 6, SCREEN_H - 6, 14, 'fill="url(#body)"'),
            confetti(),
            rounded(5.5, 5.5, SCREEN_W - 11, SCREEN_H - 11, 12,
                    'fill="none" stroke="#fff7e0" stroke-width="1.5" stroke-dasharray="5 4"')]
    # The moulding around the page, with a dark inner line where the page begins.
    l, t, r, b = PAGE
    body.append(rounded(l - 9, t - 9, r - l + 18, b - t + 18, 9,
                        f'fill="url(#wood)" stroke="{WOOD_LINE}" stroke-width="1"'))
    body.append(rounded(l - 5.5, t - 5.5, r - l + 11, b - t + 11, 5,
                        'fill="none" stroke="#f3b57a" stroke-width="1.2" stroke-opacity="0.8"'))
    body.append(f'<rect x="{l - 1}" y="{t - 1}" width="{r - l + 2}" height="{b - t + 2}" '
                f'fill="{WOOD_LINE}"/>')
    body.append(f'<rect x="{l}" y="{t}" width="{r - l}" height="{b - t}" fill="{CREAM}"/>')
    # The nameplate the title strip sits in, between the Up and Down buttons.
    tx, ty, tw, th = TITLE
    body.append(rounded(tx - 6, ty - 11, tw + 12, th + 22, 7,
                        f'fill="url(#plate)" stroke="{WOOD_LINE}" stroke-width="1"'))
    body.append(rounded(tx - 3.5, ty - 8.5, tw + 7, th + 17, 5,
                        'fill="none" stroke="#f0b47c" stroke-width="1" stroke-opacity="0.7"'))
    for nx in (tx - 1, tx + tw + 1):
        body.append(f'<circle cx="{nx}" cy="{ty - 5}" r="1.6" fill="#f7d39e"/>')
        body.append(f'<circle cx="{nx}" cy="{ty + th + 5}" r="1.6" fill="#f7d39e"/>')
    body.append(f'<rect x="{tx - 2}" y="{ty - 2}" width="{tw + 4}" height="{th + 4}" rx="2" '
                f'fill="{WOOD_LINE}"/>')
    # Pockets for every button and swatch.
    for _, _, x, y, w, h, _, _ in MAIN_BUTTONS:
        body.append(well(x, y, w, h))
    for x, y in FAMILY_XY + SHADE_XY:
        body.append(well(x, y, SWATCH, SWATCH))
    # Two stars in the gaps above the side columns.
    for sx in (34.5, SCREEN_W - 34.5):
        body.append(f'<use href="#star" transform="translate({sx} 70.5) scale(0.95)" '
                    f'fill="#ff6f61" stroke="{OUTLINE}" stroke-width="1.2"/>')
    return svg_doc(SCREEN_W, SCREEN_H, "".join(body), FRAME_DEFS)


def write_frame(gen):
    frame = flatten(render(frame_svg(), SCREEN_W, SCREEN_H))
    l, t, r, b = PAGE
    top_bottom = Image.new("RGB", (SCREEN_W, 2 * t))
    top_bottom.paste(frame.crop((0, 0, SCREEN_W, t)), (0, 0))
    top_bottom.paste(frame.crop((0, b, SCREEN_W, SCREEN_H)), (0, t))
    left_right = Image.new("RGB", (2 * l, b - t))
    left_right.paste(frame.crop((0, t, l, b)), (0, 0))
    left_right.paste(frame.crop((r, t, SCREEN_W, b)), (l, 0))
    save_bmp(top_bottom, gen, "TopBottomBorder")
    save_bmp(left_right, gen, "LeftRightBorder")
    return frame


# ---- command buttons --------------------------------------------------------------------------

def shade(hex_colour, factor):
    """The colour lightened (factor > 1) or darkened (factor < 1)."""
    r, g, b = (int(hex_colour[i:i + 2], 16) for i in (1, 3, 5))
    if factor >= 1:
        r, g, b = (int(c + (255 - c) * (factor - 1)) for c in (r, g, b))
    else:
        r, g, b = (int(c * factor) for c in (r, g, b))
    return f"#{min(r, 255):02x}{min(g, 255):02x}{min(b, 255):02x}"


GLYPH_STROKE = f'stroke="{OUTLINE}" stroke-width="1.6" stroke-linejoin="round"'


def glyph(kind, face):
    """The picture of a button, drawn in a 24 x 24 box centred on (0, 0)."""
    if kind == "quit":  # an open door with the way out
        return (f'<path d="M-9,-11 H3 V11 H-9 Z" fill="#7a4a26" {GLYPH_STROKE}/>'
                f'<path d="M-9,-11 L1,-8 V12 L-9,11 Z" fill="#ffe3b0" {GLYPH_STROKE}/>'
                f'<circle cx="-1.5" cy="1" r="1.4" fill="{OUTLINE}"/>'
                f'<path d="M4,0 H11 M8,-3.5 L11.5,0 L8,3.5" fill="none" stroke="#ffffff" '
                'stroke-width="2.6" stroke-linecap="round" stroke-linejoin="round"/>')
    if kind == "print":  # a printer with a colourful page coming out
        return (f'<rect x="-6" y="-12" width="12" height="9" fill="#ffffff" {GLYPH_STROKE}/>'
                f'<rect x="-11" y="-4" width="22" height="11" rx="2.5" fill="#e8eef5" '
                f'{GLYPH_STROKE}/>'
                f'<circle cx="7" cy="-0.5" r="1.3" fill="#3fb54a"/>'
                f'<rect x="-7" y="3" width="14" height="10" fill="#ffffff" {GLYPH_STROKE}/>'
                '<path d="M-4.5,6.5 H4.5" stroke="#e8473b" stroke-width="1.6"/>'
                '<path d="M-4.5,9.5 H2" stroke="#2f8fe0" stroke-width="1.6"/>')
    if kind == "clear":  # an eraser leaving sparkles
        return (f'<g transform="rotate(-30)"><rect x="-9" y="-5" width="18" height="10" '
                f'rx="2" fill="#ff9fb3" {GLYPH_STROKE}/>'
                f'<rect x="-9" y="-5" width="7" height="10" rx="2" fill="#ffffff" '
                f'{GLYPH_STROKE}/></g>'
                f'<use href="#star" transform="translate(8 -9) scale(0.42)" fill="#fff7a8" '
                f'stroke="{OUTLINE}" stroke-width="2.4"/>'
                f'<use href="#star" transform="translate(-9 9) scale(0.3)" fill="#fff7a8" '
                f'stroke="{OUTLINE}" stroke-width="3"/>')
    if kind == "info":  # the round "i"
        return (f'<circle r="11" fill="#ffffff" {GLYPH_STROKE}/>'
                f'<circle cy="-5.5" r="2.3" fill="{shade(face, 0.75)}"/>'
                f'<rect x="-2.2" y="-1.5" width="4.4" height="10" rx="2" '
                f'fill="{shade(face, 0.75)}"/>')
    if kind == "ok":  # a tick
        tick = 'd="M-10,0 L-3,8 L10,-9" fill="none" stroke-linecap="round" stroke-linejoin="round"'
        return (f'<path {tick} stroke="{OUTLINE}" stroke-width="8.5"/>'
                f'<path {tick} stroke="#ffffff" stroke-width="5"/>')
    raise ValueError(kind)


ARROW_UP = "M0,-15 L15,1 H6.5 V14 H-6.5 V1 H-15 Z"

LABELS = {"quit": "Quit", "print": "Print", "clear": "Clear", "info": "Info", "ok": "OK"}


def button_svg(w, h, face, kind, pressed, label=None, size=None):
    """One command button over a transparent ground: a glossy rounded candy tile, with the
    glyph of `kind` and its label (or the label given)."""
    d = 2 if pressed else 0  # how far the pressed button sinks
    top = shade(face, 0.78) if pressed else shade(face, 1.35)
    mid = shade(face, 0.72) if pressed else face
    low = shade(face, 0.62) if pressed else shade(face, 0.8)
    defs = (f'<linearGradient id="face" x1="0" y1="0" x2="0" y2="1">'
            f'<stop offset="0" stop-color="{top}"/><stop offset="0.5" stop-color="{mid}"/>'
            f'<stop offset="1" stop-color="{low}"/></linearGradient>'
            f'<path id="star" d="{star_path(10, 4.4)}"/>')
    bh = h - 3
    body = []
    if not pressed:  # the shadow the raised button casts
        body.append(rounded(1, 3, w - 2, bh, 10, 'fill="#5a2d12" fill-opacity="0.45"'))
    body.append(rounded(0.75, 0.75 + d, w - 1.5, bh - 0.5, 10,
                        f'fill="url(#face)" stroke="{OUTLINE}" stroke-width="1.5"'))
    if pressed:  # the rim's inner shadow along the top
        body.append(rounded(2.5, 2.5 + d, w - 5, bh - 4, 8,
                            'fill="none" stroke="#000000" stroke-opacity="0.22" '
                            'stroke-width="2.5"'))
    else:  # the gloss
        body.append(rounded(4, 3, w - 8, bh * 0.42, 7, 'fill="#ffffff" fill-opacity="0.35"'))
    cy = (bh - 1) / 2 + d + 0.5
    if kind in ("up", "down"):
        turn = "" if kind == "up" else " rotate(180)"
        body.append(f'<path d="{ARROW_UP}" transform="translate({w / 2} {cy}){turn}" '
                    f'fill="#ffffff" stroke="{OUTLINE}" stroke-width="2" '
                    'stroke-linejoin="round"/>')
    else:
        label = label or LABELS[kind]
        size = size or (26 if kind == "ok" else 18)
        gw = 24 if kind != "ok" else 22
        gap = 3 if kind != "ok" else 6
        tw = len(label) * size * (0.5 if len(label) < 8 else 0.46)
        left = (w - gw - gap - tw) / 2
        gs = 0.9 if kind != "ok" else 1.0
        body.append(f'<g transform="translate({left + gw / 2:.1f} {cy:.1f}) scale({gs})">'
                    f'{glyph(kind, face)}</g>')
        body.append(text(left + gw + gap + tw / 2, cy + size * 0.36, size, label,
                         f'fill="#ffffff" stroke="{OUTLINE}" stroke-width="3.2" '
                         'stroke-linejoin="round" paint-order="stroke"'))
    return svg_doc(w, h, "".join(body), defs)


def write_buttons(gen, frame, panel):
    """Each button over the piece of frame (or, for OK, of the intro panel) it covers."""
    for up_name, down_name, x, y, w, h, face, kind in BUTTONS:
        if kind == "ok":
            ground = panel.crop((x - PANEL[0], y - PANEL[1], x - PANEL[0] + w, y - PANEL[1] + h))
        else:
            ground = frame.crop((x, y, x + w, y + h))
        for name, pressed in ((up_name, False), (down_name, True)):
            img = Image.alpha_composite(ground.convert("RGBA"),
                                        render(button_svg(w, h, face, kind, pressed), w, h))
            # The OK button is a dialog button too, in 256 colours like the dialogs' art.
            (save_bmp8 if kind == "ok" else save_bmp)(img, gen, name)


# ---- the intro screen ---------------------------------------------------------------------------

DOT_GROUND = (255, 190, 84)
DOT = (255, 226, 160)
SHADOW = 0.7  # how much of the light the panel's shadow leaves


def dot_tile(darken=1.0):
    """The 8 x 8 polka-dot cell of the intro background, optionally in shadow."""
    ground = tuple(int(c * darken) for c in DOT_GROUND)
    dot = tuple(int(c * darken) for c in DOT)
    svg = svg_doc(8, 8, f'<rect width="8" height="8" fill="rgb{ground}"/>'
                  f'<circle cx="4" cy="4" r="1.7" fill="rgb{dot}"/>')
    return flatten(render(svg, 8, 8))


def panel_svg():
    """The intro panel, also the dialogs' background: a cream card in a stitched warm rim."""
    n = PANEL[2]
    rim = 14
    body = (f'<rect width="{n}" height="{n}" fill="url(#body)"/>'
            f'<rect x="0.75" y="0.75" width="{n - 1.5}" height="{n - 1.5}" fill="none" '
            f'stroke="{OUTLINE}" stroke-width="1.5"/>'
            + rounded(4.5, 4.5, n - 9, n - 9, 8, 'fill="none" stroke="#fff7e0" '
                      'stroke-width="1.5" stroke-dasharray="5 4"')
            + rounded(rim - 2, rim - 2, n - 2 * rim + 4, n - 2 * rim + 4, 6,
                      f'fill="{CREAM}" stroke="{WOOD_LINE}" stroke-width="2"'))
    return svg_doc(n, n, body, FRAME_DEFS)


def notice_svg():
    w, h = NOTICE[2], NOTICE[3]
    body = (rounded(2, 2, w - 4, h - 4, 12, 'fill="#fff3c4" stroke="#e0a050" stroke-width="1.5"')
            + text(w / 2, 24, 17, "Colour, paint and have fun!", f'fill="{WOOD_DARK}"')
            + text(w / 2, 43, 12.5, '<tspan font-family="DejaVu Sans">&#169;</tspan> 2026 The Tintabel 3 developers',
                   f'fill="{OUTLINE}"', weight="normal"))
    return svg_doc(w, h, body)


def write_intro(gen, src):
    save_bmp(dot_tile(), gen, "DotPattern")
    save_bmp(dot_tile(SHADOW), gen, "DotPatternShadow")
    n = PANEL[2]
    panel = flatten(render(panel_svg(), n, n))
    save_bmp8(panel, gen, "IntroBackGrd")
    with open(os.path.join(src, "resources", "art", "intro.svg"), encoding="utf-8") as f:
        intro = f.read()
    for name, svg, (x, y, w, h) in (("IntroScr", intro, INTRO_ART),
                                    ("CopyRight", notice_svg(), NOTICE)):
        ground = panel.crop((x, y, x + w, y + h)).convert("RGBA")
        save_bmp(Image.alpha_composite(ground, render(svg, w, h)), gen, name)
    return panel


# ---- cursor and icon --------------------------------------------------------------------------------

def icon_image_bytes(img):
    """One image of a .cur or .ico file: 32-bit BGRA rows bottom-up, then the AND mask; the
    256-pixel one as PNG, as Windows Vista and later read it (a DIB that size is 256 KB)."""
    w, h = img.size
    if w == 256:
        out = io.BytesIO()
        img.save(out, "PNG", optimize=True)
        return out.getvalue()
    header = struct.pack("<IiiHHIIiiII", 40, w, 2 * h, 1, 32, 0, 0, 0, 0, 0, 0)
    xor = bytearray()
    mask = bytearray()
    mask_stride = (w + 31) // 32 * 4
    for y in range(h - 1, -1, -1):
        bits = bytearray(mask_stride)
        for x in range(w):
            r, g, b, a = img.getpixel((x, y))
            xor += bytes((b, g, r, a))
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + bytes(xor) + bytes(mask)


def icon_file(images, hotspot=None):
    """A .ico file of the images, or a .cur file when a hot spot is given."""
    kind = 1 if hotspot is None else 2
    data = [icon_image_bytes(img) for img in images]
    out = bytearray(struct.pack("<HHH", 0, kind, len(images)))
    offset = 6 + 16 * len(images)
    for img, blob in zip(images, data):
        w, h = img.size
        a, b = (1, 32) if hotspot is None else hotspot
        out += struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, a, b, len(blob), offset)
        offset += len(blob)
    for blob in data:
        out += blob
    return bytes(out)


ICON_SIZES = (256, 64, 48, 32, 24, 16)
CURSOR_HOTSPOT = (2, 29)  # the crayon's tip in resources/art/crayon_cursor.svg


def write_cursor_and_icon(gen, src):
    art = os.path.join(src, "resources", "art")
    with open(os.path.join(art, "crayon_cursor.svg"), encoding="utf-8") as f:
        cursor = render(f.read(), 32, 32)
    with open(os.path.join(gen, "cursors", "EditCursor.cur"), "wb") as f:
        f.write(icon_file([cursor], CURSOR_HOTSPOT))
    with open(os.path.join(art, "icon.svg"), encoding="utf-8") as f:
        icon = f.read()
    # Every size Explorer, the taskbar and the Start menu ask for at 96 to 192 dpi.
    images = [render(icon, n, n) for n in ICON_SIZES]
    with open(os.path.join(gen, "icons", "TintabelIcon.ico"), "wb") as f:
        f.write(icon_file(images))


def check_font():
    found = subprocess.run(["fc-list", ART_FONT], capture_output=True, text=True, check=False)
    if not found.stdout.strip():
        print(f"mkart: warning: font {ART_FONT!r} is not installed (scripts/setup installs it); "
              "the labels fall back to another face", file=sys.stderr)


def main(argv):
    if len(argv) < 3:
        raise SystemExit(__doc__)
    check_font()
    src, gen = argv[1], argv[2]
    mock = argv[argv.index("--mock") + 1] if "--mock" in argv else None
    for sub in ("bitmaps", "cursors", "icons"):
        os.makedirs(os.path.join(gen, sub), exist_ok=True)
    frame = write_frame(gen)
    panel = write_intro(gen, src)
    write_buttons(gen, frame, panel)
    write_cursor_and_icon(gen, src)
    write_dialog_art(sys.modules[__name__], gen, src, panel)
    if mock:
        screen = frame.copy()
        page_svg = os.path.join(src, "resources", "pages", "bat.svg")
        if os.path.exists(page_svg):
            with open(page_svg, encoding="utf-8") as f:
                screen.paste(flatten(render(f.read(), 660, 460)), PAGE[:2])
        for up_name, _, x, y, w, h, _, kind in MAIN_BUTTONS:
            screen.paste(Image.open(os.path.join(gen, "bitmaps", up_name + ".bmp")), (x, y))
        swatch = os.path.join(gen, "bitmaps", "swatch")
        if os.path.isdir(swatch):
            for i, (x, y) in enumerate(FAMILY_XY):
                tile = Image.open(os.path.join(swatch, f"{91 + i}.bmp")).convert("RGB")
                screen.paste(tile.crop((0, 45 if i == 1 else 0, 45, 90 if i == 1 else 45)), (x, y))
            for i, (x, y) in enumerate(SHADE_XY):
                tile = Image.open(os.path.join(swatch, f"{129 + i}.bmp")).convert("RGB")
                screen.paste(tile.crop((0, 45 if i == 0 else 0, 45, 90 if i == 0 else 45)), (x, y))
        screen.save(mock)
        root, ext = os.path.splitext(mock)
        sheet = Image.new("RGB", (660, 120), (255, 246, 223))
        x = 8
        for up_name, down_name, *_ in BUTTONS:
            up = Image.open(os.path.join(gen, "bitmaps", up_name + ".bmp"))
            sheet.paste(up, (x, 8))
            sheet.paste(Image.open(os.path.join(gen, "bitmaps", down_name + ".bmp")), (x, 64))
            x += up.width + 8
        sheet.resize((1320, 240), Image.NEAREST).save(root + "-buttons" + ext)
        intro = Image.new("RGB", (SCREEN_W, SCREEN_H))
        tile, shadow = dot_tile(), dot_tile(SHADOW)
        for y in range(0, SCREEN_H, 8):
            for x in range(0, SCREEN_W, 8):
                intro.paste(tile, (x, y))
        px, py, n = PANEL
        for y in range(py + 8, py + n + 1, 8):
            intro.paste(shadow, (px + n, y))
        for x in range(px + 8, px + n, 8):
            intro.paste(shadow, (x, py + n))
        intro.paste(panel, (px, py))
        for name, (x, y, _, _) in (("IntroScr", INTRO_ART), ("CopyRight", NOTICE)):
            intro.paste(Image.open(os.path.join(gen, "bitmaps", name + ".bmp")), (px + x, py + y))
        intro.paste(Image.open(os.path.join(gen, "bitmaps", "OKButtonUp.bmp")), (344, 420))
        intro.save(root + "-intro" + ext)
    write_stamp(gen, "mkart")


if __name__ == "__main__":
    main(sys.argv)
