#include "dialogs/print.h"

#include <cstring>

#include "app/base/diagnostics.h"
#include "app/base/globals.h"
#include "app/base/input_discard.h"
#include "page/animation_lock.h"
#include "page/colours.h"
#include "page/gmem.h"
#include "page/page_file.h"

// The picture of each half bitmap is cut into tiles of this size for Alternate 2.
#define TILE 20
#define MIN_SCALE 3
#define MAX_SCALE 20

// The page the tiling of Alternate 2 was laid out for: 25 x 20 tiles per half.
#define DESIGN_W 660
#define DESIGN_H 460

static int RowBytes(int width) { return (width + 3) & ~3; }

// The rotated page, as the DIB transfers read it, fits in lpDibClear.
static int RotatedFits(int w, int h) {
  return lpDib && lpDibClear && w > 0 && h > 0 &&
         (long long)RowBytes(h) * w <= (long long)PAGE_BUFFER_BYTES;
}

void PrintPage(HWND hwnd) {
  static DOCINFOA di = {sizeof(DOCINFOA), "Tintabel: Printing", NULL, NULL, 0};
  bDialogUp = 1;
  HDC hdc = GetPrinterDC(hwnd);
  if (!hdc) {
    bDialogUp = 0;
    return;
  }
  // Held whole: a large sheet at a fine resolution has 32,768 device pixels or more a side.
  int xPage = GetDeviceCaps(hdc, HORZRES);
  int yPage = GetDeviceCaps(hdc, VERTRES);
  if (!(xPage || yPage)) {
    AssertFailed("xPage || yPage", "Print", 49);
    // Cancel there destroyed the main window and freed the page: the job ends unsent.
    if (!IsWindow(hwnd)) {
      DeleteDC(hdc);
      bDialogUp = 0;
      return;
    }
  }
  hcurCurrent = hcurWait;
  SetCursor(hcurCurrent);
  EnableWindow(hwnd, FALSE);
  // Repaints that the abort procedure lets through leave the window disabled.
  bAnimating = 1;
  SetAbortProc(hdc, PrintAbortProc);
  if (StartDocA(hdc, &di) > 0 && StartPage(hdc) > 0) {
    if (nPrintLayout == LAYOUT_DEFAULT) {
      PrintDefault(hdc, xPage, yPage);
    } else {
      PrintAlternate(hdc, xPage, yPage);
    }
  }
  if (EndPage(hdc) > 0) EndDoc(hdc);
  bAnimating = 0;
  EnableWindow(hwnd, TRUE);
  DiscardMainWindowInput();
  POINT pt = {0, 0};
  GetCursorPos(&pt);
  PostMessageA(hwndMain, WM_MOUSEMOVE, 0, MAKELPARAM(pt.x, pt.y));
  DeleteDC(hdc);
  bDialogUp = 0;
}

HDC GetPrinterDC(HWND hwnd) {
  PRINTDLGA pd;
  memset(&pd, 0, sizeof pd);
  pd.lStructSize = sizeof pd;
  pd.hwndOwner = hwnd;
  pd.Flags = PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION | PD_HIDEPRINTTOFILE;
  pd.nCopies = 1;
  if (!PrintDlgA(&pd)) return NULL;
  return pd.hDC;
}

BOOL CALLBACK PrintAbortProc(HDC, int) {
  MSG msg;
  while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
    // A quit request is the message loop's: it is put back for the loop to find.
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return TRUE;
}

void RotateForPrint() {
  const int w = PageWidth(), h = PageHeight();
  // Rows as the DIB transfers read them: padded to whole multiples of 4 bytes.
  const int stride = RowBytes(h);
  for (int x = 0; x < w; ++x) {
    for (int y = 0; y < h; ++y) {
      BYTE v = lpDib[y * w + x];
      if (v == BLANK_INDEX) v = PRINT_WHITE_INDEX;
      lpDibClear[x * stride + (h - 1 - y)] = v;
    }
    for (int pad = h; pad < stride; ++pad) lpDibClear[x * stride + pad] = 0;
  }
}

