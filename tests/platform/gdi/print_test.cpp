// Printer DCs: the job's order of calls, the document handed on, and drawing at printer size.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "common/pdf_raster.h"
#include "gdi/printer.h"
#include "gdi_util.h"

namespace {

struct Record {
  std::vector<std::string> calls;
  std::string pdf;
  bool failEnd = false;
  // The document rasterised at the printer's 288 dpi (a quarter point per pixel, exact in
  // binary, so that pixel edges fall where they belong).
  tbw::Surface Sheet() const {
    char name[] = "/tmp/tb-sheet-XXXXXX";
    int fd = mkstemp(name);
    if (fd < 0) return {};
    close(fd);
    std::ofstream(name, std::ios::binary) << pdf;
    tbw::Surface s = pdft::Rasterise(name, 288);
    unlink(name);
    return s;
  }
};

class CaptureSink : public tbw::backend::PrintSink {
 public:
  explicit CaptureSink(Record *r) : r_(r) {}
  bool StartDoc(const std::string &name) override {
    r_->calls.push_back("start " + name);
    return true;
  }
  bool EndDoc(const std::string &pdf, const std::function<bool()> &keepSending) override {
    r_->calls.push_back("end");
    r_->pdf = pdf;
    keepSending();
    return !r_->failEnd;
  }
  void Abort() override { r_->calls.push_back("abort"); }

 private:
  Record *r_;
};

HDC MakePrinter(Record *r, int w = 240, int h = 320, int offX = 0, int offY = 0) {
  auto page = std::make_unique<tbw::gdi::PrinterPage>();
  page->width = w;
  page->height = h;
  page->physicalWidth = w + 2 * offX;
  page->physicalHeight = h + 2 * offY;
  page->offsetX = offX;
  page->offsetY = offY;
  page->dpiX = page->dpiY = 288;
  page->sink = std::make_unique<CaptureSink>(r);
  return tbw::gdi::CreatePrinterDcObject(std::move(page));
}

int gAbortCalls = 0;
BOOL CALLBACK CountingAbort(HDC, int) {
  ++gAbortCalls;
  return TRUE;
}
BOOL CALLBACK Cancelling(HDC, int) { return FALSE; }

DOCINFOA Doc() {
  DOCINFOA di{};
  di.cbSize = sizeof di;
  di.lpszDocName = "Tintabel: Printing";
  return di;
}

}  // namespace

