#!/usr/bin/env python3
"""Writes the small seed files of the fuzz targets into fuzz/corpus/<target>/.

Run again after changing it; the files are kept in the repository."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def put(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def page_header(w, h, bits, off, size_image, clr_used=0, compression=0, clear=0):
    fh = b"TB" + struct.pack("<IHHI", off + size_image, clear, 0xBEEF, off)
    ih = struct.pack("<IiiHHIIiiII", 40, w, h, 1, bits, compression, size_image, 2835, 2835,
                     clr_used, 0)
    return fh + ih


def eight_bit_page(w, h, bits=8, off=1078, size_image=None, compression=0):
    pixels = bytes((x * 7 + y * 3) % 226 for y in range(h) for x in range(w))
    if size_image is None:
        size_image = w * h
    table = b"".join(struct.pack("<BBBB", i, 255 - i, i // 2, 0) for i in range(256))
    head = page_header(w, h, bits, off, size_image, compression=compression) + table
    return head + b"\0" * (off - len(head)) + pixels


def line_art_page(w, h):
    row = (w + 31) // 32 * 4
    rows = b"".join(bytes(0xFF if (y + i) % 3 else 0x81 for i in range(row)) for y in range(h))
    table = b"\0\0\0\0\xff\xff\xff\0"
    return page_header(w, h, 1, 62, len(rows), clr_used=2, clear=1) + table + rows


def pages():
    put("page", "line_art_16x8", line_art_page(16, 8))
    put("page", "eight_bit_16x8", eight_bit_page(16, 8))
    put("page", "header_24_bits", eight_bit_page(16, 8, bits=24))
    put("page", "pixels_further_on", eight_bit_page(8, 4, off=1200))
    put("page", "short_pixel_count", eight_bit_page(8, 4, size_image=10))
    put("page", "run_length", eight_bit_page(8, 4, compression=1))
    put("page", "not_a_page", b"BM" + eight_bit_page(8, 4)[2:])


def wave(channels, bits, rate, frames):
    step = channels * bits // 8
    if bits == 8:
        data = bytes((i * 37) & 0xFF for i in range(frames * channels))
    else:
        data = b"".join(struct.pack("<h", (i * 997) % 65536 - 32768) for i in range(frames * channels))
    fmt = struct.pack("<HHIIHH", 1, channels, rate, rate * step, step, bits)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt
    body += b"data" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


def waves():
    put("wave", "mono_8_bit", b"\0" + wave(1, 8, 22050, 64))
    put("wave", "stereo_16_bit_loop", b"\x05" + wave(2, 16, 11025, 40))
    put("wave", "mono_16_bit_48k", b"\x02" + wave(1, 16, 48000, 32))


def bmp(w, h, bits, table=b"", compression=0, masks=b""):
    stride = (w * bits + 31) // 32 * 4
    pixels = bytes((i * 29) & 0xFF for i in range(stride * abs(h)))
    ih = struct.pack("<IiiHHIIiiII", 40, w, h, 1, bits, compression, len(pixels), 0, 0,
                     len(table) // 4, 0)
    off = 14 + 40 + len(masks) + len(table)
    return b"BM" + struct.pack("<IHHI", off + len(pixels), 0, 0, off) + ih + masks + table + pixels


def dibs():
    grey = lambda n: b"".join(bytes((i * 255 // max(n - 1, 1),) * 3) + b"\0" for i in range(n))
    put("dib", "bmp_1_bit", b"\0\0\0" + bmp(9, 5, 1, grey(2)))
    put("dib", "bmp_4_bit_top_down", b"\0\0\0" + bmp(7, -3, 4, grey(16)))
    put("dib", "bmp_8_bit", b"\0\0\0" + bmp(6, 4, 8, grey(256)))
    put("dib", "bmp_24_bit", b"\0\0\0" + bmp(5, 3, 24))
    put("dib", "bmp_32_bit_fields", b"\0\0\0" +
        bmp(4, 4, 32, compression=3, masks=struct.pack("<III", 0xFF0000, 0xFF00, 0xFF)))
    put("dib", "icon_image_8_bit", b"\x01\0\0" + bmp(4, 8, 8, grey(256))[14:])


def cursors():
    # A 4 x 4 cursor of 1 bit, image rows then the mask, hot spot (1, 2).
    w = h = 4
    ih = struct.pack("<IiiHHIIiiII", 40, w, 2 * h, 1, 1, 0, 0, 0, 0, 2, 0)
    image = ih + b"\0\0\0\0\xff\xff\xff\0" + b"\x50\0\0\0" * h + b"\x0f\0\0\0" * h
    entry = struct.pack("<BBBBHHII", w, h, 2, 0, 1, 2, len(image), 6 + 16)
    put("cursor", "cursor_1_bit", struct.pack("<HHH", 0, 2, 1) + entry + image)
    # A 2 x 2 icon of 32 bits with its own alpha.
    w = h = 2
    ih = struct.pack("<IiiHHIIiiII", 40, w, 2 * h, 1, 32, 0, 0, 0, 0, 0, 0)
    image = ih + bytes([10, 20, 30, 255, 40, 50, 60, 128] * h) + b"\0\0\0\0" * h
    entry = struct.pack("<BBBBHHII", w, h, 0, 0, 1, 32, len(image), 6 + 16)
    put("cursor", "icon_32_bit", struct.pack("<HHH", 0, 1, 1) + entry + image)


def midi_track(events):
    return b"MTrk" + struct.pack(">I", len(events)) + events


def midis():
    tempo = b"\x00\xff\x51\x03\x07\xa1\x20"
    notes = b"\x00\xc0\x05\x00\x90\x3c\x64\x60\x80\x3c\x00\x00\x90\x40\x64\x30\x40\x00"
    end = b"\x00\xff\x2f\x00"
    zero = b"MThd" + struct.pack(">IHHH", 6, 0, 1, 96) + midi_track(tempo + notes + end)
    put("midi", "format_0", zero)
    one = (b"MThd" + struct.pack(">IHHH", 6, 1, 2, 120) + midi_track(tempo + end) +
           midi_track(b"\x00\xb0\x07\x64\x00\xf0\x03\x43\x12\xf7" + notes + end))
    put("midi", "format_1_two_tracks", one)
    body = b"RMID" + b"data" + struct.pack("<I", len(zero)) + zero
    put("midi", "riff_wrapped", b"RIFF" + struct.pack("<I", len(body)) + body)


def sheet(width, length, margins, dpi_x, dpi_y, page_w, page_h, layout):
    """A print seed: paper and margins in hundredths of a millimetre, resolution, page, method."""
    return (struct.pack("<8i", width, length, *margins, dpi_x, dpi_y) +
            struct.pack("<HHi", page_w - 1, page_h - 1, layout))


def prints():
    put("print", "a4_300_default", sheet(21000, 29700, (420, 420, 420, 420), 300, 300, 660, 460, 0))
    put("print", "letter_600_alternate1", sheet(21590, 27940, (0, 0, 0, 0), 600, 600, 660, 460, 1))
    put("print", "a5_1200x600_alternate2",
        sheet(14800, 21000, (500, 300, 500, 300), 1200, 600, 660, 460, 2))
    put("print", "nine_km_754x486", sheet(900000000, 3500000, (0, 0, 0, 0), 754, 486, 660, 460, 0))
    put("print", "negative_margins",
        sheet(21000, 29700, (-2000000000, -1, -2000000000, -7), 2400, 2400, 401, 301, 2))
    put("print", "no_paper_odd_page", sheet(0, 0, (0, 0, 0, 0), 0, 0, 400, 301, 1))


def drawing_svg(extra=""):
    return ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
            'width="32" height="24"><circle cx="16" cy="12" r="9" fill="none" stroke="black"/>'
            '<line x1="7" y1="12" x2="25" y2="12" stroke="black"/>' + extra + "</svg>").encode()


def one_page_pdf(content):
    objects = [b"<< /Type /Catalog /Pages 2 0 R >>",
               b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
               b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 32 24] /Contents 4 0 R >>",
               b"<< /Length %d >>\nstream\n%s\nendstream" % (len(content), content)]
    pdf, offsets = b"%PDF-1.4\n", []
    for i, o in enumerate(objects):
        offsets.append(len(pdf))
        pdf += b"%d 0 obj\n%s\nendobj\n" % (i + 1, o)
    xref = len(pdf)
    pdf += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    pdf += b"".join(b"%010d 00000 n \n" % o for o in offsets)
    return pdf + b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (
        len(objects) + 1, xref)


def drawings():
    """The page maker's formats, each a small drawing (PIL writes the raster ones)."""
    import gzip
    import io
    from PIL import Image, ImageDraw

    im = Image.new("L", (32, 24), 255)
    d = ImageDraw.Draw(im)
    d.ellipse((7, 3, 25, 21), outline=0)
    d.line((7, 12, 25, 12), fill=0)

    def saved(image, fmt, **options):
        out = io.BytesIO()
        image.save(out, fmt, **options)
        return out.getvalue()

    rgba = im.convert("RGBA")
    put("page_maker", "grey.png", saved(im, "PNG"))
    put("page_maker", "rgba_interlaced.png", saved(rgba, "PNG", interlace=1))
    put("page_maker", "palette.png", saved(im.convert("P"), "PNG", transparency=255))
    put("page_maker", "baseline.jpg", saved(im, "JPEG", quality=80))
    put("page_maker", "progressive.jpg", saved(im.convert("RGB"), "JPEG", progressive=True))
    put("page_maker", "cmyk.jpg", saved(im.convert("CMYK"), "JPEG"))
    put("page_maker", "two_frames.gif", saved(im, "GIF", save_all=True,
                                              append_images=[im.rotate(90)]))
    put("page_maker", "grey.bmp", saved(im, "BMP"))
    put("page_maker", "fax_g4.tif", saved(im.convert("1"), "TIFF", compression="group4"))
    put("page_maker", "lzw_two_pages.tif", saved(im, "TIFF", compression="tiff_lzw", save_all=True,
                                                 append_images=[im]))
    put("page_maker", "lossless.webp", saved(rgba, "WEBP", lossless=True))
    put("page_maker", "lossy.webp", saved(im.convert("RGB"), "WEBP", quality=50))
    put("page_maker", "drawing.svg", drawing_svg())
    put("page_maker", "references.svg", drawing_svg(
        '<defs><path id="p" d="M1 1h4"/></defs><use xlink:href="#p"/><image xlink:href="x.png" '
        'width="4" height="4"/><rect width="2" height="2" style="fill:url(#p)"/>'))
    put("page_maker", "drawing.svgz", gzip.compress(drawing_svg(), mtime=0))
    put("page_maker", "drawing.pdf", one_page_pdf(b"1 w 4 4 24 16 re S 16 4 m 16 20 l S"))


if __name__ == "__main__":
    pages()
    waves()
    dibs()
    cursors()
    midis()
    prints()
    drawings()
