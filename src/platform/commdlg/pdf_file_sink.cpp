// Print jobs written as PDF files.
#include "commdlg/pdf_file_sink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "commdlg/pictures_folder.h"
#include "gdi/printer.h"
#include "winapi.h"

namespace tbw::commdlg {
namespace {

constexpr const char *kStem = "Tintabel picture";
constexpr const char *kCaption = "Tintabel";

// 0 when all was written, else the error.
int WriteAll(int fd, const std::string &bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    done += static_cast<size_t>(n);
  }
  return 0;
}

// The reason a parent can act on.
std::string Reason(int err) {
  switch (err) {
    case EACCES:
    case EPERM:
      return "the folder may not be written to";
    case EROFS:
      return "the folder is on a disk that cannot be written to";
    case ENOSPC:
    case EDQUOT:
      return "the disk is full";
    case EFBIG:
      return "the file would be too large";
    default:
      return std::strerror(err);
  }
}

std::string FileName(const std::string &path) { return path.substr(path.rfind('/') + 1); }

// Removes what was written under `path` only while the name is still the file of `fd`.
void RemoveOwnFile(const std::string &path, int fd) {
  struct stat mine, named;
  if (fstat(fd, &mine) == 0 && lstat(path.c_str(), &named) == 0 && mine.st_dev == named.st_dev &&
      mine.st_ino == named.st_ino)
    unlink(path.c_str());
}

class PdfFileSink : public backend::PrintSink {
 public:
  // With an empty path, a new file is made in the Pictures folder when the document ends, and
  // a box tells where it went or why it could not be.
  PdfFileSink(std::string path, std::function<void()> whileSending)
      : path_(std::move(path)), whileSending_(std::move(whileSending)) {}
  bool StartDoc(const std::string &) override { return true; }
  bool EndDoc(const std::string &pdf, const std::function<bool()> &keepSending) override {
    if (whileSending_) whileSending_();
    if (!keepSending()) return false;
    if (!path_.empty()) return WriteNamed(pdf);
    const std::string folder = PicturesFolder();
    NewPdfFile f = CreateNewPdfFile(folder, kStem);
    int err = f.fd < 0 ? f.error : WriteAll(f.fd, pdf);
    if (f.fd >= 0) {
      if (err == 0 && fsync(f.fd) != 0) err = errno;
      if (err) RemoveOwnFile(f.path, f.fd);
      if (close(f.fd) != 0 && err == 0) {
        err = errno;
        unlink(f.path.c_str());
      }
    }
    if (err) {
      std::string text =
          "The picture could not be saved in the folder " + folder + ": " + Reason(err) + ".";
      MessageBoxA(GetActiveWindow(), text.c_str(), kCaption, MB_OK | MB_ICONWARNING);
      return false;
    }
    std::string text =
        "The picture was saved as \"" + FileName(f.path) + "\" in the folder " + folder + ".";
    MessageBoxA(GetActiveWindow(), text.c_str(), kCaption, MB_OK | MB_ICONINFORMATION);
    return true;
  }
  void Abort() override {}

 private:
  bool WriteNamed(const std::string &pdf) {
    int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, pdf) == 0;
    ok = close(fd) == 0 && ok;
    // No half-written file is left behind.
    if (!ok) unlink(path_.c_str());
    return ok;
  }

  std::string path_;
  std::function<void()> whileSending_;
};

}  // namespace

NewPdfFile CreateNewPdfFile(const std::string &folder, const std::string &stem) {
  NewPdfFile f;
  for (int n = 1; n < 100000; ++n) {
    f.path = folder + "/" + stem + " " + std::to_string(n) + ".pdf";
    f.fd = open(f.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (f.fd >= 0) return f;
    if (errno != EEXIST) break;
  }
  f.error = errno;
  f.path.clear();
  return f;
}

std::unique_ptr<backend::PrintSink> MakePdfFileSink(const std::string &path,
                                                    std::function<void()> whileSending) {
  return std::make_unique<PdfFileSink>(path, std::move(whileSending));
}

std::unique_ptr<backend::PrintSink> MakeNewPdfFileSink() {
  return std::make_unique<PdfFileSink>("", nullptr);
}

}  // namespace tbw::commdlg
