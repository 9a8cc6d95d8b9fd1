// Print jobs sent to a CUPS destination as one PDF document.
#include <cups/cups.h>

#include "commdlg/sinks.h"
#include "gdi/printer.h"

namespace tbw::commdlg {
namespace {

constexpr size_t kChunk = 64 * 1024;

bool IppOk(ipp_status_t s) { return s <= IPP_STATUS_OK_EVENTS_COMPLETE; }

class CupsSink : public gdi::PrintSink {
 public:
  CupsSink(std::string name, std::string instance)
      : name_(std::move(name)), instance_(std::move(instance)) {}
  bool StartDoc(const std::string &docName) override {
    title_ = docName;
    return true;
  }
  bool EndDoc(const std::string &pdf, HDC hdc) override {
    cups_dest_t *dests = nullptr;
    int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    cups_dest_t *dest =
        cupsGetDest(name_.c_str(), instance_.empty() ? nullptr : instance_.c_str(), n, dests);
    bool ok = dest && Send(dest, pdf, hdc);
    cupsFreeDests(n, dests);
    return ok;
  }
  void Abort() override {}

 private:
  bool Send(cups_dest_t *dest, const std::string &pdf, HDC hdc) {
    cups_dinfo_t *info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest);
    if (!info) return false;
    int job = 0;
    bool ok = IppOk(cupsCreateDestJob(CUPS_HTTP_DEFAULT, dest, info, &job, title_.c_str(), 0,
                                      nullptr)) &&
              job > 0;
    if (ok) {
      ok = cupsStartDestDocument(CUPS_HTTP_DEFAULT, dest, info, job, title_.c_str(),
                                 CUPS_FORMAT_PDF, 0, nullptr, 1) == HTTP_STATUS_CONTINUE;
      // The program's windows are served between chunks, as a driver does while it spools.
      for (size_t at = 0; ok && at < pdf.size(); at += kChunk) {
        size_t len = std::min(kChunk, pdf.size() - at);
        ok = cupsWriteRequestData(CUPS_HTTP_DEFAULT, pdf.data() + at, len) ==
                 HTTP_STATUS_CONTINUE &&
             gdi::PollAbortProc(hdc);
      }
      ipp_status_t finished = cupsFinishDestDocument(CUPS_HTTP_DEFAULT, dest, info);
      ok = ok && IppOk(finished);
      if (!ok) cupsCancelDestJob(CUPS_HTTP_DEFAULT, dest, job);
    }
    cupsFreeDestInfo(info);
    return ok;
  }

  std::string name_, instance_, title_;
};

}  // namespace

std::unique_ptr<gdi::PrintSink> MakeCupsSink(const std::string &name, const std::string &instance) {
  return std::make_unique<CupsSink>(name, instance);
}

}  // namespace tbw::commdlg
