#include "app/base/named_bitmaps.h"
#include "app/screens.h"

#include "app/buttons.h"
#include "app/drawbrdr.h"
#include "app/base/globals.h"
#include "app/base/ids.h"
#include "app/base/input_discard.h"
#include "app/offscreen.h"
#include "page/animation_lock.h"
#include "page/page_file.h"
#include "page/page_list.h"

// Set while the first page loads. Its boxes (a missing or damaged file) pump messages, which
// brings the first main-screen paint; the window must stay shut to input under them, or a
// click would turn or paint a page in the middle of the load.
static int bLoadingFirstPage = 0;
// A main-screen paint left the window disabled because the first page was still loading.
static int bMainPaintPending = 0;

// The end of a main-screen paint: input is let in again, without what queued up meanwhile.
// A box or a dialog of the main window that is up keeps it shut (and keeps the keyboard):
// it gives the window back itself when it closes.
static void OpenToInput() {
  HWND hwndPopup = GetLastActivePopup(hwndMain);
  if (hwndPopup && hwndPopup != hwndMain) return;
  EnableWindow(hwndMain, TRUE);
  DiscardMainWindowInput();
  SetFocus(hwndMain);
}

int OnPaint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  if (ScreenState == SCREEN_MAIN) PaintMainScreen(hdc);
  if (ScreenState == SCREEN_START) {
    ScreenState = SCREEN_INTRO;
    PostMessageA(hwndMain, WM_CREATEINTROBUTTON, 0, 0);
  }
  if (ScreenState != SCREEN_MAIN) PaintIntroScreen(hdc);
  EndPaint(hwnd, &ps);

  if (ScreenState == SCREEN_SWITCHING) {
    ScreenState = SCREEN_MAIN;
    // The buttons come first; making them invalidates the window for the first main paint.
    PostMessageA(hwndMain, WM_CREATEMAINBUTTONS, 0, 0);
    bLoadingFirstPage = 1;
    LoadFirstPage();  // shows its message and shuts down when no page loads
    bLoadingFirstPage = 0;
    if (bMainPaintPending) {
      bMainPaintPending = 0;
      OpenToInput();
    }
  }
  return 0;
}

void PaintMainScreen(HDC hdc) {
  DestroyIntroButton();
  EnableWindow(hwndMain, FALSE);
  {
    OFFSCREEN_BITMAP offscreen(hdc, 800, 600);
    DrawBorder(offscreen.hdcMem);
    DrawPage(offscreen.hdcMem);
    DrawPageTitle(offscreen.hdcMem);
    offscreen.BlitTo(hdc, 0, 0);
    // A fill or a wipe that let this paint through keeps its input shut out until it ends,
    // and so does the first page's load; a dialog or a print job gives the window back itself.
    if (bLoadingFirstPage) {
      bMainPaintPending = 1;
    } else if (!bAnimating && !bDialogUp) {
      OpenToInput();
    }
  }
}

void PaintIntroScreen(HDC hdc) {
  OFFSCREEN_BITMAP offscreen(hdc, 800, 600);
  HDC hdcTile = CreateCompatibleDC(offscreen.hdcMem);

  HGDIOBJ hOld = SelectObject(hdcTile, hbmDotPattern);
  for (int y = 0; y < 600; y += INTRO_TILE) {
    for (int x = 0; x < 800; x += INTRO_TILE) {
      BitBlt(offscreen.hdcMem, x, y, INTRO_TILE, INTRO_TILE, hdcTile, 0, 0, SRCCOPY);
    }
  }

  // The panel's shadow, 8 pixels right of and below it.
  SelectObject(hdcTile, hbmDotShadow);
  const int xShadow = INTRO_PANEL_X + INTRO_PANEL_SIZE;  // 576
  const int yShadow = INTRO_PANEL_Y + INTRO_PANEL_SIZE;  // 480
  for (int y = INTRO_PANEL_Y + INTRO_TILE; y <= yShadow; y += INTRO_TILE) {
    BitBlt(offscreen.hdcMem, xShadow, y, INTRO_TILE, INTRO_TILE, hdcTile, 0, 0, SRCCOPY);
  }
  for (int x = INTRO_PANEL_X + INTRO_TILE; x < xShadow; x += INTRO_TILE) {
    BitBlt(offscreen.hdcMem, x, yShadow, INTRO_TILE, INTRO_TILE, hdcTile, 0, 0, SRCCOPY);
  }
  SelectObject(hdcTile, hOld);

  DrawNamedBitmap(offscreen.hdcMem, "IntroBackGrd", INTRO_PANEL_X, INTRO_PANEL_Y);
  DrawIntroText(offscreen.hdcMem, INTRO_PANEL_X, INTRO_PANEL_Y);
  offscreen.BlitTo(hdc, 0, 0);
  DeleteDC(hdcTile);
}

int DrawIntroText(HDC hdc, int x, int y) {
  HDC hdcMem = CreateCompatibleDC(hdc);
  HBITMAP hbmArt = LoadBitmapA(hInst, "IntroScr");
  HBITMAP hbmNotice = LoadBitmapA(hInst, "CopyRight");
  BlitWholeBitmap(hdc, hdcMem, hbmArt, x + 14, y + 14);
  BlitWholeBitmap(hdc, hdcMem, hbmNotice, x + 19, y + 234);
  DeleteDC(hdcMem);
  if (hbmArt) DeleteObject(hbmArt);
  if (hbmNotice) DeleteObject(hbmNotice);
  return 1;
}
