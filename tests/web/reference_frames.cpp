// The frames the browser build must show, from the Linux program under the headless harness,
// given the same input as scripts/test-web gives the page: the intro; a click on its OK (the
// main screen); a click on Info (its dialog); on About (its words, the fonts' test); Enter
// twice; a click into the page's open sky (the fill's last frame); Q (the ending screen).
// Each is written as 800 x 600 pixels 0x00RRGGBB, rows top-down, little-endian:
// OUTDIR/intro.rgb and so on.
//   web_reference_frames OUTDIR
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/base/globals.h"
#include "common/scratch_files.h"
#include "harness/harness.h"
#include "winapi.h"

namespace {

namespace fs = std::filesystem;

bool Write(const fs::path &file) {
  const std::vector<uint32_t> frame = tbh::Frame();
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char *>(frame.data()),
            static_cast<std::streamsize>(frame.size() * sizeof frame[0]));
  return static_cast<bool>(out);
}

constexpr int kInfoX = 750, kInfoY = 33;     // the Info button
constexpr int kAboutX = 400, kAboutY = 212;  // its About button

int Fail(const char *what) {
  std::fprintf(stderr, "web_reference_frames: %s\n", what);
  return 1;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) return Fail("usage: web_reference_frames OUTDIR");
  setenv("TB_HEADLESS", "1", 1);  // before the layer first asks for its backend
  const fs::path out = fs::absolute(argv[1]);
  fs::create_directories(out);
  int rc = 0;
  {
    ktest::ScratchDir dir("tb-web-ref");
    for (const char *sub : {"pages", "music"})
      for (const auto &e : fs::directory_iterator(std::string(TB_GEN_DIR) + "/" + sub))
        fs::copy_file(e.path(), dir.path() / e.path().filename());
    tbh::Reset();
    tbh::StartProgram();
    if (!tbh::WaitIdle() || !Write(out / "intro.rgb")) return Fail("no intro");
    tbh::Click(392, 443);  // the intro's OK
    if (!tbh::WaitIdle() || !Write(out / "main.rgb")) return Fail("no main screen");
    tbh::Click(kInfoX, kInfoY);
    if (!tbh::WaitIdle() || !Write(out / "info.rgb")) return Fail("no Info dialog");
    tbh::Click(kAboutX, kAboutY);
    if (!tbh::WaitIdle() || !Write(out / "about.rgb")) return Fail("no About dialog");
    tbh::PressKey(VK_RETURN);  // its OK
    if (!tbh::WaitIdle()) return Fail("the About dialog did not close");
    tbh::PressKey(VK_RETURN);  // Done
    if (!tbh::WaitIdle()) return Fail("the Info dialog did not close");
    tbh::Click(300, 120);  // open sky in the first page
    if (!tbh::WaitIdle() || !Write(out / "fill.rgb")) return Fail("no fill");
    tbh::TypeChar('q');  // Quit: the page saved, the ending screen
    if (!tbh::WaitIdle() || !Write(out / "ending.rgb")) return Fail("no ending screen");
    for (int i = 0; i < 20 && tbh::WaitIdle(); i++) tbh::PressKey(VK_RETURN);
    rc = tbh::JoinProgram();
  }
  return rc == 0 ? 0 : Fail("the program did not end well");
}
