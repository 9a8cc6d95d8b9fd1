#include "commdlg/destinations.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "backend/driver.h"
#include "commdlg/pdf_file_sink.h"
#include "commdlg/print_failure.h"
#include "core/contracts.h"
#include "gdi/printer.h"

namespace tbw::commdlg {
namespace {

constexpr int kPdfDpi = 300;

std::mutex g_mutex;
std::optional<Destination> g_fixed;

// The lookup threads. Each gives up at its deadline. When the program's globals start to go
// (`Closing`, made after them at the first lookup and so destroyed before them), the lookups
// under way are told to give up and are waited for a moment, so that none is inside the print
// service's libraries while they are unloaded; one that libcups still keeps (a server that
// answers a byte at a time, fast) is left behind: the state the threads share is never
// destroyed, and one that ends then hands nothing over.
class Lookups {
 public:
  void Start(std::function<void()> work, std::function<void()> handOver) {
    {
      std::lock_guard<std::mutex> lk(mutex_);
      ++running_;
    }
    std::thread([this, work = std::move(work), handOver = std::move(handOver)] {
      work();
      std::lock_guard<std::mutex> lk(mutex_);
      if (!closed_) handOver();
      --running_;
      idle_.notify_all();
    }).detach();
  }
  void Close(backend::Printers *printers) {
    std::unique_lock<std::mutex> lk(mutex_);
    closed_ = true;
    if (running_ == 0) return;
    if (printers) printers->GiveUp();
    idle_.wait_for(lk, kEndWait, [this] { return running_ == 0; });
  }

 private:
  static constexpr auto kEndWait = std::chrono::seconds(1);
  std::mutex mutex_;
  std::condition_variable idle_;
  int running_ = 0;
  bool closed_ = false;
};

struct Closing {
  Lookups &lookups;
  backend::Printers *printers;
  ~Closing() { lookups.Close(printers); }
};

Lookups &TheLookups() {
  static Lookups *lookups = new Lookups;
  static Closing closing{*lookups, backend::Current().printers};
  return *lookups;
}

// A printer's job, and a box with the reason when the job fails.
class ReportingSink : public backend::PrintSink {
 public:
  ReportingSink(std::unique_ptr<backend::PrintSink> sink, HWND owner)
      : sink_(std::move(sink)), owner_(owner) {}
  bool StartDoc(const std::string &docName) override { return sink_->StartDoc(docName); }
  bool EndDoc(const std::string &pdf, const std::function<bool()> &keepSending) override {
    if (sink_->EndDoc(pdf, keepSending)) return true;
    // An empty reason: the program itself cancelled the job through its abort procedure.
    std::string why = sink_->FailureReason();
    if (!why.empty()) ShowPrintFailure(owner_, why);
    return false;
  }
  void Abort() override { sink_->Abort(); }
  std::string FailureReason() const override { return sink_->FailureReason(); }

 private:
  std::unique_ptr<backend::PrintSink> sink_;
  HWND owner_;
};

Destination PdfFile() {
  Destination pdf;
  pdf.kind = Destination::kPdfFile;
  pdf.label = kSaveAsPdf;
  return pdf;
}

}  // namespace

void SetFixedDestination(std::optional<Destination> d) {
  std::lock_guard<std::mutex> lk(g_mutex);
  g_fixed = std::move(d);
}

std::vector<Destination> FirstDestinations() {
  std::vector<Destination> list;
  std::optional<Destination> fixed;
  {
    std::lock_guard<std::mutex> lk(g_mutex);
    fixed = g_fixed;
  }
  if (fixed) {
    fixed->kind = Destination::kFixed;
    list.push_back(*fixed);
  } else if (backend::Current().printers) {
    Destination looking;
    looking.kind = Destination::kLooking;
    looking.label = kLookingForPrinters;
    list.push_back(looking);
  }
  list.push_back(PdfFile());
  return list;
}

void LookUpPrinters(std::function<void(std::vector<Destination>)> found) {
  backend::Printers *printers = backend::Current().printers;
  if (!printers) return;
  // The library is loaded here, so that its start-up and its clean-up at the program's end
  // happen on the program's side rather than racing on a lookup's thread.
  printers->Open();
  auto list = std::make_shared<std::vector<Destination>>();
  TheLookups().Start(
      [printers, list] {
        // One deadline for the whole lookup: the list and every printer's sheet.
        const backend::Printers::Deadline until = printers->LookupDeadline();
        for (const backend::Printers::Printer &p : printers->List(until)) {
          Destination d;
          d.kind = Destination::kPrinter;
          d.printer = p.name;
          d.label = p.label;
          printers->Sheet(p.name, &d.geometry, until);
          list->push_back(d);
        }
      },
      [list, found = std::move(found)] {
        PostLayerTask([found, list]() mutable { found(std::move(*list)); });
      });
}

HDC CreateDestinationDc(const Destination &d, HWND owner) {
  backend::SheetGeometry g;
  std::unique_ptr<backend::PrintSink> sink;
  switch (d.kind) {
    case Destination::kPrinter:
      if (backend::Printers *printers = backend::Current().printers) {
        g = d.geometry;
        if (auto job = printers->OpenJob(d.printer))
          sink = std::make_unique<ReportingSink>(std::move(job), owner);
      }
      break;
    case Destination::kPdfFile:
      g = backend::FallbackSheet(kPdfDpi);
      sink = MakeNewPdfFileSink();
      break;
    case Destination::kFixed:
      g = d.geometry;
      sink = MakePdfFileSink(d.outputPath, d.whileSending);
      break;
    case Destination::kLooking:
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
