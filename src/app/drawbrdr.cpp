#include "app/drawbrdr.h"

#include "app/base/diagnostics.h"
#include "app/base/globals.h"

void DrawBorder(HDC hdc) {
  HDC hdcSave = CreateCompatibleDC(hdc);
  HDC hdcSource = CreateCompatibleDC(hdc);
  HBITMAP HBMSave = CreateCompatibleBitmap(hdc, 800, 600);
  HGDIOBJ hOldSave = SelectObject(hdcSave, HBMSave);

  // "TopBottomBorder": rows 0-69 the top strip, rows 70-139 the bottom strip.
  HGDIOBJ hOldSource = SelectObject(hdcSource, hbmTopBottom);
  BitBlt(hdcSave, 0, 0, 800, FRAME_WIDTH, hdcSource, 0, 0, SRCCOPY);
  BitBlt(hdcSave, 0, FRAME_INNER_BOTTOM, 800, FRAME_WIDTH, hdcSource, 0, FRAME_WIDTH, SRCCOPY);

  // "LeftRightBorder": columns 0-69 the left strip, columns 70-139 the right strip.
  SelectObject(hdcSource, hbmLeftRight);
  BitBlt(hdcSave, 0, FRAME_WIDTH, FRAME_WIDTH, 460, hdcSource, 0, 0, SRCCOPY);
  BitBlt(hdcSave, FRAME_INNER_RIGHT, FRAME_WIDTH, FRAME_WIDTH, 460, hdcSource, FRAME_WIDTH, 0,
         SRCCOPY);

  // The interior stays as the new bitmap left it; the page drawn next covers it.
  BitBlt(hdc, 0, 0, 800, 600, hdcSave, 0, 0, SRCCOPY);

  SelectObject(hdcSource, hOldSource);
  SelectObject(hdcSave, hOldSave);
  DeleteDC(hdcSave);
  DeleteDC(hdcSource);
  if (!DeleteObject(HBMSave)) AssertFailed("DeleteObject ( HBMSave )", "Drawbrdr", 97);
}
