// The process entry: hands over to the program's WinMain, as the Windows start-up does,
// once it is sure the program can be seen: without a display it ends at once, saying why.
#include <cstdio>
#include <string>

#include "backend/driver.h"
#include "core/contracts.h"
#include "winapi.h"

int main(int argc, char **argv) {
  tbw::WatchSessionEndSignals();  // before the display, whose library would take them
  std::string why;
  if (!tbw::backend::TheDisplay().Reachable(&why)) {
    std::fprintf(stderr, "tintabel3: no display to show the program on: %s\n", why.c_str());
    return 1;
  }
  std::string cmdLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) cmdLine += ' ';
    cmdLine += argv[i];
  }
  return WinMain(GetModuleHandleA(nullptr), nullptr, cmdLine.data(), SW_SHOWNORMAL);
}
