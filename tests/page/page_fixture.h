// A page in memory for the fill and wipe tests, drawn from text or generated, and a reference
// four-neighbour fill written independently of the program's (depth-first, explicit stack).
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "page/colours.h"
#include "page/page_file.h"

// A page the test owns: lpDib and lpDibClear point into it for its lifetime.
class TestPage {
 public:
  TestPage(int w, int h, uint8_t fill = BLANK_INDEX)
      : w_(w), h_(h), dib_(w * h, fill), mask_(w * h) {
    BuildColourTemplate();
    memset(&bmfhPage, 0, sizeof bmfhPage);
    bmfhPage.bfType = 'T' | ('B' << 8);
    memset(&bmiPage, 0, sizeof bmiPage);
    bmiPage.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmiPage.bmiHeader.biWidth = w;
    bmiPage.bmiHeader.biHeight = h;
    bmiPage.bmiHeader.biPlanes = 1;
    bmiPage.bmiHeader.biBitCount = 8;
    bmiPage.bmiHeader.biSizeImage = w * h;
    CopyColourTemplate(bmiPage.bmiColors);
    lpDib = dib_.data();
    lpDibClear = mask_.data();
  }
  // Rows top-down; '#' line, '.' blank, 'a'..'z' paint colours 1..26, 'K' the black paint 85.
  explicit TestPage(const std::vector<std::string> &rows)
      : TestPage(static_cast<int>(rows[0].size()), static_cast<int>(rows.size())) {
    for (int y = 0; y < h_; y++)
      for (int x = 0; x < w_; x++) Set(x, y, FromChar(rows[y][x]));
  }
  ~TestPage() {
    lpDib = nullptr;
    lpDibClear = nullptr;
  }
  TestPage(const TestPage &) = delete;
  TestPage &operator=(const TestPage &) = delete;

  static uint8_t FromChar(char c) {
    if (c == '#') return LINE_INDEX;
    if (c == '.') return BLANK_INDEX;
    if (c == 'K') return 85;
    return static_cast<uint8_t>(c - 'a' + 1);
  }
  int W() const { return w_; }
  int H() const { return h_; }
  uint8_t At(int x, int y) const { return dib_[(h_ - 1 - y) * w_ + x]; }
  void Set(int x, int y, uint8_t v) { dib_[(h_ - 1 - y) * w_ + x] = v; }
  // The page top-down, one index per pixel.
  std::vector<uint8_t> TopDown() const {
    std::vector<uint8_t> out;
    for (int y = 0; y < h_; y++)
      for (int x = 0; x < w_; x++) out.push_back(At(x, y));
    return out;
  }
  int Count(uint8_t v) const {
    int n = 0;
    for (uint8_t p : dib_) n += p == v;
    return n;
  }

 private:
  int w_, h_;
  std::vector<uint8_t> dib_, mask_;
};

// What a four-neighbour fill of (x, y) with colour makes of a top-down page; the number of
// pixels it paints goes to *painted.
inline std::vector<uint8_t> ReferenceFill(std::vector<uint8_t> px, int w, int h, int x, int y,
                                          uint8_t colour, int *painted = nullptr) {
  int n = 0;
  std::vector<std::pair<int, int>> stack{{x, y}};
  while (!stack.empty()) {
    auto [cx, cy] = stack.back();
    stack.pop_back();
    if (cx < 0 || cy < 0 || cx >= w || cy >= h) continue;
    uint8_t &p = px[cy * w + cx];
    if (p == LINE_INDEX || p == colour) continue;
    p = colour;
    n++;
    stack.push_back({cx + 1, cy});
    stack.push_back({cx - 1, cy});
    stack.push_back({cx, cy + 1});
    stack.push_back({cx, cy - 1});
  }
  if (painted) *painted = n;
  return px;
}
