#include "app/startup.h"

#include "app/globals.h"

LPDIRECTDRAW lpDD = NULL;

int Shutdown(HWND hwnd) {
  (void)hwnd;
  PostQuitMessage(0);
  return 0;
}
