// The entry point, and the program's static objects in the order they must be constructed
// (and, in reverse, destroyed).
#include <cstdio>

#include "app/diagnostics.h"
#include "app/startup.h"
#include "app/single_instance.h"

SINGLE_INSTANCE SingleInstance;

// The mutex that marks a running copy: the class name, "S", "-" and a fixed GUID.
static const char szMutexGuid[] = "a8c6a294-e33f-4a50-9039-73e9c3388f5d";

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow) {
  (void)hPrevInstance;  // the program takes no command line
  (void)lpCmdLine;

  char szMutexName[64];
  snprintf(szMutexName, sizeof szMutexName, "%sS-%s", MAIN_CLASS_NAME, szMutexGuid);
  // A second copy wakes the first and ends without a window or a display change.
  if (!SingleInstance.IsFirstInstance(szMutexName)) return 0;

  RegisterMainClass(hInstance);
  if (!InitInstance(hInstance, nCmdShow)) return 0;
  // The music manager starts here once it exists.

  MSG msg = {};
  while (GetMessageA(&msg, NULL, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return static_cast<int>(msg.wParam);
}
