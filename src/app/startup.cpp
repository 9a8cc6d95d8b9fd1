#include "app/startup.h"

#include "app/buttons.h"
#include "app/base/diagnostics.h"
#include "app/base/globals.h"
#include "app/base/ids.h"
#include "app/main_wnd.h"
#include "app/single_instance.h"
#include "dialogs/dialog_kit.h"
#include "page/colours.h"
#include "page/gmem.h"
#include "page/page_file.h"
#include "page/page_list.h"
#include "page/picker.h"
#include "sound/sound_effects.h"

#define MAIN_TIMER_MS 50

LPDIRECTDRAW lpDD = NULL;
int bShutDown = 0;

void RegisterMainClass(HINSTANCE hInstance) {
  WNDCLASSA wc = {};
  wc.style = CS_BYTEALIGNCLIENT;  // no CS_DBLCLKS: no double-click messages
  wc.lpfnWndProc = MainWndProc;
  wc.hInstance = hInstance;
  wc.hIcon = LoadIconA(hInstance, "TintabelIcon");
  wc.lpszClassName = MAIN_CLASS_NAME;
  RegisterClassA(&wc);
}

int InitInstance(HINSTANCE hInstance, int nCmdShow) {
  hInst = hInstance;
  HWND hwnd = CreateWindowExA(0, MAIN_CLASS_NAME, "Tintabel 3", WS_POPUP, 0, 0, 800, 600, NULL,
                              NULL, hInstance, NULL);
  if (!hwnd) return 0;
  hwndMain = hwnd;
  ShareMainWindow(hwnd);

  SetFullScreenMode();
  SetOutOfMemoryHandler(OutOfMemoryBox);
  if (!AllocPageBuffers()) return 0;
  RecoverSaves();
  InitDialogTables();

  hbmTopBottom = LoadBitmapA(hInst, "TopBottomBorder");
  hbmLeftRight = LoadBitmapA(hInst, "LeftRightBorder");
  hbmDotPattern = LoadBitmapA(hInst, "DotPattern");
  hbmDotShadow = LoadBitmapA(hInst, "DotPatternShadow");
  hbmTitles = LoadBitmapA(hInst, "Titles");
  LoadSoundEffects(hInst);

  if (!SetTimer(hwndMain, MAIN_TIMER, MAIN_TIMER_MS, NULL)) {
    MessageBoxA(hwndMain, LoadResString(2, 0), LoadResString(1, 1), MB_ICONWARNING);
    Shutdown(hwndMain);
    DestroyWindow(hwndMain);
    return 0;
  }
  ShowWindow(hwndMain, nCmdShow);
  return 1;
}

int OnCreate(HWND hwnd) {
  (void)hwnd;
  BuildColourTemplate();
  CopyColourTemplate(bmiPage.bmiColors);
  hcurArrow = LoadCursorA(NULL, IDC_ARROW);
  hcurEdit = LoadCursorA(hInst, "EditCursor");
  hcurWait = LoadCursorA(NULL, IDC_WAIT);
  hcurCurrent = hcurArrow;
  hbrNull = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  return 0;
}

int SetFullScreenMode() {
  if (FAILED(DirectDrawCreate(NULL, &lpDD, NULL))) {
    lpDD = NULL;
    WriteLogLine("DirectDrawCreateEx");
    return 0;
  }
  if (FAILED(lpDD->SetCooperativeLevel(hwndMain, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN))) {
    WriteLogLine("SetCooperativeLevel");
    return 0;
  }
  if (FAILED(lpDD->SetDisplayMode(800, 600, 32))) {
    WriteLogLine("SetDisplayMode");
    return 0;
  }
  return 1;
}

void RestoreScreenMode() {
  if (lpDD) {
    lpDD->RestoreDisplayMode();
    lpDD->Release();
    lpDD = NULL;
  }
}

template <typename T>
static void DeleteBitmaps(T *bitmaps, int count) {
  for (int i = 0; i < count; i++) {
    if (bitmaps[i]) {
      DeleteObject(bitmaps[i]);
      bitmaps[i] = NULL;
    }
  }
}

int Shutdown(HWND hwnd) {
  if (bShutDown) return 0;
  bShutDown = 1;
  if (hcurEdit) {
    DestroyCursor(hcurEdit);
    if (hcurCurrent == hcurEdit) hcurCurrent = hcurArrow;  // never show a destroyed cursor
    hcurEdit = NULL;
  }
  KillTimer(hwnd, MAIN_TIMER);

  HBITMAP *startupBitmaps[] = {&hbmDotPattern, &hbmTopBottom, &hbmLeftRight, &hbmDotShadow,
                               &hbmTitles};
  for (HBITMAP *bitmap : startupBitmaps) DeleteBitmaps(bitmap, 1);
  DeleteBitmaps(hbmBtnUp, MAIN_BUTTON_COUNT);
  DeleteBitmaps(hbmBtnDown, MAIN_BUTTON_COUNT);
  DeleteBitmaps(hbmShade, FAMILY_COUNT * SHADE_COUNT);
  DeleteBitmaps(hbmFamily, FAMILY_COUNT);

  FreePageBuffers();

  RestoreScreenMode();
  PostQuitMessage(0);
  return 0;
}
