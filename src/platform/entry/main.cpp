// The process entry: hands over to the program's WinMain, as the Windows start-up does.
#include <string>

#include "winapi.h"

int main(int argc, char **argv) {
  std::string cmdLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) cmdLine += ' ';
    cmdLine += argv[i];
  }
  return WinMain(GetModuleHandleA(nullptr), nullptr, cmdLine.data(), SW_SHOWNORMAL);
}