TEST(GdiPrint, OnePageJobReachesTheSinkWithItsPixels) {
  Record rec;
  HDC hdc = MakePrinter(&rec);
  EXPECT_EQ(GetDeviceCaps(hdc, HORZRES), 240);
  EXPECT_EQ(GetDeviceCaps(hdc, VERTRES), 320);
  EXPECT_EQ(GetDeviceCaps(hdc, TECHNOLOGY), DT_RASPRINTER);
  EXPECT_EQ(GetDeviceCaps(hdc, LOGPIXELSY), 288);
  gAbortCalls = 0;
  EXPECT_GT(SetAbortProc(hdc, CountingAbort), 0);
  DOCINFOA di = Doc();
  ASSERT_GT(StartDocA(hdc, &di), 0);
  ASSERT_GT(StartPage(hdc), 0);

  // A 2 x 2 DIB stretched to 100 x 100 at (20, 30), and a black polygon.
  gdit::Dib dib(2, 2, 8, false);
  dib.SetColour(1, RGB(255, 0, 0));
  dib.SetColour(2, RGB(0, 0, 255));
  dib.Set(0, 0, 1);
  dib.Set(1, 1, 2);
  EXPECT_EQ(StretchDIBits(hdc, 20, 30, 100, 100, 0, 0, 2, 2, dib.bits.data(), dib.bmi(),
                          DIB_RGB_COLORS, SRCCOPY),
            2);
  HGDIOBJ oldPen = SelectObject(hdc, GetStockObject(BLACK_PEN));
  HGDIOBJ oldBrush = SelectObject(hdc, GetStockObject(BLACK_BRUSH));
  POINT pts[4] = {{150, 200}, {159, 200}, {159, 209}, {150, 209}};
  EXPECT_TRUE(Polygon(hdc, pts, 4));
  SelectObject(hdc, oldPen);
  SelectObject(hdc, oldBrush);

  ASSERT_GT(EndPage(hdc), 0);
  EXPECT_GT(gAbortCalls, 0);
  ASSERT_GT(EndDoc(hdc), 0);
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"start Tintabel: Printing", "end"}));
  tbw::Surface page = rec.Sheet();
  EXPECT_EQ(page.width, 240);
  EXPECT_EQ(page.height, 320);
  EXPECT_EQ(page.Row(0)[0], 0xFFFFFFu);      // paper is white
  EXPECT_EQ(page.Row(30)[20], 0xFF0000u);    // top-left quarter: picture (0, 0)
  EXPECT_EQ(page.Row(79)[69], 0xFF0000u);    // crisp halves, no blending between pixels
  EXPECT_EQ(page.Row(79)[70], 0u);           // picture (1, 0): colour 0, black
  EXPECT_EQ(page.Row(129)[119], 0x0000FFu);  // bottom-right quarter: picture (1, 1)
  EXPECT_EQ(page.Row(130)[120], 0xFFFFFFu);
  EXPECT_EQ(page.Row(200)[150], 0u);
  EXPECT_EQ(page.Row(209)[159], 0u);  // the outline covers the last row and column
  EXPECT_EQ(page.Row(210)[159], 0xFFFFFFu);
  EXPECT_TRUE(DeleteDC(hdc));
}

TEST(GdiPrint, CallsOutOfOrderFailAndEndPageStillAnswers) {
  Record rec;
  HDC hdc = MakePrinter(&rec);
  DOCINFOA di = Doc();
  // Without StartDoc, StartPage fails, and so does EndPage, so EndDoc is not reached.
  EXPECT_LE(StartPage(hdc), 0);
  EXPECT_LE(EndPage(hdc), 0);
  EXPECT_LE(EndDoc(hdc), 0);
  // Drawing outside a page changes nothing and does not crash.
  EXPECT_TRUE(PatBlt(hdc, 0, 0, 10, 10, BLACKNESS));
  ASSERT_GT(StartDocA(hdc, &di), 0);
  EXPECT_LE(StartDocA(hdc, &di), 0);
  // Not a printer DC.
  gdit::MemDc mem(2, 2);
  EXPECT_LE(StartDocA(mem.dc, &di), 0);
  EXPECT_LE(StartPage(mem.dc), 0);
  // Deleting the DC with the job open abandons it.
  EXPECT_TRUE(DeleteDC(hdc));
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"start Tintabel: Printing", "abort"}));
  EXPECT_TRUE(rec.pdf.empty());
}

TEST(GdiPrint, AbortProcedureCanCancelAndSinkFailuresAreReported) {
  Record rec;
  HDC hdc = MakePrinter(&rec);
  DOCINFOA di = Doc();
  SetAbortProc(hdc, Cancelling);
  ASSERT_GT(StartDocA(hdc, &di), 0);
  ASSERT_GT(StartPage(hdc), 0);
  EXPECT_LE(EndPage(hdc), 0);
  EXPECT_LE(EndDoc(hdc), 0);
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"start Tintabel: Printing", "abort"}));
  DeleteDC(hdc);

  // A destination that refuses the job makes EndDoc fail.
  Record failing;
  failing.failEnd = true;
  hdc = MakePrinter(&failing);
  ASSERT_GT(StartDocA(hdc, &di), 0);
  ASSERT_GT(StartPage(hdc), 0);
  EXPECT_GT(EndPage(hdc), 0);
  EXPECT_LE(EndDoc(hdc), 0);
  EXPECT_EQ(failing.calls, (std::vector<std::string>{"start Tintabel: Printing", "end", "abort"}));
  DeleteDC(hdc);
}

