// Printing the page on a 600-dpi A4 sheet in each method: the time, the size of the PDF, and
// what the process's memory does (resident size before, at its peak during, and after).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "dialogs/print.h"
#include "gdi/printer.h"
#include "page/colours.h"
#include "page/gmem.h"
#include "page/page_file.h"

namespace {

// Resident memory in MB from /proc/self/status: "VmRSS" now, "VmHWM" the peak.
double StatusMb(const char *key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::stod(line.substr(std::strlen(key) + 1)) / 1024.0;
  return 0;
}

// Lets the peak start again from the present size.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

class SizeSink : public tbw::backend::PrintSink {
 public:
  explicit SizeSink(size_t *bytes) : bytes_(bytes) {}
  bool StartDoc(const std::string &) override { return true; }
  bool EndDoc(const std::string &pdf, const std::function<bool()> &) override {
    *bytes_ = pdf.size();
    return true;
  }
  void Abort() override {}

 private:
  size_t *bytes_;
};

// A4 at 600 dpi with a sixth of an inch unprintable all round.
HDC A4At600(size_t *bytes) {
  auto page = std::make_unique<tbw::gdi::PrinterPage>();
  page->dpiX = page->dpiY = 600;
  page->physicalWidth = 4961;
  page->physicalHeight = 7016;
  page->offsetX = page->offsetY = 100;
  page->width = page->physicalWidth - 200;
  page->height = page->physicalHeight - 200;
  page->sink = std::make_unique<SizeSink>(bytes);
  return tbw::gdi::CreatePrinterDcObject(std::move(page));
}

void BM_PrintA4At600Dpi(benchmark::State &state) {
  static bool loaded = false;
  if (!loaded) {
    BuildColourTemplate();
    if (!AllocPageBuffers() ||
        LoadPage((std::string(TB_GEN_DIR) + "/pages/BAT.TB3").c_str()) != 1) {
      state.SkipWithError("no page");
      return;
    }
    loaded = true;
  }
  nPrintLayout = static_cast<int>(state.range(0));
  DOCINFOA di = {sizeof di, "Tintabel: Printing", nullptr, nullptr, 0};
  size_t bytes = 0;
  double before = StatusMb("VmRSS:");
  ResetPeak();
  for (auto _ : state) {
    HDC hdc = A4At600(&bytes);
    StartDocA(hdc, &di);
    StartPage(hdc);
    int xPage = GetDeviceCaps(hdc, HORZRES), yPage = GetDeviceCaps(hdc, VERTRES);
    if (nPrintLayout == LAYOUT_DEFAULT)
      PrintDefault(hdc, xPage, yPage);
    else
      PrintAlternate(hdc, xPage, yPage);
    EndPage(hdc);
    EndDoc(hdc);
    DeleteDC(hdc);
  }
  state.counters["rss_before_MB"] = before;
  state.counters["rss_peak_MB"] = StatusMb("VmHWM:");
  state.counters["rss_after_MB"] = StatusMb("VmRSS:");
  state.counters["pdf_KB"] = bytes / 1024.0;
}
BENCHMARK(BM_PrintA4At600Dpi)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
