// The whole program on its own thread in a fresh working directory seeded with the six pages,
// and readers for the bitmaps the build drew, to compare the screen with.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/buttons.h"
#include "common/byte_files.h"
#include "common/program_dir.h"
#include "app/globals.h"
#include "page/colours.h"
#include "harness/harness.h"
#include "page/page_file.h"
#include "page/page_list.h"

namespace apptest {

// A BMP file of 8 or 24 bits per pixel as the asset tools write it, top-down 0xRRGGBB.
struct Bitmap {
  int w = 0, h = 0;
  std::vector<uint32_t> rgb;
  uint32_t At(int x, int y) const { return rgb[static_cast<size_t>(y) * w + x]; }
};

template <typename T>
T Field(const std::vector<uint8_t> &b, size_t at) {
  T v;
  memcpy(&v, b.data() + at, sizeof v);
  return v;
}

// The bitmap the build drew for resource `name` (bitmaps/<name>.bmp below the gen folder).
inline Bitmap LoadArt(const std::string &name) {
  Bitmap out;
  const std::vector<uint8_t> b = ReadBytes(std::string(TB_GEN_DIR) + "/bitmaps/" + name + ".bmp");
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return out;
  const uint32_t offBits = Field<uint32_t>(b, 10);
  const uint32_t headerSize = Field<uint32_t>(b, 14);
  const int w = Field<int32_t>(b, 18), h = Field<int32_t>(b, 22);
  const int bits = Field<uint16_t>(b, 28);
  if (w <= 0 || h <= 0 || (bits != 8 && bits != 24)) return out;
  const size_t stride = (static_cast<size_t>(w) * bits / 8 + 3) & ~size_t{3};
  if (b.size() < offBits + stride * h) return out;
  out.w = w;
  out.h = h;
  out.rgb.resize(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; y++) {
    const uint8_t *row = &b[offBits + (h - 1 - y) * stride];
    for (int x = 0; x < w; x++) {
      const uint8_t *p = bits == 24 ? row + 3 * x : &b[14 + headerSize + 4 * row[x]];
      out.rgb[static_cast<size_t>(y) * w + x] = (p[2] << 16) | (p[1] << 8) | p[0];
    }
  }
  return out;
}

struct Rect {
  int x, y, w, h;
  bool Contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

// Pixels of the screen frame whose colour differs from `art` (its part at (sx, sy), w x h)
// drawn at (x, y), leaving out the pixels inside any of `covered`.
inline int Mismatches(const std::vector<uint32_t> &frame, const Bitmap &art, int sx, int sy, int w,
                      int h, int x, int y, const std::vector<Rect> &covered = {}) {
  if (art.w < sx + w || art.h < sy + h) return w * h;
  int bad = 0;
  for (int j = 0; j < h; j++)
    for (int i = 0; i < w; i++) {
      bool skip = false;
      for (const Rect &r : covered) skip = skip || r.Contains(x + i, y + j);
      if (!skip && frame[(y + j) * 800 + x + i] != art.At(sx + i, sy + j)) bad++;
    }
  return bad;
}

inline Rect ButtonRect(const BUTTONDEF &b) { return {b.x, b.y, b.cx, b.cy}; }

// The page file as the program saved it: the colour index of page point (x, y).
inline int SavedPixel(const std::string &file, int x, int y) {
  const std::vector<uint8_t> b = ReadBytes(file);
  if (b.size() < 54) return -1;
  const uint32_t offBits = Field<uint32_t>(b, 10);
  const int w = Field<int32_t>(b, 18), h = Field<int32_t>(b, 22);
  const size_t at = offBits + static_cast<size_t>(h - 1 - y) * w + x;
  return at < b.size() ? b[at] : -1;
}

// A blank page point that a test may paint: not line art, well inside the page.
inline void FindBlankPoint(int *x, int *y) {
  for (*y = 200; *y < PageHeight(); ++*y)
    for (*x = 300; *x < PageWidth(); ++*x)
      if (*PagePixel(*x, *y) == BLANK_INDEX) return;
  FAIL() << "no blank point";
}

}  // namespace apptest

// Runs the program in a temporary folder holding copies of the generated page files.
class AppTest : public ProgramDirTest {};
