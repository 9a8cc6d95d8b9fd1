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


if __name__ == "__main__":
    pages()
    waves()
    dibs()
    cursors()
    midis()
    prints()
