// Printing on whatever sheet a print service reports: CUPS-style paper size and margins (in
// hundredths of a millimetre) and resolution become the printer DC's sheet, which must be
// sane (1 cm to 2 m, margins at least 0 and under half the sheet, square pixels); then a page
// of the given size is printed on it in the given method, and the document finished.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "backend/cups/media_sheet.h"
#include "dialogs/print.h"
#include "gdi/printer.h"
#include "harness/harness.h"
#include "page/colours.h"
#include "page/gmem.h"
#include "page/page_file.h"

namespace {

class DiscardSink : public tbw::backend::PrintSink {
 public:
  bool StartDoc(const std::string &) override { return true; }
  bool EndDoc(const std::string &pdf, const std::function<bool()> &) override {
    return !pdf.empty();
  }
  void Abort() override {}
};

struct Input {
  const uint8_t *p;
  size_t left;
  int32_t Int() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(Byte()) << (8 * i);
    return static_cast<int32_t>(v);
  }
  uint8_t Byte() {
    if (!left) return 0;
    --left;
    return *p++;
  }
};

// The sheet's rules; a break of one is a crash the fuzzer keeps.
void CheckSheet(const tbw::backend::SheetGeometry &g) {
  const int minSide = 1000 * g.dpiX / 2540, maxSide = (200000LL * g.dpiX + 1270) / 2540;
  if (g.dpiX != g.dpiY || g.dpiX < 72 || g.dpiX > 2400) std::abort();
  if (g.physicalWidth < minSide || g.physicalWidth > maxSide || g.physicalHeight < minSide ||
      g.physicalHeight > maxSide)
    std::abort();
  if (g.offsetX < 0 || g.offsetY < 0 || 2 * g.offsetX >= g.physicalWidth ||
      2 * g.offsetY >= g.physicalHeight)
    std::abort();
  const int right = g.physicalWidth - g.offsetX - g.width;
  const int bottom = g.physicalHeight - g.offsetY - g.height;
  if (g.width <= 0 || g.height <= 0 || right < 0 || bottom < 0 || 2 * right >= g.physicalWidth ||
      2 * bottom >= g.physicalHeight)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  setenv("TB_HEADLESS", "1", 1);
  tbh::Reset();
  tbh::AnswerEveryMessageBoxAtOnce(IDOK);
  BuildColourTemplate();
  CopyColourTemplate(bmiPage.bmiColors);
  if (!AllocPageBuffers()) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  Input in{data, size};
  tbw::cups::MediaReport r;
  r.width = in.Int(), r.length = in.Int();
  r.left = in.Int(), r.top = in.Int(), r.right = in.Int(), r.bottom = in.Int();
  r.dpiX = in.Int(), r.dpiY = in.Int();
  r.known = r.width != 0 || r.length != 0;
  const int w = 1 + (in.Byte() | in.Byte() << 8) % 1000;
  const int h = std::min<int>(1 + (in.Byte() | in.Byte() << 8) % 1000, PAGE_BUFFER_BYTES / w);
  nPrintLayout = in.Int();

  tbw::backend::SheetGeometry g = tbw::cups::SheetFromMedia(r);
  CheckSheet(g);
  auto page = std::make_unique<tbw::gdi::PrinterPage>();
  page->width = g.width, page->height = g.height;
  page->dpiX = g.dpiX, page->dpiY = g.dpiY;
  page->physicalWidth = g.physicalWidth, page->physicalHeight = g.physicalHeight;
  page->offsetX = g.offsetX, page->offsetY = g.offsetY;
  page->sink = std::make_unique<DiscardSink>();
  HDC hdc = tbw::gdi::CreatePrinterDcObject(std::move(page));
  if (GetDeviceCaps(hdc, LOGPIXELSX) != GetDeviceCaps(hdc, LOGPIXELSY)) std::abort();

  bmiPage.bmiHeader.biWidth = w;
  bmiPage.bmiHeader.biHeight = h;
  for (int i = 0; i < w * h; ++i) lpDib[i] = static_cast<BYTE>(i % 226);
  static DOCINFOA di = {sizeof(DOCINFOA), "Tintabel: Printing", NULL, NULL, 0};
  if (StartDocA(hdc, &di) <= 0 || StartPage(hdc) <= 0) std::abort();  // a sane sheet takes it
  const int xPage = GetDeviceCaps(hdc, HORZRES), yPage = GetDeviceCaps(hdc, VERTRES);
  if (nPrintLayout == LAYOUT_DEFAULT)
    PrintDefault(hdc, xPage, yPage);
  else
    PrintAlternate(hdc, xPage, yPage);
  if (EndPage(hdc) <= 0 || EndDoc(hdc) <= 0) std::abort();
  DeleteDC(hdc);
  return 0;
}
