// Print jobs written as PDF files.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "commdlg/pdf_file_sink.h"
#include "gdi/printer.h"

namespace tbw::commdlg {
namespace {

bool WriteAll(int fd, const std::string &bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

class PdfFileSink : public gdi::PrintSink {
 public:
  // With an empty path, a new file is made in the current folder when the document ends.
  PdfFileSink(std::string path, std::function<void()> whileSending)
      : path_(std::move(path)), whileSending_(std::move(whileSending)) {}
  bool StartDoc(const std::string &) override { return true; }
  bool EndDoc(const std::string &pdf, HDC hdc) override {
    if (whileSending_) whileSending_();
    if (!gdi::PollAbortProc(hdc)) return false;
    std::string path = path_.empty() ? CreateNewPdfFile(".", "Tintabel picture") : path_;
    if (path.empty()) return false;
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, pdf);
    ok = close(fd) == 0 && ok;
    // No half-written file is left behind.
    if (!ok) unlink(path.c_str());
    return ok;
  }
  void Abort() override {}

 private:
  std::string path_;
  std::function<void()> whileSending_;
};

}  // namespace

std::string CreateNewPdfFile(const std::string &folder, const std::string &stem) {
  for (int n = 1; n < 100000; ++n) {
    std::string path = folder + "/" + stem + " " + std::to_string(n) + ".pdf";
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      close(fd);
      return path;
    }
    if (errno != EEXIST) return {};
  }
  return {};
}

std::unique_ptr<gdi::PrintSink> MakePdfFileSink(const std::string &path,
                                                std::function<void()> whileSending) {
  return std::make_unique<PdfFileSink>(path, std::move(whileSending));
}

std::unique_ptr<gdi::PrintSink> MakeNewPdfFileSink() {
  return std::make_unique<PdfFileSink>("", nullptr);
}

}  // namespace tbw::commdlg
