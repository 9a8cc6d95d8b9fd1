#include "commdlg/destinations.h"

#include <cups/cups.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "commdlg/sinks.h"
#include "gdi/printer.h"

namespace tbw::commdlg {
namespace {

std::mutex g_mutex;
std::optional<Destination> g_fixed;

constexpr int kFallbackDpi = 300;

// Hundredths of a millimetre to device pixels.
int ToPixels(int hmm, int dpi) { return static_cast<int>((int64_t(hmm) * dpi + 1270) / 2540); }

bool LetterLocale() {
  const char *names[] = {"LC_ALL", "LC_PAPER", "LANG"};
  for (const char *n : names) {
    const char *v = std::getenv(n);
    if (!v || !*v) continue;
    std::string s = v;
    for (const char *t : {"_US", "_CA", "_MX", "_PH", "_CL", "_CO", "_VE"})
      if (s.find(t) != std::string::npos) return true;
    return false;
  }
  return false;
}

gdi::SheetGeometry SheetFrom(int widthHmm, int lengthHmm, int left, int top, int right,
                             int bottom, int dpiX, int dpiY) {
  gdi::SheetGeometry g;
  g.dpiX = dpiX;
  g.dpiY = dpiY;
  g.physicalWidth = ToPixels(widthHmm, dpiX);
  g.physicalHeight = ToPixels(lengthHmm, dpiY);
  g.offsetX = ToPixels(left, dpiX);
  g.offsetY = ToPixels(top, dpiY);
  g.width = g.physicalWidth - g.offsetX - ToPixels(right, dpiX);
  g.height = g.physicalHeight - g.offsetY - ToPixels(bottom, dpiY);
  return g;
}

// The destination's default media and resolution, as far as it tells them.
gdi::SheetGeometry CupsSheet(const Destination &d) {
  gdi::SheetGeometry fallback = FallbackSheet();
  cups_dest_t *dests = nullptr;
  int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  cups_dest_t *dest = cupsGetDest(d.cupsName.c_str(),
                                  d.cupsInstance.empty() ? nullptr : d.cupsInstance.c_str(), n,
                                  dests);
  gdi::SheetGeometry g = fallback;
  if (dest) {
    if (cups_dinfo_t *info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest)) {
      int dpiX = kFallbackDpi, dpiY = kFallbackDpi;
      if (ipp_attribute_t *res = cupsFindDestDefault(CUPS_HTTP_DEFAULT, dest, info,
                                                     "printer-resolution")) {
        ipp_res_t units;
        int y = 0;
        int x = ippGetResolution(res, 0, &y, &units);
        if (units == IPP_RES_PER_CM) x = x * 254 / 100, y = y * 254 / 100;
        if (x >= 72 && x <= 2400 && y >= 72 && y <= 2400) dpiX = x, dpiY = y;
      }
      g.dpiX = dpiX;
      g.dpiY = dpiY;
      g.physicalWidth = fallback.physicalWidth * dpiX / kFallbackDpi;
      g.physicalHeight = fallback.physicalHeight * dpiY / kFallbackDpi;
      g.width = g.physicalWidth;
      g.height = g.physicalHeight;
      cups_size_t size;
      if (cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, dest, info, CUPS_MEDIA_FLAGS_DEFAULT,
                                  &size) &&
          size.width > 0 && size.length > 0) {
        gdi::SheetGeometry m = SheetFrom(size.width, size.length, size.left, size.top, size.right,
                                         size.bottom, dpiX, dpiY);
        if (m.width > 0 && m.height > 0) g = m;
      }
      cupsFreeDestInfo(info);
    }
  }
  cupsFreeDests(n, dests);
  return g;
}

}  // namespace

gdi::SheetGeometry FallbackSheet() {
  // A4 is 210 x 297 mm, Letter 8.5 x 11 inches.
  bool letter = LetterLocale();
  return SheetFrom(letter ? 21590 : 21000, letter ? 27940 : 29700, 0, 0, 0, 0, kFallbackDpi,
                   kFallbackDpi);
}

void SetFixedDestination(std::optional<Destination> d) {
  std::lock_guard<std::mutex> lk(g_mutex);
  g_fixed = std::move(d);
}

std::vector<Destination> ListDestinations() {
  std::vector<Destination> list;
  std::optional<Destination> fixed;
  {
    std::lock_guard<std::mutex> lk(g_mutex);
    fixed = g_fixed;
  }
  if (fixed) {
    fixed->kind = Destination::kFixed;
    list.push_back(*fixed);
  } else {
    cups_dest_t *dests = nullptr;
    int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    for (int i = 0; i < n; ++i) {
      Destination d;
      d.kind = Destination::kCups;
      d.cupsName = dests[i].name ? dests[i].name : "";
      d.cupsInstance = dests[i].instance ? dests[i].instance : "";
      d.label = d.cupsInstance.empty() ? d.cupsName : d.cupsName + "/" + d.cupsInstance;
      if (const char *info = cupsGetOption("printer-info", dests[i].num_options, dests[i].options))
        if (*info && d.label != info) d.label = std::string(info) + " (" + d.label + ")";
      if (dests[i].is_default)
        list.insert(list.begin(), d);
      else
        list.push_back(d);
    }
    cupsFreeDests(n, dests);
  }
  Destination pdf;
  pdf.kind = Destination::kPdfFile;
  pdf.label = kSaveAsPdf;
  list.push_back(pdf);
  return list;
}

HDC CreateDestinationDc(const Destination &d) {
  gdi::SheetGeometry g;
  std::unique_ptr<gdi::PrintSink> sink;
  switch (d.kind) {
    case Destination::kCups:
      g = CupsSheet(d);
      sink = MakeCupsSink(d.cupsName, d.cupsInstance);
      break;
    case Destination::kPdfFile:
      g = FallbackSheet();
      sink = MakeNewPdfFileSink();
      break;
    case Destination::kFixed:
      g = d.geometry;
      sink = MakePdfFileSink(d.outputPath, d.whileSending);
      break;
  }
  if (!sink || (d.kind != Destination::kFixed && (g.width <= 0 || g.height <= 0))) return nullptr;
  auto page = std::make_unique<gdi::PrinterPage>();
  page->width = g.width;
  page->height = g.height;
  page->dpiX = g.dpiX;
  page->dpiY = g.dpiY;
  page->physicalWidth = g.physicalWidth > 0 ? g.physicalWidth : g.width;
  page->physicalHeight = g.physicalHeight > 0 ? g.physicalHeight : g.height;
  page->offsetX = g.offsetX;
  page->offsetY = g.offsetY;
  page->sink = std::move(sink);
  return gdi::CreatePrinterDcObject(std::move(page));
}

}  // namespace tbw::commdlg
