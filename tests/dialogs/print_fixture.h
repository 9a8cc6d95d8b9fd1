// Printing the whole program's page onto a sheet of a given printable area, and reading the
// sheet back.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "commdlg/destinations.h"
#include "commdlg/print_dialog.h"
#include "common/pdf_raster.h"
#include "common/program_dir.h"
#include "dialogs/print.h"
#include "page/colours.h"

// The sheets are made at 288 dpi, a quarter point to the pixel, so that pixel edges in the
// PDF are exact.
constexpr int kSheetDpi = 288;
constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000;

class PrintTest : public ProgramDirTest {
 protected:
  void TearDown() override {
    ProgramDirTest::TearDown();
    tbw::commdlg::SetFixedDestination(std::nullopt);
  }

  // The only printer is a sheet of xPage x yPage device pixels, written to sheet.pdf.
  void UseSheet(int xPage, int yPage, std::function<void()> whileSending = {}) {
    tbw::commdlg::Destination d;
    d.label = "Test sheet";
    // A sheet without a printable area is an inch square.
    d.geometry = tbw::backend::SheetGeometry{
        xPage, yPage, kSheetDpi, kSheetDpi, xPage ? xPage : kSheetDpi, yPage ? yPage : kSheetDpi,
        0,     0};
    d.outputPath = (dir_ / "sheet.pdf").string();
    d.whileSending = std::move(whileSending);
    tbw::commdlg::SetFixedDestination(d);
  }

  void WriteLayout(int32_t layout) {
    std::ofstream f("printer.dta", std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char *>(&layout), 4);
  }

  // Paints the page so that every edge and each corner differ: a band of colour 29 all
  // round, a block of colour 100 near the top-left corner and one of 150 near the right edge.
  void PaintMarkers() {
    int w = PageWidth(), h = PageHeight();
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        BYTE *p = PagePixel(x, y);
        if (x < 2 || y < 2 || x >= w - 2 || y >= h - 2) *p = 29;
        if (x >= 10 && x < 50 && y >= 10 && y < 30) *p = 100;
        if (x >= w - 40 && x < w - 10 && y >= h / 2 && y < h / 2 + 60) *p = 150;
      }
  }

  // P, then Enter in the Print dialog, then the sheet it wrote.
  tbw::Surface PrintSheet(int rasterDpi = kSheetDpi) {
    tbh::PressKey('P');
    EXPECT_TRUE(tbh::WaitIdle());
    EXPECT_TRUE(tbw::commdlg::PrintDialogNow().open);
    tbh::PressKey(VK_RETURN);
    EXPECT_TRUE(tbh::WaitIdle());
    EXPECT_FALSE(tbw::commdlg::PrintDialogNow().open);
    return pdft::Rasterise((dir_ / "sheet.pdf").string(), rasterDpi);
  }
};

// The smallest rectangle holding every pixel that is not white.
inline tbw::IRect InkBounds(const tbw::Surface &s) {
  tbw::IRect b{s.width, s.height, 0, 0};
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x)
      if (s.pixels[size_t(y) * s.width + x] != kWhite) {
        b.left = std::min(b.left, x), b.right = std::max(b.right, x + 1);
        b.top = std::min(b.top, y), b.bottom = std::max(b.bottom, y + 1);
      }
  return b;
}

// The colour page pixels print in: the page's own colours, unpainted areas white.
inline uint32_t PrintedColour(BYTE index) {
  if (index == BLANK_INDEX) index = PRINT_WHITE_INDEX;
  const RGBQUAD &q = bmiPage.bmiColors[index];
  return (uint32_t(q.rgbRed) << 16) | (uint32_t(q.rgbGreen) << 8) | q.rgbBlue;
}

// What cell (u, v) of the framed, turned picture holds: u across the sheet, v down it.
inline uint32_t FramedCell(int u, int v, int frame) {
  int w = PageWidth(), h = PageHeight();
  int c = u - frame, r = v - frame;
  if (c < 0 || c >= h || r < 0 || r >= w) return kBlack;
  // Sheet column c is page row c from the top; sheet row r is page column w - 1 - r.
  return PrintedColour(*PagePixel(w - 1 - r, c));
}

// Checks the centre of every cell of the framed picture on the sheet, given where each
// cell's column and row land; returns the number of cells that differ.
inline int CountWrongCells(const tbw::Surface &s, int frame, const std::function<int(int)> &cellX,
                           const std::function<int(int)> &cellY) {
  int fw = PageHeight() + 2 * frame, fh = PageWidth() + 2 * frame, wrong = 0;
  for (int v = 0; v < fh; ++v) {
    int y = cellY(v);
    if (y < 0 || y >= s.height) continue;
    for (int u = 0; u < fw; ++u) {
      int x = cellX(u);
      if (x < 0 || x >= s.width) continue;
      if (s.pixels[size_t(y) * s.width + x] != FramedCell(u, v, frame) && ++wrong <= 5)
        ADD_FAILURE() << "cell (" << u << ", " << v << ") at (" << x << ", " << y << ")";
    }
  }
  return wrong;
}
