// Small files made to exhaust a reader: pictures that claim a huge size, drawings that take
// hours or gigabytes to draw, packed drawings that unpack without end.
#pragma once
#include <zlib.h>

#include <string>
#include <vector>

#include "common/byte_files.h"
#include "sample_drawings.h"

inline void PutBigEndian(Bytes &b, uint32_t v) {
  for (int i = 3; i >= 0; i--) b.push_back(uint8_t(v >> (8 * i)));
}

inline void PngChunk(Bytes &png, const char *type, const Bytes &data) {
  PutBigEndian(png, uint32_t(data.size()));
  Bytes body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  png.insert(png.end(), body.begin(), body.end());
  PutBigEndian(png, uint32_t(crc32(0, body.data(), uInt(body.size()))));
}

// A PNG header of w x h grey pixels and a little data: enough for any reader to learn its size.
inline Bytes PngClaiming(uint32_t w, uint32_t h) {
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  Bytes ihdr;
  PutBigEndian(ihdr, w);
  PutBigEndian(ihdr, h);
  ihdr.insert(ihdr.end(), {8, 0, 0, 0, 0});
  PngChunk(png, "IHDR", ihdr);
  PngChunk(png, "IDAT", {0x78, 0x9c, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01});
  PngChunk(png, "IEND", {});
  return png;
}

inline std::string Base64(const Bytes &b) {
  const char *digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < b.size(); i += 3) {
    const uint32_t v = uint32_t(b[i]) << 16 | (i + 1 < b.size() ? b[i + 1] << 8 : 0) |
                       (i + 2 < b.size() ? b[i + 2] : 0);
    out += digits[v >> 18 & 63];
    out += digits[v >> 12 & 63];
    out += i + 1 < b.size() ? digits[v >> 6 & 63] : '=';
    out += i + 2 < b.size() ? digits[v & 63] : '=';
  }
  return out;
}

// An SVG whose one filter takes seconds of processor time for every pixel row it erodes.
inline std::string SlowFilterSvg() {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"660\" height=\"460\"><filter id=\"f\" "
         "x=\"0\" y=\"0\" width=\"1\" height=\"1\"><feMorphology radius=\"400\"/></filter><rect "
         "width=\"660\" height=\"460\" filter=\"url(#f)\"/></svg>";
}

// An SVG whose filter keeps sixty full-size results at once: half a gigabyte.
inline std::string GreedyFilterSvg() {
  std::string prims, merge;
  for (int i = 0; i < 60; i++) {
    prims += "<feGaussianBlur in=\"" + (i ? "r" + std::to_string(i - 1) : "SourceGraphic") +
             "\" stdDeviation=\"1\" result=\"r" + std::to_string(i) + "\"/>";
    merge += "<feMergeNode in=\"r" + std::to_string(i) + "\"/>";
  }
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"660\" height=\"460\"><filter "
         "id=\"f\">" +
         prims + "<feMerge>" + merge + "</feMerge></filter><rect width=\"600\" height=\"400\" " +
         "filter=\"url(#f)\"/></svg>";
}

// A PDF page drawing a form that draws the form before it twice, `depth` deep: 2^depth lines.
inline std::string NestedFormsPdf(int depth) {
  std::string resources;
  for (int i = 0; i < depth; i++)
    resources += "/F" + std::to_string(i) + " " + std::to_string(5 + i) + " 0 R ";
  resources = "/Resources << /XObject << " + resources + ">> >>";
  const std::string top = "/F" + std::to_string(depth - 1) + " Do";
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Contents 4 0 R " + resources + " >>",
      "<< /Length " + std::to_string(top.size()) + " >>\nstream\n" + top + "\nendstream"};
  for (int i = 0; i < depth; i++) {
    const std::string body =
        i ? "/F" + std::to_string(i - 1) + " Do /F" + std::to_string(i - 1) + " Do"
          : "1 w 10 10 m 290 190 l S";
    objects.push_back("<< /Type /XObject /Subtype /Form /BBox [0 0 300 200] " + resources +
                      " /Length " + std::to_string(body.size()) + " >>\nstream\n" + body +
                      "\nendstream");
  }
  return PdfFile(objects);
}

// An SVGZ of a few kilobytes that unpacks to `megabytes` of spaces inside an SVG.
inline Bytes SvgzBomb(int megabytes) {
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">";
  svg.append(size_t(megabytes) << 20, ' ');
  svg += "</svg>";
  uLongf size = compressBound(uLong(svg.size()));
  Bytes packed(size + 18);
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
  z.next_in = reinterpret_cast<Bytef *>(svg.data());
  z.avail_in = uInt(svg.size());
  z.next_out = packed.data();
  z.avail_out = uInt(packed.size());
  deflate(&z, Z_FINISH);
  packed.resize(z.total_out);
  deflateEnd(&z);
  return packed;
}

// A progressive JPEG whose first scan (with the table before it) comes `repeats` times more:
// libjpeg takes each repeat with a warning only, one more pass over every pixel.
inline Bytes JpegOfManyScans(const Bytes &progressive, int repeats) {
  const Bytes &b = progressive;
  size_t at = 2, from = 0, to = 0;
  while (at + 4 <= b.size() && !to) {
    const uint8_t marker = b[at + 1];
    const size_t length = size_t(b[at + 2]) << 8 | b[at + 3];
    if (marker == 0xC4 && !from) from = at;  // the Huffman table of the first scan
    at += 2 + length;
    if (marker == 0xDA) {  // its coded data runs to the next marker
      while (at + 1 < b.size() &&
             !(b[at] == 0xFF && b[at + 1] != 0 && (b[at + 1] < 0xD0 || b[at + 1] > 0xD7)))
        at++;
      to = at;
    }
  }
  Bytes out(b.begin(), b.begin() + long(to));
  for (int i = 0; i < repeats; i++)
    out.insert(out.end(), b.begin() + long(from), b.begin() + long(to));
  out.insert(out.end(), b.begin() + long(to), b.end());
  return out;
}
