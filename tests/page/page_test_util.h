// Page files built byte by byte for the tests, and a fixture that runs each test in a fresh
// working directory with a main window to own the boxes and the three page buffers.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/base/globals.h"
#include "common/byte_files.h"
#include "common/scratch_files.h"
#include "common/test_window.h"
#include "harness/harness.h"
#include "page/colours.h"
#include "page/gmem.h"
#include "page/page_file.h"

inline void Put16(Bytes &b, size_t at, uint16_t v) {
  b[at] = v & 0xFF;
  b[at + 1] = v >> 8;
}
inline void Put32(Bytes &b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; i++) b[at + i] = (v >> (8 * i)) & 0xFF;
}
inline uint32_t Get32(const Bytes &b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t(b[at + 3]) << 24);
}

// The header fields of a page file. The defaults are those of a 660 x 460 line-art page with
// distinctive values in the fields the program must carry over unchanged.
struct PageHeader {
  uint16_t type = 'T' | ('B' << 8);
  uint32_t fileSize = 777;
  uint16_t clear = 1;  // bPageClear
  uint16_t reserved2 = 0xBEEF;
  uint32_t offBits = 62;
  uint32_t infoSize = 40;
  int32_t w = 660, h = 460;
  uint16_t planes = 1;
  uint16_t bits = 1;
  uint32_t compression = 0;
  uint32_t sizeImage = 38640;
  int32_t xPels = 1234, yPels = -5678;
  uint32_t clrUsed = 2, clrImportant = 99;
};

// The 54 header bytes.
inline Bytes HeaderBytes(const PageHeader &h) {
  Bytes b(54);
  Put16(b, 0, h.type);
  Put32(b, 2, h.fileSize);
  Put16(b, 6, h.clear);
  Put16(b, 8, h.reserved2);
  Put32(b, 10, h.offBits);
  Put32(b, 14, h.infoSize);
  Put32(b, 18, h.w);
  Put32(b, 22, h.h);
  Put16(b, 26, h.planes);
  Put16(b, 28, h.bits);
  Put32(b, 30, h.compression);
  Put32(b, 34, h.sizeImage);
  Put32(b, 38, h.xPels);
  Put32(b, 42, h.yPels);
  Put32(b, 46, h.clrUsed);
  Put32(b, 50, h.clrImportant);
  return b;
}

inline int LineArtRowBytes(int w) { return (w + 31) / 32 * 4; }

// A 1-bit line-art file: header, the 2-entry colour table, rows bottom-up, a set bit is
// background. line(x, y) (y from the top) says where the line art is; the padding bits past
// the W-th of each row are set as `padding` says, to show that they are ignored.
inline Bytes LineArtFile(PageHeader h, const std::function<bool(int, int)> &line,
                         bool padding = true) {
  const int rowBytes = LineArtRowBytes(h.w);
  Bytes b = HeaderBytes(h);
  const uint8_t table[8] = {0, 0, 0, 0x11, 255, 255, 255, 0x22};
  b.insert(b.end(), table, table + 8);
  b.resize(h.offBits, 0x5A);
  for (int r = 0; r < h.h; r++) {
    const int y = h.h - 1 - r;
    for (int i = 0; i < rowBytes; i++) {
      uint8_t byte = 0;
      for (int bit = 0; bit < 8; bit++) {
        const int x = i * 8 + bit;
        const bool set = x < h.w ? !line(x, y) : padding;
        if (set) byte |= 0x80 >> bit;
      }
      b.push_back(byte);
    }
  }
  return b;
}

// An 8-bit page as the program writes it: header, 256-entry colour table, W x H indices.
inline Bytes EightBitFile(int w, int h, const std::function<uint8_t(int, int)> &index,
                          const std::function<RGBQUAD(int)> &colour, uint16_t clear = 0) {
  PageHeader hd;
  hd.w = w;
  hd.h = h;
  hd.bits = 8;
  hd.clear = clear;
  hd.offBits = 1078;
  hd.sizeImage = w * h;
  hd.fileSize = 1078 + w * h;
  hd.clrUsed = 0;
  Bytes b = HeaderBytes(hd);
  for (int i = 0; i < 256; i++) {
    RGBQUAD q = colour(i);
    b.insert(b.end(), {q.rgbBlue, q.rgbGreen, q.rgbRed, q.rgbReserved});
  }
  for (int r = 0; r < h; r++)
    for (int x = 0; x < w; x++) b.push_back(index(x, h - 1 - r));
  return b;
}

// The page in memory as bytes: file header, info header and colour table, W x H pixels.
inline Bytes PageInMemory() {
  Bytes b(sizeof bmfhPage + sizeof bmiPage);
  memcpy(b.data(), &bmfhPage, sizeof bmfhPage);
  memcpy(b.data() + sizeof bmfhPage, &bmiPage, sizeof bmiPage);
  if (lpDib) {
    const size_t at = b.size();
    b.resize(at + PAGE_BUFFER_BYTES);
    memcpy(b.data() + at, lpDib, PAGE_BUFFER_BYTES);
  }
  return b;
}

inline LRESULT CALLBACK TestMainProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  return DefWindowProcA(hwnd, msg, wp, lp);
}

// Each test in a fresh directory, with the colour template built, a shown 800 x 600 pop-up
// as hwndMain and the page buffers allocated.
class PageDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tbh::Reset();
    scratch_.emplace("tb-page");
    BuildColourTemplate();
    RegisterTestClass("PageTestMain", TestMainProc);
    hwndMain = MakeTestPopup("PageTestMain");
    ASSERT_NE(nullptr, hwndMain);
    ShowWindow(hwndMain, SW_SHOWNORMAL);
    tbh::Pump();
    ASSERT_EQ(1, AllocPageBuffers());
  }
  void TearDown() override {
    MemFree(lpDib);
    MemFree(lpDibClear);
    MemFree(lpDibPrint);
    lpDib = lpDibClear = lpDibPrint = nullptr;
    if (hwndMain) DestroyWindow(hwndMain);
    hwndMain = nullptr;
    scratch_.reset();
  }

  std::optional<ktest::ScratchDir> scratch_;
};
