// The process entry: hands over to the program's WinMain, as the Windows start-up does,
// once it is sure the program can be seen: without a display it ends at once, saying why.
// --help and --version answer on the terminal, as a Linux program's do, without a window;
// anything else on the command line is refused with the help text and 2, as a mistyped
// option should not start the game.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "backend/driver.h"
#include "core/contracts.h"
#include "winapi.h"

namespace {

constexpr const char *kHelp =
    "Usage: tintabel3 [--help | --version]\n"
    "\n"
    "Tintabel 3 is a full-screen colouring program for young children: pick a colour,\n"
    "click into the picture and watch the region fill. Up and Down change the page,\n"
    "Clear wipes it, Print prints it, Info has the printing options, Quit ends.\n"
    "\n"
    "Keys: Q quit, P print, C clear, I info, Up and Down the page.\n"
    "\n"
    "The installed launcher keeps the coloured pages in $XDG_DATA_HOME/tintabel3\n"
    "(normally ~/.local/share/tintabel3); Save as PDF writes into the Pictures folder.\n"
    "\n"
    "  --help     show this text and end\n"
    "  --version  show the version and end\n"
    "\n"
    "See tintabel3(6).\n";

}  // namespace

int main(int argc, char **argv) {
  if (argc > 1 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kHelp, stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
    std::fputs("Tintabel 3 " TB_VERSION "\n", stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (argc > 1) {
    std::fprintf(stderr, "tintabel3: unknown option '%s'\n\n%s", argv[1], kHelp);
    return 2;
  }
  // The launcher could not make the program's folder: nobody sees the terminal of a program
  // started from the menu, so the reason is also shown in a box instead of the game.
  const char *problem = std::getenv("TB_LAUNCH_ERROR");
  if (problem && *problem) std::fprintf(stderr, "tintabel3: %s\n", problem);
  tbw::WatchSessionEndSignals();  // before the display, whose library would take them
  std::string why;
  if (!tbw::backend::TheDisplay().Reachable(&why)) {
    std::fprintf(stderr, "tintabel3: no display to show the program on: %s\n", why.c_str());
    return 1;
  }
  if (problem && *problem) {
    MessageBoxA(nullptr, problem, "Tintabel 3", MB_OK | MB_ICONERROR);
    return 1;
  }
  char cmdLine[] = "";
  return WinMain(GetModuleHandleA(nullptr), nullptr, cmdLine, SW_SHOWNORMAL);
}
