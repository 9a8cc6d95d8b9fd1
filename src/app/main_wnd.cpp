#include "app/base/named_bitmaps.h"
#include "app/main_wnd.h"

#include "app/buttons.h"
#include "app/base/diagnostics.h"
#include "app/base/globals.h"
#include "app/base/settings.h"
#include "app/base/ids.h"
#include "app/screens.h"
#include "app/startup.h"
#include "dialogs/dialog_kit.h"
#include "dialogs/dialogs.h"
#include "dialogs/print.h"
#include "page/animation.h"
#include "page/fill.h"
#include "page/page_file.h"
#include "page/page_list.h"
#include "page/picker.h"
#include "page/wipe.h"
#include "sound/music.h"

// Set once the page has been saved for the end (by Quit, or before the ending screen), so
// that it is saved only once.
static int bQuitSaved = 0;
// Set while the ending screen is up: a second close waits for that one.
static int bEnding = 0;

// A close that did not come through Quit (the system's or the window manager's) must not lose
// the child's colouring either. It is saved before the ending screen shows, so that nothing is
// lost if the program is ended while that screen is up.
// At a session end a failed save is not told: a box would keep the session waiting.
static void SavePageOnClose(BOOL bSessionEnd) {
  if (bQuitSaved) return;
  bQuitSaved = 1;  // first: a session end under a box that the save shows saves no more
  if (ScreenState != SCREEN_MAIN || !CurrentPageInMemory() || !PageHoldsNewColouring()) return;
  if (bSessionEnd) {
    DWORD dwError;
    WritePageFile(PageFiles[nPage], &dwError);
  } else {
    SavePage(PageFiles[nPage]);
  }
}

// The session ends (shutdown, restart, log-off): the process may be ended as soon as this
// returns, whatever is up (a dialog, a box, a fill), so the page is saved now and the
// ending screen is not waited for. A fill or a wipe under way is finished first, at once.
static void OnEndSession() {
  FinishAnimationAtOnce();
  SavePageOnClose(TRUE);
  MidiManager.StopMusic();
  RestoreScreenMode();
}

static LRESULT OnClose(HWND hwnd) {
  if (bEnding) return 0;
  bEnding = 1;
  SavePageOnClose(FALSE);
  RunDialog(hwnd, DLG_ENDING, EndingDlgProc, 0);
  DestroyWindow(hwnd);
  return 0;
}

static LRESULT OnCommand(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  int id = LOWORD(wParam);  // the notification code in the high word is not looked at
  if (id >= ID_FAMILY_FIRST && id <= ID_FAMILY_LAST) {
    OnPickFamily(id);
    return 0;
  }
  if (id >= ID_SHADE_FIRST && id <= ID_SHADE_LAST) {
    OnPickShade(id);
    return 0;
  }
  switch (id) {
    case ID_QUIT:
      MidiManager.StopMusic();
      bQuitSaved = 1;
      if (CurrentPageInMemory() && PageHoldsNewColouring()) SavePage(PageFiles[nPage]);
      PostMessageA(hwnd, WM_CLOSE, 0, 0);
      return 0;
    case ID_PRINT:
      if (bPrintAllowed) PrintPage(hwnd);
      SetFocus(hwnd);
      return 1;
    case ID_CLEAR:
      return OnClearPage(hwnd);
    case ID_INFO:
      RunDialog(hwnd, DLG_INFO, InfoDlgProc, 0);
      SetFocus(hwnd);
      return 1;
    case ID_PAGEUP:
      return PreviousPage(hwnd);
    case ID_PAGEDOWN:
      return NextPage(hwnd);
    case ID_INTROOK:
      return OnIntroOK(hwnd);
  }
  return DefWindowProcA(hwnd, WM_COMMAND, wParam, lParam);
}

// A key's command, shown on its button as if the button were clicked.
static void PressCommand(int id) { PressButton(CommandEntry(id), id); }

