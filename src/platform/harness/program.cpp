// StartProgram: the program's own WinMain on the program thread. Kept apart so that tests
// which never start the program need no WinMain.
#include "harness/harness.h"

namespace tbh {

void StartProgram() {
  StartProgramWith([] {
    static char cmdLine[] = "";
    return WinMain(GetModuleHandleA(nullptr), nullptr, cmdLine, SW_SHOWNORMAL);
  });
}

}  // namespace tbh
