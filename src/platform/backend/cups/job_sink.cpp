// Print jobs sent to a CUPS destination as one PDF document.
#include <cups/cups.h>

#include "backend/cups/cups.h"
#include "backend/cups/dest.h"
#include "gdi/printer.h"

namespace tbw::cups {
namespace {

constexpr size_t kChunk = 64 * 1024;

bool IppOk(ipp_status_t s) { return s <= IPP_STATUS_OK_EVENTS_COMPLETE; }

class CupsSink : public gdi::PrintSink {
 public:
  explicit CupsSink(std::string name) : name_(std::move(name)) {}
  bool StartDoc(const std::string &docName) override {
    title_ = docName;
    return true;
  }
  bool EndDoc(const std::string &pdf, HDC hdc) override {
    Dests all;
    cups_dest_t *dest = all.Find(name_);
    return dest && Send(dest, pdf, hdc);
  }
  void Abort() override {}

 private:
  bool Send(cups_dest_t *dest, const std::string &pdf, HDC hdc) {
    cups_dinfo_t *info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest);
    if (!info) return false;
    int job = 0;
    bool ok =
        IppOk(cupsCreateDestJob(CUPS_HTTP_DEFAULT, dest, info, &job, title_.c_str(), 0, nullptr)) &&
        job > 0;
    if (ok) {
      ok = cupsStartDestDocument(CUPS_HTTP_DEFAULT, dest, info, job, title_.c_str(),
                                 CUPS_FORMAT_PDF, 0, nullptr, 1) == HTTP_STATUS_CONTINUE;
      // The program's windows are served between chunks, as a driver does while it spools.
      for (size_t at = 0; ok && at < pdf.size(); at += kChunk) {
        size_t len = std::min(kChunk, pdf.size() - at);
        ok =
            cupsWriteRequestData(CUPS_HTTP_DEFAULT, pdf.data() + at, len) == HTTP_STATUS_CONTINUE &&
            gdi::PollAbortProc(hdc);
      }
      ipp_status_t finished = cupsFinishDestDocument(CUPS_HTTP_DEFAULT, dest, info);
      ok = ok && IppOk(finished);
      if (!ok) cupsCancelDestJob(CUPS_HTTP_DEFAULT, dest, job);
    }
    cupsFreeDestInfo(info);
    return ok;
  }

  std::string name_, title_;
};

}  // namespace

std::unique_ptr<gdi::PrintSink> MakeJobSink(const std::string &name) {
  return std::make_unique<CupsSink>(name);
}

}  // namespace tbw::cups
