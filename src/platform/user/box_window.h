// What the layer's own modal boxes (message boxes, the print failure box) have in common: the
// window keeps the box's state, handed over as CreateWindowExA's lpCreateParams, and paints
// all of it itself.
#pragma once
#include "user/window.h"
#include "winapi.h"

namespace tbw::user {

// The messages every box handles alike: WM_NCCREATE keeps lpCreateParams in userData,
// WM_PAINT calls paint(box, hdc, cx, cy) once the box is known, and WM_ERASEBKGND does
// nothing since paint covers the whole box. True when `msg` was one of them, its answer
// in *result.
template <class Box>
bool BoxWindowMessage(HWND hwnd, UINT msg, LPARAM lp, void (*paint)(Box *, HDC, int, int),
                      LRESULT *result) {
  Window *w = FromHandle(hwnd);
  switch (msg) {
    case WM_NCCREATE: {
      auto *cs = reinterpret_cast<CREATESTRUCTA *>(lp);
      if (w && cs) w->userData = reinterpret_cast<LONG_PTR>(cs->lpCreateParams);
      *result = TRUE;
      return true;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hwnd, &ps);
      Box *b = w ? reinterpret_cast<Box *>(w->userData) : nullptr;
      if (hdc && b) paint(b, hdc, w->cx, w->cy);
      EndPaint(hwnd, &ps);
      *result = 0;
      return true;
    }
    case WM_ERASEBKGND:
      *result = 1;
      return true;
    default:
      return false;
  }
}

}  // namespace tbw::user
