#include "app/offscreen.h"

OFFSCREEN_BITMAP::OFFSCREEN_BITMAP(HDC hdc, int cxBitmap, int cyBitmap)
    : hdcMem(CreateCompatibleDC(hdc)),
      // Compatible with the target, not with the memory DC, so it has the screen's format.
      hbmOff(CreateCompatibleBitmap(hdc, cxBitmap, cyBitmap)),
      cx(cxBitmap),
      cy(cyBitmap) {
  SelectObject(hdcMem, hbmOff);
}

OFFSCREEN_BITMAP::~OFFSCREEN_BITMAP() {
  // The DC goes first: a bitmap still selected into a DC cannot be deleted.
  DeleteDC(hdcMem);
  DeleteObject(hbmOff);
}

BOOL OFFSCREEN_BITMAP::BlitTo(HDC hdc, int x, int y) {
  return BitBlt(hdc, x, y, cx, cy, hdcMem, 0, 0, SRCCOPY);
}