int PrintDefault(HDC hdc, int xPage, int yPage) {
  const int w = PageWidth(), h = PageHeight();
  if (!lpDib) return 0;
  // The framed image, rows as the DIB transfer reads them, must fit its buffer.
  if (!RotatedFits(w, h) || !lpDibPrint ||
      (long long)RowBytes(h + 8) * (w + 8) > (long long)PRINT_BUFFER_BYTES)
    return 0;
  int destH = (yPage >> 2) * 3;
  int top = (yPage - destH) >> 1;
  RotateForPrint();
  // The frame is cleared anew: a page of another size printed before left pixels in it.
  const int stride = RowBytes(h + 8);
  memset(lpDibPrint, LINE_INDEX, (size_t)stride * (w + 8));
  for (int r = 0; r < w; ++r)
    memcpy(lpDibPrint + (r + 4) * stride + 4, lpDibClear + r * RowBytes(h), h);
  PAGEINFO framed;
  memcpy(&framed, &bmiPage, sizeof framed);
  framed.bmiHeader.biWidth = h + 8;
  framed.bmiHeader.biHeight = w + 8;
  framed.bmiHeader.biSizeImage = 0;
  int destW = (int)((LONGLONG)(h + 8) * destH / (w + 8));
  int left = (xPage - destW) / 2;
  StretchDIBits(hdc, left, top, destW, destH, 0, 0, h + 8, w + 8, lpDibPrint,
                reinterpret_cast<const BITMAPINFO *>(&framed), DIB_RGB_COLORS, SRCCOPY);
  return 1;
}

// Magnifies one half bitmap onto the printer, s printer pixels to a picture pixel, in tiles
// that are plain unscaled copies.
static void DrawTiles(HDC hdc, HDC half, HDC scratch, int rows, int cols, int s, int left,
                      int top) {
  for (int k = 0; k < rows; ++k) {
    for (int l = 0; l < cols; ++l) {
      StretchBlt(scratch, 0, 0, TILE * s, TILE * s, half, TILE * l, TILE * k, TILE, TILE, SRCCOPY);
      BitBlt(hdc, left + TILE * l * s, top + TILE * k * s, TILE * s, TILE * s, scratch, 0, 0,
             SRCCOPY);
    }
  }
}

