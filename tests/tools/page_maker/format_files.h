// A drawing written in each format a scanner, a camera or the web gives, through Debian's
// own writers (libpng, libjpeg-turbo, libtiff, libwebp, zlib), and small hostile files.
#pragma once
#include <png.h>
#include <tiffio.h>
#include <webp/encode.h>
#include <webp/mux.h>
#include <zlib.h>

#include <cstdio>
#include <string>
#include <vector>

// libjpeg's header needs size_t and FILE declared first.
#include <jpeglib.h>

#include "common/byte_files.h"
#include "drawing_canvas.h"

// Grey levels, rows top-down.
struct GreyPixels {
  int w, h;
  std::vector<uint8_t> px;
};

inline GreyPixels CirclePixels() {
  Canvas c(660, 460);
  c.Ring(330, 230, 180, 3, 0);
  c.Line(150, 230, 510, 230, 3, 0);
  GreyPixels g{c.W(), c.H(), std::vector<uint8_t>(size_t(c.W()) * c.H())};
  for (int y = 0; y < c.H(); y++)
    for (int x = 0; x < c.W(); x++) g.px[size_t(y) * c.W() + x] = c.At(x, y);
  return g;
}

// PNG through libpng's simple writer: `format` PNG_FORMAT_... of the grey drawing; where it
// has alpha, the paper is transparent.
inline std::string WritePngAs(const GreyPixels &g, png_uint_32 format, const std::string &name) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = g.w;
  image.height = g.h;
  image.format = format;
  const int channels = PNG_IMAGE_SAMPLE_CHANNELS(format);
  const bool wide = format & PNG_FORMAT_FLAG_LINEAR;
  std::vector<uint16_t> wideRows;
  std::vector<uint8_t> rows;
  for (uint8_t v : g.px)
    for (int c = 0; c < channels; c++) {
      const bool alpha = (format & PNG_FORMAT_FLAG_ALPHA) && c == channels - 1;
      const int value = alpha ? 255 - v : (format & PNG_FORMAT_FLAG_ALPHA) ? 0 : v;
      if (wide)
        wideRows.push_back(uint16_t(value * 257));
      else
        rows.push_back(uint8_t(value));
    }
  png_image_write_to_file(&image, name.c_str(), 0,
                          wide ? static_cast<const void *>(wideRows.data()) : rows.data(), 0,
                          nullptr);
  return name;
}

// JPEG through libjpeg: arithmetic coding, progressive, or CMYK as Adobe's software stores
// it (inverted).
enum class JpegKind { Arithmetic, Progressive, AdobeCmyk };
inline std::string WriteJpegAs(const GreyPixels &g, JpegKind kind, const std::string &name) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr err{};
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  FILE *f = std::fopen(name.c_str(), "wb");
  jpeg_stdio_dest(&cinfo, f);
  cinfo.image_width = g.w;
  cinfo.image_height = g.h;
  const bool cmyk = kind == JpegKind::AdobeCmyk;
  cinfo.input_components = cmyk ? 4 : 1;
  cinfo.in_color_space = cmyk ? JCS_CMYK : JCS_GRAYSCALE;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 95, TRUE);
  if (kind == JpegKind::Arithmetic) cinfo.arith_code = TRUE;
  if (kind == JpegKind::Progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<uint8_t> row(size_t(g.w) * cinfo.input_components);
  while (cinfo.next_scanline < cinfo.image_height) {
    const uint8_t *grey = &g.px[size_t(cinfo.next_scanline) * g.w];
    for (int x = 0; x < g.w; x++) {
      if (!cmyk) {
        row[x] = grey[x];
        continue;
      }
      // No colour ink, the grey in black; inverted: 255 is no ink.
      row[4 * x] = row[4 * x + 1] = row[4 * x + 2] = 255;
      row[4 * x + 3] = grey[x];
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::fclose(f);
  return name;
}

// TIFF through libtiff, `pages` pages of the drawing: 1-bit CCITT group 4 as a scanner's
// black-and-white mode writes it, or 8-bit grey with LZW.
inline std::string WriteTiffAs(const GreyPixels &g, bool fax, int pages, const std::string &name) {
  TIFF *tif = TIFFOpen(name.c_str(), "w");
  for (int p = 0; p < pages; p++) {
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, g.w);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, g.h);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, fax ? 1 : 8);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, fax ? COMPRESSION_CCITTFAX4 : COMPRESSION_LZW);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, fax ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, g.h);
    if (pages > 1) {
      TIFFSetField(tif, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
      TIFFSetField(tif, TIFFTAG_PAGENUMBER, p, pages);
    }
    std::vector<uint8_t> row(fax ? (g.w + 7) / 8 : g.w);
    for (int y = 0; y < g.h; y++) {
      std::fill(row.begin(), row.end(), 0);
      for (int x = 0; x < g.w; x++) {
        const uint8_t v = g.px[size_t(y) * g.w + x];
        if (!fax)
          row[x] = v;
        else if (v < 128)
          row[x / 8] |= uint8_t(0x80 >> (x % 8));  // a set bit is black
      }
      TIFFWriteScanline(tif, row.data(), y, 0);
    }
    TIFFWriteDirectory(tif);
  }
  TIFFClose(tif);
  return name;
}

