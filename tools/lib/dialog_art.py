"""The dialogs' art, drawn in the look of the main screen by mkart.py:

  bitmaps/AboutTextFrame.bmp    324 x 265  the rounded panel of About and Printing options
  bitmaps/PrintOptions.bmp      248 x 133  the printing-method group with its three labels
  bitmaps/<Name>.bmp            the Info buttons (208 x 46) and the ending screen's Quit
                                button (96 x 46), released and pressed
  bitmaps/EndingScrn.bmp        800 x 600  the goodbye picture (resources/art/ending.svg),
                                24 bits per pixel

All but the ending screen are 8 bits per pixel. Each piece is drawn over the very part of the
dialog background it covers, so that it sits on it seamlessly.
"""
import os

from PIL import Image

# Where the pieces sit on the 360 x 360 dialog background ("IntroBackGrd").
TEXT_FRAME = (18, 20, 324, 265)
PRINT_OPTIONS = (54, 82, 248, 133)
# The radio buttons' rows on "PrintOptions": the circles' centres (the controls are 24 tall).
RADIO_X = 34
RADIO_ROWS = (36, 70, 104)
LABEL_X = 52

# Info's buttons: released and pressed names, position on the background, face, glyph, label.
INFO_BUTTONS = [
    ("AboutUp", "AboutDown", 78, 70, "#18a7a0", "info", "About"),
    ("PrintOptUp", "PrintOptDown", 78, 136, "#2f8fe0", "print", "Printing Options"),
    ("DoneBtnUp", "DoneBtnDown", 78, 248, "#3fb54a", "ok", "Done"),
]
INFO_BUTTON_SIZE = (208, 46)
ENDING_QUIT = ("QuitBtnUpEnd", "QuitBtnDnEnd", 354, 544, 96, 46, "#e8473b")


def save_bmp8(img, gen, name):
    """The picture in 256 colours of its own, undithered, as an 8-bit BMP."""
    path = os.path.join(gen, "bitmaps", name + ".bmp")
    rgb = img.convert("RGB")
    rgb.quantize(256, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE).save(path, "BMP")
    return path


def over(art, ground, svg, w, h):
    return Image.alpha_composite(ground.convert("RGBA"), art.render(svg, w, h)).convert("RGB")


def text_frame_svg(art):
    w, h = TEXT_FRAME[2], TEXT_FRAME[3]
    defs = ('<linearGradient id="card" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#fffdf6"/><stop offset="1" stop-color="#fff1cf"/>'
            '</linearGradient>')
    body = (art.rounded(2, 4, w - 4, h - 5, 16, 'fill="#a8582c" fill-opacity="0.28"')
            + art.rounded(1, 1, w - 3, h - 4, 16,
                          f'fill="url(#card)" stroke="{art.FRAME_EDGE}" stroke-width="2"')
            + art.rounded(6, 6, w - 13, h - 14, 11,
                          f'fill="none" stroke="{art.FRAME_DARK}" stroke-width="1.5" '
                          'stroke-dasharray="5 4"'))
    return art.svg_doc(w, h, body, defs)


def label(art, x, y, strong, rest=""):
    tail = (f'<tspan dx="5" font-weight="normal" font-size="11.5" fill="{art.WOOD_DARK}">'
            f'{rest}</tspan>' if rest else "")
    return (f'<text x="{x}" y="{y}" font-family="{art.ART_FONT}" font-weight="bold" '
            f'font-size="14" fill="{art.OUTLINE}">{strong}{tail}</text>')


def print_options_svg(art):
    w, h = PRINT_OPTIONS[2], PRINT_OPTIONS[3]
    body = [art.rounded(3, 12, w - 6, h - 16, 10,
                        f'fill="#fff8e4" stroke="{art.WOOD_DARK}" stroke-width="2"')]
    # The title in a tab on the top edge.
    body.append(art.rounded(16, 1, 136, 22, 11,
                            f'fill="{art.FRAME_LIGHT}" stroke="{art.WOOD_DARK}" stroke-width="2"'))
    body.append(f'<text x="84" y="17" font-family="{art.ART_FONT}" font-weight="bold" '
                f'font-size="14.5" text-anchor="middle" fill="{art.OUTLINE}">Printing Options'
                '</text>')
    texts = [("Default", ""), ("Alternate 1", "(if Default fails)"),
             ("Alternate 2", "(if all else fails)")]
    for cy, (strong, rest) in zip(RADIO_ROWS, texts):
        # A soft pocket that the radio circle sits in, and the level's label beside it.
        body.append(f'<circle cx="{RADIO_X}" cy="{cy}" r="13" fill="{art.FRAME_LIGHT}" '
                    'fill-opacity="0.7"/>')
        body.append(label(art, LABEL_X, cy + 5, strong, rest))
    return art.svg_doc(w, h, "".join(body))


def write_dialog_art(art, gen, src, panel):
    """panel: the 360 x 360 dialog background as drawn."""
    x, y, w, h = TEXT_FRAME
    frame = over(art, panel.crop((x, y, x + w, y + h)), text_frame_svg(art), w, h)
    save_bmp8(frame, gen, "AboutTextFrame")
    with_frame = panel.copy()
    with_frame.paste(frame, (x, y))
    px, py, pw, ph = PRINT_OPTIONS
    options = over(art, with_frame.crop((px, py, px + pw, py + ph)), print_options_svg(art), pw,
                   ph)
    save_bmp8(options, gen, "PrintOptions")

    bw, bh = INFO_BUTTON_SIZE
    for up_name, down_name, bx, by, face, kind, text in INFO_BUTTONS:
        ground = panel.crop((bx, by, bx + bw, by + bh))
        for name, pressed in ((up_name, False), (down_name, True)):
            svg = art.button_svg(bw, bh, face, kind, pressed, text, 20)
            save_bmp8(over(art, ground, svg, bw, bh), gen, name)

    with open(os.path.join(src, "resources", "art", "ending.svg"), encoding="utf-8") as f:
        ending = art.flatten(art.render(f.read(), art.SCREEN_W, art.SCREEN_H))
    art.save_bmp(ending, gen, "EndingScrn")
    up_name, down_name, qx, qy, qw, qh, face = ENDING_QUIT
    ground = ending.crop((qx, qy, qx + qw, qy + qh))
    for name, pressed in ((up_name, False), (down_name, True)):
        save_bmp8(over(art, ground, art.button_svg(qw, qh, face, "quit", pressed), qw, qh), gen,
                  name)
    return ending