int PrintAlternate(HDC hdc, int xPage, int yPage) {
  const int w = PageWidth(), h = PageHeight();
  if (!lpDib) return 0;
  if (!RotatedFits(w, h)) return 0;
  const int halfRows = (w + 6) / 2;  // each half of the framed picture
  int s = 0, destH = 0, top = 0, left = 0;
  if (nPrintLayout == LAYOUT_ALTERNATE2) {
    s = (int)(((LONGLONG)yPage * 9 / 10) / (w + 6));
    if (s > MAX_SCALE) s = MAX_SCALE;
    if (s < MIN_SCALE) s = MIN_SCALE;
    int totalH = s * (w + 6), totalW = s * (h + 6);
    top = (yPage - totalH) >> 1;
    left = (xPage - totalW) >> 1;
  } else {
    destH = (yPage >> 2) * 3;
    top = (yPage - destH) >> 1;
  }
  RotateForPrint();

  const int bmW = h + 40, bmH = (w + 140) / 2;
  // A tile magnified to its largest fits the scratch bitmaps whatever the page's size.
  const int scratchW = bmW > TILE * MAX_SCALE ? bmW : TILE * MAX_SCALE;
  const int scratchH = bmH > TILE * MAX_SCALE ? bmH : TILE * MAX_SCALE;
  HDC hdcScreen = GetDC(NULL);
  HDC hdcUpper = CreateCompatibleDC(hdcScreen);
  HDC hdcLower = CreateCompatibleDC(hdcScreen);
  HDC hdcScratch1 = CreateCompatibleDC(hdcScreen);
  HDC hdcScratch2 = CreateCompatibleDC(hdcScreen);
  HBITMAP hbmUpper = CreateCompatibleBitmap(hdcScreen, bmW, bmH);
  HBITMAP hbmLower = CreateCompatibleBitmap(hdcScreen, bmW, bmH);
  HBITMAP hbmScratch1 = CreateCompatibleBitmap(hdcScreen, scratchW, scratchH);
  HBITMAP hbmScratch2 = CreateCompatibleBitmap(hdcScreen, scratchW, scratchH);
  HGDIOBJ hbmOldUpper = SelectObject(hdcUpper, hbmUpper);
  HGDIOBJ hbmOldLower = SelectObject(hdcLower, hbmLower);
  HGDIOBJ hbmOldScratch1 = SelectObject(hdcScratch1, hbmScratch1);
  HGDIOBJ hbmOldScratch2 = SelectObject(hdcScratch2, hbmScratch2);
  PatBlt(hdcUpper, 0, 0, bmW, bmH, WHITENESS);
  PatBlt(hdcLower, 0, 0, bmW, bmH, WHITENESS);

  POINT frame[4] = {{0, 0}, {h + 5, 0}, {h + 5, halfRows - 1}, {0, halfRows - 1}};
  HGDIOBJ hpenOldUpper = SelectObject(hdcUpper, GetStockObject(BLACK_PEN));
  HGDIOBJ hbrOldUpper = SelectObject(hdcUpper, GetStockObject(BLACK_BRUSH));
  HGDIOBJ hpenOldLower = SelectObject(hdcLower, GetStockObject(BLACK_PEN));
  HGDIOBJ hbrOldLower = SelectObject(hdcLower, GetStockObject(BLACK_BRUSH));
  Polygon(hdcUpper, frame, 4);
  Polygon(hdcLower, frame, 4);

  bmiPage.bmiHeader.biWidth = h;
  bmiPage.bmiHeader.biHeight = w;
  SetDIBitsToDevice(hdcUpper, 3, 3, h, w / 2, 0, w / 2, 0, w, lpDibClear, PageBitmapInfo(),
                    DIB_RGB_COLORS);
  SetDIBitsToDevice(hdcLower, 3, 0, h, w / 2, 0, 0, 0, w / 2, lpDibClear, PageBitmapInfo(),
                    DIB_RGB_COLORS);
  bmiPage.bmiHeader.biWidth = w;
  bmiPage.bmiHeader.biHeight = h;

  if (nPrintLayout == LAYOUT_ALTERNATE2) {
    // The designed page keeps its 25 x 20 tiles over the whole bitmaps; any other page gets
    // just enough tiles to cover its picture, all inside the bitmaps.
    int cols = 25, rows = 20;
    if (w != DESIGN_W || h != DESIGN_H) {
      cols = (h + 6 + TILE - 1) / TILE;
      rows = (halfRows + TILE - 1) / TILE;
    }
    DrawTiles(hdc, hdcUpper, hdcScratch1, rows, cols, s, left, top);
    DrawTiles(hdc, hdcLower, hdcScratch2, rows, cols, s, left, top + halfRows * s);
  } else {
    int destW = (int)((LONGLONG)(h + 6) * destH / (w + 6));
    left = (xPage - destW) / 2;
    int halfH = destH / 2;
    StretchBlt(hdc, left, top, destW, halfH, hdcUpper, 0, 0, h + 6, halfRows, SRCCOPY);
    StretchBlt(hdc, left, top + halfH, destW, halfH, hdcLower, 0, 0, h + 6, halfRows, SRCCOPY);
  }

  SelectObject(hdcUpper, hpenOldUpper);
  SelectObject(hdcUpper, hbrOldUpper);
  SelectObject(hdcLower, hpenOldLower);
  SelectObject(hdcLower, hbrOldLower);
  SelectObject(hdcUpper, hbmOldUpper);
  SelectObject(hdcLower, hbmOldLower);
  SelectObject(hdcScratch1, hbmOldScratch1);
  SelectObject(hdcScratch2, hbmOldScratch2);
  ReleaseDC(NULL, hdcScreen);
  DeleteDC(hdcUpper);
  DeleteDC(hdcLower);
  DeleteDC(hdcScratch1);
  DeleteDC(hdcScratch2);
  DeleteObject(hbmUpper);
  DeleteObject(hbmLower);
  DeleteObject(hbmScratch1);
  DeleteObject(hbmScratch2);
  return 1;
}
