#include "app/buttons.h"

#include "app/base/globals.h"
#include "app/base/ids.h"
#include "app/startup.h"
#include "dialogs/print_layout.h"
#include "page/picker.h"

// clang-format off
BUTTONDEF CommandButtons[COMMAND_BUTTON_COUNT] = {
    {NULL, ID_INTROOK,  344, 420, 96, 46},
    {NULL, ID_QUIT,      12,  12, 96, 45},
    {NULL, ID_PRINT,    318,  12, 79, 45},
    {NULL, ID_CLEAR,    403,  12, 79, 45},
    {NULL, ID_INFO,     692,  12, 96, 45},
    {NULL, ID_PAGEUP,   267, 543, 53, 45},
    {NULL, ID_PAGEDOWN, 480, 543, 53, 45},
};
// clang-format on

HBITMAP hbmBtnUp[MAIN_BUTTON_COUNT];
HBITMAP hbmBtnDown[MAIN_BUTTON_COUNT];

// Bitmap names of the main buttons, index = id - 1001.
static const char *const szBtnUp[MAIN_BUTTON_COUNT] = {"QuitBtn", "PrintBtn", "ClearBtn",
                                                       "InfoBtn", "UpBtn",    "DownBtn"};
static const char *const szBtnDown[MAIN_BUTTON_COUNT] = {"QuitBtnDn", "PrintBtnDn", "ClearBtnDn",
                                                         "InfoBtnDn", "UpBtnDn",    "DownBtnDn"};

static void CreateCommandButton(HWND hwnd, BUTTONDEF *button) {
  button->hwnd =
      CreateWindowExA(0, "button", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, button->x, button->y,
                      button->cx, button->cy, hwnd, (HMENU)(INT_PTR)button->id, hInst, NULL);
}

int CreateIntroButton(HWND hwnd) {
  if (bShutDown) return 0;
  CreateCommandButton(hwnd, &CommandButtons[0]);
  return 0;
}

int DestroyIntroButton() {
  if (CommandButtons[0].hwnd) {
    DestroyWindow(CommandButtons[0].hwnd);
    CommandButtons[0].hwnd = NULL;
  }
  return 0;
}

void CreateMainButtons(HWND hwnd) {
  if (bShutDown) return;  // a request still queued when the program ended
  for (int entry = 1; entry < COMMAND_BUTTON_COUNT; entry++) {
    CreateCommandButton(hwnd, &CommandButtons[entry]);
  }
  for (int i = 0; i < MAIN_BUTTON_COUNT; i++) {
    hbmBtnUp[i] = LoadBitmapA(hInst, szBtnUp[i]);
    hbmBtnDown[i] = LoadBitmapA(hInst, szBtnDown[i]);
  }
  CreateFamilyButtons(hwnd);
  CreateShadeButtons(hwnd);

  RECT rc;
  GetClientRect(hwnd, &rc);
  InvalidateRect(hwnd, &rc, FALSE);
}

void WaitTicks(DWORD ms) {
  DWORD dwStart = GetTickCount();
  while (GetTickCount() - dwStart < ms) {
  }
}

int CommandEntry(int id) {
  int entry = 0;
  while (entry < COMMAND_BUTTON_COUNT - 1 && CommandButtons[entry].id != id) entry++;
  return entry;
}

void PressButton(int entry, int id) {
  HWND hwndButton = CommandButtons[entry].hwnd;
  SendMessageA(hwndButton, BM_SETSTATE, TRUE, 0);
  WaitTicks(PRESS_MS);
  SendMessageA(hwndButton, BM_SETSTATE, FALSE, 0);
  if (id == ID_QUIT) WaitTicks(PRESS_MS);  // the released Quit button shows before the end
  PostMessageA(hwndMain, WM_COMMAND, id, 0);
}

int OnIntroOK(HWND hwnd) {
  LoadPrintLayout();
  EnableWindow(hwnd, FALSE);  // until the first main-screen paint has ended
  bDialogUp = 0;
  ScreenState = SCREEN_SWITCHING;
  InvalidateRect(hwnd, NULL, FALSE);
  return 0;
}

int DrawCommandButton(const DRAWITEMSTRUCT *drawItem) {
  int index = static_cast<int>(drawItem->CtlID) - ID_QUIT;
  if (index < 0 || index >= MAIN_BUTTON_COUNT) return 1;
  HDC hdcMem = CreateCompatibleDC(drawItem->hDC);
  HBITMAP hbm = (drawItem->itemState & ODS_SELECTED) ? hbmBtnDown[index] : hbmBtnUp[index];
  HGDIOBJ hOld = SelectObject(hdcMem, hbm);
  // A null bitmap leaves the button's area as it was.
  if (hbm) {
    const RECT &rc = drawItem->rcItem;
    BitBlt(drawItem->hDC, rc.left, rc.top, rc.right, rc.bottom, hdcMem, 0, 0, SRCCOPY);
  }
  SelectObject(hdcMem, hOld);
  DeleteDC(hdcMem);
  return 1;
}
