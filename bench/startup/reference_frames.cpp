// The frames the headless layer composes for a list of steps, for bench/display_check.sh to
// compare the real display's screen with. Runs the whole program in the current folder.
// Steps: click:X,Y  move:X,Y  shot:NAME (writes OUTDIR/NAME.png).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "harness/harness.h"

int main(int argc, char **argv) {
  if (std::getenv("TB_HEADLESS") == nullptr) {  // the backend is chosen before main runs
    setenv("TB_HEADLESS", "1", 1);
    execv("/proc/self/exe", argv);
    return 1;
  }
  if (argc < 2) {
    std::fprintf(stderr, "usage: reference_frames OUTDIR step...\n");
    return 2;
  }
  const std::string out = argv[1];
  tbh::Reset();
  tbh::StartProgram();
  if (!tbh::WaitIdle()) return 1;
  for (int i = 2; i < argc; i++) {
    const std::string step = argv[i];
    int x = 0, y = 0;
    if (std::sscanf(step.c_str(), "click:%d,%d", &x, &y) == 2) {
      tbh::Click(x, y);
    } else if (std::sscanf(step.c_str(), "move:%d,%d", &x, &y) == 2) {
      tbh::MoveMouse(x, y);
    } else if (step.rfind("shot:", 0) == 0) {
      if (!tbh::SaveFramePng(out + "/" + step.substr(5) + ".png")) return 1;
    } else {
      std::fprintf(stderr, "reference_frames: unknown step %s\n", step.c_str());
      return 2;
    }
    if (!tbh::WaitIdle()) return 1;
  }
  std::_Exit(0);  // the frames are written; the program's own ending is not wanted here
}