// WebP through libwebp, lossless, the paper transparent.
inline std::string WriteWebp(const GreyPixels &g, const std::string &name) {
  std::vector<uint8_t> rgba;
  for (uint8_t v : g.px) rgba.insert(rgba.end(), {0, 0, 0, uint8_t(255 - v)});
  uint8_t *out = nullptr;
  const size_t size = WebPEncodeLosslessRGBA(rgba.data(), g.w, g.h, g.w * 4, &out);
  WriteBytes(name, Bytes(out, out + size));
  WebPFree(out);
  return name;
}

// An animated WebP through libwebp's encoder: the drawing, then a blank frame.
inline std::string WriteAnimatedWebp(const GreyPixels &g, const std::string &name) {
  WebPAnimEncoderOptions options;
  WebPAnimEncoderOptionsInit(&options);
  WebPAnimEncoder *encoder = WebPAnimEncoderNew(g.w, g.h, &options);
  WebPConfig config;
  WebPConfigInit(&config);
  config.lossless = 1;
  for (int frame = 0; frame < 2; frame++) {
    WebPPicture picture;
    WebPPictureInit(&picture);
    picture.use_argb = 1;
    picture.width = g.w;
    picture.height = g.h;
    WebPPictureAlloc(&picture);
    for (size_t i = 0; i < g.px.size(); i++) {
      const uint32_t v = frame ? 255 : g.px[i];
      picture.argb[i] = 0xff000000u | v << 16 | v << 8 | v;
    }
    WebPAnimEncoderAdd(encoder, &picture, frame * 500, &config);
    WebPPictureFree(&picture);
  }
  WebPAnimEncoderAdd(encoder, nullptr, 1000, nullptr);
  WebPData data;
  WebPDataInit(&data);
  WebPAnimEncoderAssemble(encoder, &data);
  WriteBytes(name, Bytes(data.bytes, data.bytes + data.size));
  WebPDataClear(&data);
  WebPAnimEncoderDelete(encoder);
  return name;
}

inline std::string WriteGzip(const std::string &text, const std::string &name) {
  gzFile f = gzopen(name.c_str(), "wb9");
  gzwrite(f, text.data(), unsigned(text.size()));
  gzclose(f);
  return name;
}

// The circle as an SVG drawing, 660 x 460.
inline std::string CircleSvg(const std::string &extra = "") {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
         "width=\"660\" height=\"460\">"
         "<circle cx=\"330\" cy=\"230\" r=\"180\" fill=\"none\" stroke=\"black\" "
         "stroke-width=\"3\"/><line x1=\"150\" y1=\"230\" x2=\"510\" y2=\"230\" "
         "stroke=\"black\" stroke-width=\"3\"/>" +
         extra + "</svg>";
}

inline std::string WriteText(const std::string &text, const std::string &name) {
  WriteBytes(name, Bytes(text.begin(), text.end()));
  return name;
}

// A GIF of `frames` frames, 4 x 4 pixels, black and white, written by hand: LZW codes of 3
// bits, a clear code after every two pixels, so the code size never grows.
inline std::string WriteGif(int frames, const std::string &name) {
  Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 4, 0, 4, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255};
  for (int f = 0; f < frames; f++) {
    gif.insert(gif.end(), {0x2C, 0, 0, 0, 0, 4, 0, 4, 0, 0, 2});
    std::vector<int> codes;
    for (int i = 0; i < 16; i++) {
      if (i % 2 == 0) codes.push_back(4);  // clear
      codes.push_back((i + f) % 3 ? 1 : 0);
    }
    codes.push_back(5);  // end
    Bytes data;
    uint32_t bits = 0;
    int count = 0;
    for (int c : codes) {
      bits |= uint32_t(c) << count;
      count += 3;
      while (count >= 8) {
        data.push_back(uint8_t(bits));
        bits >>= 8;
        count -= 8;
      }
    }
    if (count) data.push_back(uint8_t(bits));
    gif.push_back(uint8_t(data.size()));
    gif.insert(gif.end(), data.begin(), data.end());
    gif.push_back(0);
  }
  gif.push_back(0x3B);
  WriteBytes(name, gif);
  return name;
}
