#include "app/single_instance.h"

// The main window of the first copy, in memory every copy of the program shares: written by
// the first copy only, read by later ones, never cleared. Reached on first use, not during
// static initialisation, when the layer may not be ready yet.
static HWND &SharedWindowCell() {
  static TB_PROCESS_SHARED(HWND, hwndShared);
  return hwndShared;
}

SINGLE_INSTANCE::~SINGLE_INSTANCE() {
  if (hMutex) CloseHandle(hMutex);
}

bool SINGLE_INSTANCE::IsFirstInstance(const char *name) {
  hMutex = CreateMutexA(NULL, TRUE, name);
  // No mutex at all: another copy may be running, and two copies would save over each
  // other's pages, so this one does not start.
  if (!hMutex) return false;
  bool bExisted = GetLastError() == ERROR_ALREADY_EXISTS;
  // Only the mutex's existence matters; the handle stays open until the process ends.
  if (hMutex) ReleaseMutex(hMutex);
  if (!bExisted) return true;

  HWND hwndFirst = SharedWindowCell();
  if (hwndFirst) {
    // A box or a dialog of the first copy that is up keeps the main window shut: it is the
    // one raised, and the main window is enabled only when none is.
    HWND hwndPopup = GetLastActivePopup(hwndFirst);
    if (IsIconic(hwndFirst)) ShowWindow(hwndFirst, SW_RESTORE);
    SetForegroundWindow(hwndPopup ? hwndPopup : hwndFirst);
    if (!hwndPopup || hwndPopup == hwndFirst) EnableWindow(hwndFirst, TRUE);
  }
  return false;
}

void ShareMainWindow(HWND hwnd) { SharedWindowCell() = hwnd; }