TEST(GdiPrint, MemoryBitmapsStretchedOntoThePrinter) {
  // Screen-format bitmaps drawn in memory, then enlarged onto the printer page.
  Record rec;
  HDC hdc = MakePrinter(&rec, 300, 300);
  DOCINFOA di = Doc();
  ASSERT_GT(StartDocA(hdc, &di), 0);
  ASSERT_GT(StartPage(hdc), 0);
  HDC mem = CreateCompatibleDC(hdc);
  HBITMAP bm = CreateCompatibleBitmap(hdc, 10, 10);
  BITMAP info{};
  GetObjectA(bm, sizeof info, &info);
  EXPECT_EQ(info.bmBitsPixel, 32);
  HGDIOBJ old = SelectObject(mem, bm);
  PatBlt(mem, 0, 0, 10, 10, WHITENESS);
  SetPixel(mem, 9, 9, RGB(0, 128, 0));
  EXPECT_TRUE(StretchBlt(hdc, 0, 0, 200, 200, mem, 0, 0, 10, 10, SRCCOPY));
  EXPECT_TRUE(BitBlt(hdc, 250, 250, 10, 10, mem, 0, 0, SRCCOPY));
  ASSERT_GT(EndPage(hdc), 0);
  ASSERT_GT(EndDoc(hdc), 0);
  tbw::Surface page = rec.Sheet();
  ASSERT_EQ(page.width, 300);
  EXPECT_EQ(page.Row(180)[180], 0x008000u);
  EXPECT_EQ(page.Row(199)[199], 0x008000u);
  EXPECT_EQ(page.Row(179)[179], 0xFFFFFFu);
  EXPECT_EQ(page.Row(259)[259], 0x008000u);
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(bm);
  DeleteDC(hdc);
}

TEST(GdiPrint, DrawingStaysInsideThePrintableAreaOfTheSheet) {
  // A sheet of 300 x 400 device pixels whose printable area starts 30 and 40 pixels in.
  Record rec;
  HDC hdc = MakePrinter(&rec, 240, 320, 30, 40);
  DOCINFOA di = Doc();
  ASSERT_GT(StartDocA(hdc, &di), 0);
  ASSERT_GT(StartPage(hdc), 0);
  EXPECT_TRUE(PatBlt(hdc, -50, -50, 400, 500, BLACKNESS));
  ASSERT_GT(EndDoc(hdc), 0);
  tbw::Surface page = rec.Sheet();
  ASSERT_EQ(page.width, 300);
  ASSERT_EQ(page.height, 400);
  EXPECT_EQ(page.Row(39)[100], 0xFFFFFFu);
  EXPECT_EQ(page.Row(40)[29], 0xFFFFFFu);
  EXPECT_EQ(page.Row(40)[30], 0u);
  EXPECT_EQ(page.Row(359)[269], 0u);
  EXPECT_EQ(page.Row(360)[269], 0xFFFFFFu);
  EXPECT_EQ(page.Row(359)[270], 0xFFFFFFu);
  DeleteDC(hdc);
}

TEST(GdiPrint, MagnifiedImagesAreKeptAtTheirOwnResolution) {
  // 3 x 2 blocks of 7 pixels each shrink to 3 x 2; one odd pixel keeps the image whole.
  tbw::Surface s;
  s.width = 21;
  s.height = 14;
  s.pixels.resize(21 * 14);
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < 21; ++x) s.pixels[y * 21 + x] = uint32_t((x / 7) * 16 + (y / 7));
  tbw::Surface small = tbw::gdi::ShrinkUniformBlocks(s);
  ASSERT_EQ(small.width, 3);
  ASSERT_EQ(small.height, 2);
  EXPECT_EQ(small.pixels[1 * 3 + 2], uint32_t(2 * 16 + 1));
  s.pixels[13 * 21 + 20] = 0xABCDEF;
  EXPECT_EQ(tbw::gdi::ShrinkUniformBlocks(s).width, 21);
}
