#include "commdlg/destinations.h"

#include <mutex>

#include "backend/driver.h"
#include "commdlg/pdf_file_sink.h"
#include "gdi/printer.h"

namespace tbw::commdlg {
namespace {

constexpr int kPdfDpi = 300;

std::mutex g_mutex;
std::optional<Destination> g_fixed;

}  // namespace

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
  } else if (backend::Printers *printers = backend::Current().printers) {
    for (const backend::Printers::Printer &p : printers->List()) {
      Destination d;
      d.kind = Destination::kPrinter;
      d.printer = p.name;
      d.label = p.label;
      list.push_back(d);
    }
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
    case Destination::kPrinter:
      if (backend::Printers *printers = backend::Current().printers) {
        printers->Sheet(d.printer, &g);
        sink = printers->OpenJob(d.printer);
      }
      break;
    case Destination::kPdfFile:
      g = gdi::FallbackSheet(kPdfDpi);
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
