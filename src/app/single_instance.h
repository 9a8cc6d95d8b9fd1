// The single-instance lock: a named mutex that lives as long as this process, and the main
// window's handle kept where a second copy of the program can find it.
#pragma once
#include "winapi.h"

class SINGLE_INSTANCE {
 public:
  SINGLE_INSTANCE() : hMutex(NULL) {}
  virtual ~SINGLE_INSTANCE();
  // True when no other process holds the mutex `name`; otherwise wakes that process's
  // window and returns false.
  bool IsFirstInstance(const char *name);

  HANDLE hMutex;
};

extern SINGLE_INSTANCE SingleInstance;

// Writes the main window's handle into the cell every copy of the program sees.
void ShareMainWindow(HWND hwnd);
