#include "app/single_instance.h"

// Written by the first copy only, read by later ones; never cleared.
TB_PROCESS_SHARED(HWND, hwndShared);

SINGLE_INSTANCE::~SINGLE_INSTANCE() {
  if (hMutex) CloseHandle(hMutex);
}

bool SINGLE_INSTANCE::IsFirstInstance(const char *name) {
  hMutex = CreateMutexA(NULL, TRUE, name);
  bool bExisted = GetLastError() == ERROR_ALREADY_EXISTS;
  // Only the mutex's existence matters; the handle stays open until the process ends.
  if (hMutex) ReleaseMutex(hMutex);
  if (!bExisted) return true;

  HWND hwndFirst = hwndShared;
  if (hwndFirst) {
    if (IsIconic(hwndFirst)) ShowWindow(hwndFirst, SW_RESTORE);
    SetForegroundWindow(hwndFirst);
    EnableWindow(hwndFirst, TRUE);
  }
  return false;
}

void ShareMainWindow(HWND hwnd) { hwndShared = hwnd; }
