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
#include "app/base/globals.h"
#include "page/colours.h"
#include "common/bmp_file.h"
#include "harness/harness.h"
#include "page/page_file.h"
#include "page/page_list.h"

namespace apptest {

// The art the build drew, as the tests compare it with the screen.
using Bitmap = tbt::Bitmap;
inline Bitmap LoadArt(const std::string &name) { return tbt::ReadArt(name); }
// A little-endian field of a file's bytes.
template <typename T>
T Field(const std::vector<uint8_t> &b, size_t at) {
  return tbt::BmpField<T>(b, at);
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
  const uint32_t offBits = tbt::BmpField<uint32_t>(b, 10);
  const int w = tbt::BmpField<int32_t>(b, 18), h = tbt::BmpField<int32_t>(b, 22);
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
