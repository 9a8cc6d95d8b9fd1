// The few lines every test program of the window layer starts with: a class of its own, a
// pop-up of it at the screen's origin and the usual message loop.
#pragma once
#include "winapi.h"

// Registers the class `name` with `proc`.
inline ATOM RegisterTestClass(const char *name, WNDPROC proc, HINSTANCE inst = nullptr) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = proc;
  wc.hInstance = inst;
  wc.lpszClassName = name;
  return RegisterClassA(&wc);
}

// A top-level window of class `name` at (0, 0), not yet shown unless `style` says so.
inline HWND MakeTestPopup(const char *name, const char *title = "", int cx = 800, int cy = 600,
                          DWORD style = WS_POPUP, HINSTANCE inst = nullptr) {
  return CreateWindowExA(0, name, title, style, 0, 0, cx, cy, nullptr, nullptr, inst, nullptr);
}

// Translates and dispatches until WM_QUIT; returns its exit code.
inline int RunMessageLoop() {
  MSG m;
  while (GetMessageA(&m, nullptr, 0, 0)) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  return static_cast<int>(m.wParam);
}
