// An off-screen bitmap in the screen's colour format, for composing a picture before it is
// copied to the window in one blit.
#pragma once
#include "winapi.h"

class OFFSCREEN_BITMAP {
 public:
  OFFSCREEN_BITMAP(HDC hdc, int cxBitmap, int cyBitmap);
  virtual ~OFFSCREEN_BITMAP();
  OFFSCREEN_BITMAP(const OFFSCREEN_BITMAP &) = delete;
  OFFSCREEN_BITMAP &operator=(const OFFSCREEN_BITMAP &) = delete;

  // Copies the whole bitmap to (x, y) of hdc.
  BOOL BlitTo(HDC hdc, int x, int y);

  HDC hdcMem;      // memory DC compatible with the given DC
  HBITMAP hbmOff;  // selected into hdcMem for the object's whole life
  int cx;
  int cy;
};
