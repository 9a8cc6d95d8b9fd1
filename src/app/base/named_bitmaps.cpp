#include "app/base/named_bitmaps.h"

#include "app/base/globals.h"

void BlitWholeBitmap(HDC hdc, HDC hdcMem, HBITMAP hbm, int x, int y) {
  BITMAP bm;
  if (!hbm || !GetObjectA(hbm, sizeof bm, &bm)) return;
  HGDIOBJ hOld = SelectObject(hdcMem, hbm);
  BitBlt(hdc, x, y, bm.bmWidth, bm.bmHeight, hdcMem, 0, 0, SRCCOPY);
  SelectObject(hdcMem, hOld);
}

// Loads the bitmap resource `name` and draws it at its own size at (x, y) of hdc.
static void DrawResourceBitmap(HDC hdc, LPCSTR name, int x, int y) {
  HBITMAP hbm = LoadBitmapA(hInst, name);
  if (!hbm) return;
  HDC hdcMem = CreateCompatibleDC(hdc);
  BlitWholeBitmap(hdc, hdcMem, hbm, x, y);
  DeleteDC(hdcMem);
  DeleteObject(hbm);
}

int DrawNamedBitmap(HDC hdc, LPCSTR name, int x, int y) {
  DrawResourceBitmap(hdc, name, x, y);
  return 1;
}

int DrawButtonBitmap(const DRAWITEMSTRUCT *drawItem, LPCSTR pressedName, LPCSTR releasedName) {
  bool bPressed = (drawItem->itemState & ODS_SELECTED) != 0;
  DrawResourceBitmap(drawItem->hDC, bPressed ? pressedName : releasedName, 0, 0);
  return 0;
}
