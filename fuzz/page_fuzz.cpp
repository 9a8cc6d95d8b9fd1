// The page loader on any file: whatever it accepts is drawn, saved and loaded again, and must
// come back the same page (header, colour table and every pixel) from a file of the size a
// saved page has.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "page/colours.h"
#include "page/gmem.h"
#include "page/page_file.h"

namespace {

HDC gDc = nullptr;
const char kPage[] = "PAGE.TB3";

std::vector<uint8_t> PageInMemory() {
  std::vector<uint8_t> b(sizeof bmfhPage + sizeof bmiPage);
  memcpy(b.data(), &bmfhPage, sizeof bmfhPage);
  memcpy(b.data() + sizeof bmfhPage, &bmiPage, sizeof bmiPage);
  b.insert(b.end(), lpDib, lpDib + static_cast<size_t>(PageWidth()) * PageHeight());
  return b;
}

bool WriteFileBytes(const char *name, const uint8_t *data, size_t size) {
  FILE *f = std::fopen(name, "wb");
  if (!f) return false;
  const bool ok = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  setenv("TB_HEADLESS", "1", 1);
  tbh::Reset();
  tbh::AnswerEveryMessageBoxAtOnce(IDOK);  // refused pages put up no real box
  BuildColourTemplate();
  CopyColourTemplate(bmiPage.bmiColors);
  if (!AllocPageBuffers()) std::abort();
  memset(lpDib, 7, PAGE_BUFFER_BYTES);
  // Saves flush to disk: a folder in memory keeps that quick.
  char folder[] = "/dev/shm/tb-fuzz-page-XXXXXX";
  char fallback[] = "/tmp/tb-fuzz-page-XXXXXX";
  const char *dir = mkdtemp(folder);
  if (!dir) dir = mkdtemp(fallback);
  if (!dir || chdir(dir) != 0) std::abort();
  static std::string gFolder = dir;
  std::atexit([] {
    unlink((gFolder + "/" + kPage).c_str());
    rmdir(gFolder.c_str());
  });
  HDC screen = GetDC(nullptr);
  gDc = CreateCompatibleDC(screen);
  SelectObject(gDc, CreateCompatibleBitmap(screen, 800, 600));
  ReleaseDC(nullptr, screen);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (!WriteFileBytes(kPage, data, size)) std::abort();
  if (!LoadPage(kPage)) return 0;
  DrawPage(gDc);
  const std::vector<uint8_t> loaded = PageInMemory();
  if (!SavePage(kPage)) std::abort();
  struct stat st;
  if (stat(kPage, &st) != 0 || static_cast<size_t>(st.st_size) != loaded.size()) std::abort();
  memset(lpDib, 9, PAGE_BUFFER_BYTES);
  memset(&bmiPage, 0, sizeof bmiPage);
  if (!LoadPage(kPage) || PageInMemory() != loaded) std::abort();  // the page round-trips
  memset(lpDib, 7, PAGE_BUFFER_BYTES);  // what the next page must not show (a refusal keeps it)
  return 0;
}
