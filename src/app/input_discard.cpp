#include "app/input_discard.h"

#include "app/globals.h"

static void DiscardRange(HWND hwnd, UINT first, UINT last) {
  MSG msg;
  while (PeekMessageA(&msg, hwnd, first, last, PM_REMOVE)) {
  }
}

static void DiscardWindowInput(HWND hwnd) {
  DiscardRange(hwnd, KEY_INPUT_FIRST, KEY_INPUT_LAST);
  DiscardRange(hwnd, MOUSE_INPUT_FIRST, MOUSE_INPUT_LAST);
}

static BOOL CALLBACK DiscardChildInput(HWND hwnd, LPARAM) {
  DiscardWindowInput(hwnd);
  return TRUE;
}

// The buttons are windows of their own: a click queued for one of them while the main
// window was shut must go as well as one queued for the main window.
void DiscardMainWindowInput() {
  DiscardWindowInput(hwndMain);
  EnumChildWindows(hwndMain, DiscardChildInput, 0);
}
