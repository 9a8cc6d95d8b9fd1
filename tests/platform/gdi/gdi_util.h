// Small fixtures for the GDI tests: colour memory DCs and DIBs built in memory.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "gdi/objects.h"
#include "gdi/target.h"
#include "winapi.h"

namespace gdit {

// A memory DC with a w x h 32-bit bitmap selected, filled with one colour.
struct MemDc {
  HDC dc = nullptr;
  HBITMAP bm = nullptr;
  HGDIOBJ old = nullptr;
  int w = 0, h = 0;
  MemDc(int w_, int h_, COLORREF fill = RGB(0, 0, 0)) : w(w_), h(h_) {
    dc = CreateCompatibleDC(nullptr);
    bm = CreateBitmap(w, h, 1, 32, nullptr);
    old = SelectObject(dc, bm);
    Fill(fill);
  }
  ~MemDc() {
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bm);
  }
  void Fill(COLORREF c) {
    HBRUSH br = CreateSolidBrush(c);
    RECT r{0, 0, w, h};
    FillRect(dc, &r, br);
    DeleteObject(br);
  }
  // Reads the bitmap directly: the tests look at many pixels. GetPixel has its own tests.
  COLORREF At(int x, int y) const {
    if (x < 0 || y < 0 || x >= w || y >= h) return CLR_INVALID;
    return tbw::gdi::ToColorref(tbw::gdi::GetBitmap(bm)->surface.Row(y)[x]);
  }
  // Every pixel as a string of one character per pixel, rows separated by '|', using `key`
  // to name colours ('?' for any other).
  std::string Map(const std::vector<std::pair<char, COLORREF>> &key) const {
    std::string s;
    for (int y = 0; y < h; ++y) {
      if (y) s += '|';
      for (int x = 0; x < w; ++x) {
        COLORREF c = At(x, y);
        char ch = '?';
        for (auto &k : key) {
          if (k.second == c) ch = k.first;
        }
        s += ch;
      }
    }
    return s;
  }
};

// A DIB: header, colour table and bits, rows padded to 4 bytes.
struct Dib {
  std::vector<uint8_t> info;  // BITMAPINFOHEADER + colour table
  std::vector<uint8_t> bits;
  int w = 0, h = 0, bpp = 0;
  size_t stride = 0;
  Dib(int w_, int h_, int bpp_, bool topDown, int colours = -1) : w(w_), h(h_), bpp(bpp_) {
    int table = bpp <= 8 ? (colours < 0 ? (1 << bpp) : colours) : 0;
    info.assign(sizeof(BITMAPINFOHEADER) + 4 * table, 0);
    BITMAPINFOHEADER hdr{};
    hdr.biSize = sizeof(BITMAPINFOHEADER);
    hdr.biWidth = w;
    hdr.biHeight = topDown ? -h : h;
    hdr.biPlanes = 1;
    hdr.biBitCount = static_cast<WORD>(bpp);
    hdr.biCompression = BI_RGB;
    hdr.biClrUsed = colours < 0 ? 0 : colours;
    std::memcpy(info.data(), &hdr, sizeof hdr);
    stride = ((size_t(w) * bpp + 31) / 32) * 4;
    bits.assign(stride * h, 0);
    topDown_ = topDown;
  }
  const BITMAPINFO *bmi() const { return reinterpret_cast<const BITMAPINFO *>(info.data()); }
  void SetColour(int i, COLORREF c) {
    uint8_t *q = info.data() + sizeof(BITMAPINFOHEADER) + 4 * i;
    q[0] = GetBValue(c), q[1] = GetGValue(c), q[2] = GetRValue(c), q[3] = 0;
  }
  // Stored row of picture row y (0 = top).
  uint8_t *Row(int y) { return bits.data() + stride * (topDown_ ? y : h - 1 - y); }
  // Sets the pixel at picture (x, y), y from the top: an index, or 0x00RRGGBB for 24/32 bits.
  void Set(int x, int y, uint32_t v) {
    uint8_t *r = Row(y);
    switch (bpp) {
      case 1:
        r[x / 8] = (r[x / 8] & ~(0x80 >> (x % 8))) | ((v & 1) << (7 - x % 8));
        break;
      case 4:
        r[x / 2] = (x % 2) ? ((r[x / 2] & 0xF0) | (v & 15)) : ((r[x / 2] & 0x0F) | (v << 4));
        break;
      case 8:
        r[x] = static_cast<uint8_t>(v);
        break;
      case 24:
        r[3 * x] = v & 0xFF, r[3 * x + 1] = (v >> 8) & 0xFF, r[3 * x + 2] = (v >> 16) & 0xFF;
        break;
      case 32:
        std::memcpy(r + 4 * x, &v, 4);
        break;
    }
  }

 private:
  bool topDown_ = false;
};

}  // namespace gdit