// Shortcut characters of the main screen.
static void OnChar(HWND hwnd, WPARAM ch) {
  if (ScreenState == SCREEN_MAIN && bShortcutKeys) {
    switch (ch) {
      case 'C':
      case 'c':
        PressCommand(ID_CLEAR);
        break;
      case 'I':
      case 'i':
        PressCommand(ID_INFO);
        break;
      case 'P':
      case 'p':
        PressCommand(ID_PRINT);
        break;
      case 'Q':
      case 'q':
        PressCommand(ID_QUIT);
        break;
    }
  }
  SetFocus(hwnd);
}

static void OnKeyDown(WPARAM vk) {
  bool bMain = ScreenState == SCREEN_MAIN;
  switch (vk) {
    case VK_RETURN:
    case VK_SPACE:
      if (!bMain) PressCommand(ID_INTROOK);
      break;
    case VK_PRIOR:
    case VK_UP:
      if (bMain) PressCommand(ID_PAGEUP);
      break;
    case VK_NEXT:
    case VK_DOWN:
      if (bMain) PressCommand(ID_PAGEDOWN);
      break;
  }
}

static void OnMouseMove(HWND hwnd, LPARAM lParam) {
  if (GetFocus() != hwnd) SetFocus(hwnd);
  if (ScreenState != SCREEN_MAIN) return;
  unsigned x = LOWORD(lParam);
  unsigned y = HIWORD(lParam);
  bool bInPage = x >= CURSOR_AREA_LEFT && x < CURSOR_AREA_RIGHT && y >= CURSOR_AREA_TOP &&
                 y < CURSOR_AREA_BOTTOM;
  hcurCurrent = bInPage ? hcurEdit : hcurArrow;
  SetCursor(hcurCurrent);
}

static LRESULT OnDrawItem(const DRAWITEMSTRUCT *drawItem) {
  int id = static_cast<int>(drawItem->CtlID);
  if (id == ID_INTROOK) return DrawButtonBitmap(drawItem, "OKButtonDown", "OKButtonUp");
  if (id >= ID_FAMILY_FIRST && id <= ID_SHADE_LAST) {
    DrawSwatchButton(drawItem);
    return 1;
  }
  if (id <= ID_PAGEDOWN) return DrawCommandButton(drawItem);
  return 1;
}

LRESULT CALLBACK MainWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      return OnCreate(hwnd);
    case WM_DESTROY:
      return Shutdown(hwndMain);
    case WM_SETFOCUS:
      SetCursor(hcurCurrent);
      return 0;
    case WM_KILLFOCUS:
      return 0;
    case WM_PAINT:
      return OnPaint(hwnd);
    case WM_CLOSE:
      return OnClose(hwnd);
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_ENDSESSION:
      if (wParam) OnEndSession();
      return 0;
    case WM_ACTIVATEAPP:
      WriteLogLine("WM_ACTIVATEAPP HWnd %i", static_cast<int>(reinterpret_cast<INT_PTR>(hwnd)));
      MidiManager.ActivateApp(static_cast<int>(wParam), hwnd);
      return 0;
    case WM_SETCURSOR:
      SetCursor(hcurCurrent);
      SetFocus(hwnd);
      return 0;
    case WM_DRAWITEM:
      return OnDrawItem(reinterpret_cast<const DRAWITEMSTRUCT *>(lParam));
    case WM_KEYDOWN:
      OnKeyDown(wParam);
      return 0;
    case WM_TIMER:
      return 0;
    case WM_CREATEMAINBUTTONS:
      CreateMainButtons(hwnd);
      return 0;
    case WM_CREATEINTROBUTTON:
      CreateIntroButton(hwnd);
      return 0;
  }

  // The input gate: while a dialog or a print job is up these do nothing at all.
  switch (message) {
    case WM_CHAR:
      if (bDialogUp) return 0;
      OnChar(hwnd, wParam);
      return 0;
    case WM_COMMAND:
      if (bDialogUp) return 0;
      return OnCommand(hwnd, wParam, lParam);
    case WM_MOUSEMOVE:
      if (bDialogUp) return 0;
      OnMouseMove(hwnd, lParam);
      return 0;
    case WM_LBUTTONDOWN:
      if (bDialogUp) return 0;
      return OnPageClick(hwnd, lParam);
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}
