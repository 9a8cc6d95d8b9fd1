#include "page/page_list.h"

#include "app/base/diagnostics.h"
#include "app/base/globals.h"
#include "app/startup.h"
#include "page/page_file.h"
#include "titles.h"

int nPage = 0;
// The page art (tools/mkpages.py) is drawn for these files, in this order.
const char *const PageFiles[PAGE_COUNT] = {"BAT.TB3",   "BUSHBABY.TB3", "KIWI.TB3",
                                           "SNAIL.TB3", "WALRUS.TB3",   "BUY_ME3.TB3"};
const int PageTitles[PAGE_COUNT] = {TITLE_BAT,   TITLE_BUSHBABY, TITLE_KIWI,
                                    TITLE_SNAIL, TITLE_WALRUS,   TITLE_BUY_ME};

// The page whose file the page in memory came from; -1 before the first load. A step to a
// page that fails to load moves nPage on while the old page stays in memory.
static int nPageInMemory = -1;

bool CurrentPageInMemory() { return nPageInMemory >= 0 && nPageInMemory == nPage; }

static void NoUsablePage() {
  MessageBoxA(hwndMain, LoadResString(9, 0), LoadResString(5, 1), MB_OK);
  Shutdown(hwndMain);
  // The window goes too, with what is still queued for it (the main buttons' creation).
  DestroyWindow(hwndMain);
}

void RecoverSaves() {
  FILETIME ftStart;
  GetSystemTimeAsFileTime(&ftStart);
  for (int i = 0; i < PAGE_COUNT; i++) RecoverSave(PageFiles[i], ftStart);
}

void LoadFirstPage() {
  int ok = LoadPage(PageFiles[nPage]);
  while (!ok) {
    if (nPage == PAGE_COUNT - 1) {
      NoUsablePage();
      return;
    }
    nPage++;
    ok = LoadPage(PageFiles[nPage]);
  }
  nPageInMemory = nPage;
  // The boxes of failed loads pump messages: the main screen may have been painted
  // without a page meanwhile.
  if (nPage != 0) InvalidateRect(hwndMain, NULL, FALSE);
  hcurCurrent = hcurEdit;
  SetCursor(hcurEdit);
}

// Saves the page being left (if it holds new colouring) and loads the next loadable one in
// direction `step`.
// After one full turn without a loadable page (the one just saved included) the program
// cannot go on: the same end as at the first load.
static int StepPage(HWND hwnd, int step) {
  if (CurrentPageInMemory() && PageHoldsNewColouring()) SavePage(PageFiles[nPage]);
  int tries = 0;
  do {
    if (tries++ == PAGE_COUNT) {
      NoUsablePage();
      return 0;
    }
    nPage = (nPage + step + PAGE_COUNT) % PAGE_COUNT;
  } while (!LoadPage(PageFiles[nPage]));
  nPageInMemory = nPage;

  HDC hdc = GetDC(hwndMain);
  DrawPage(hdc);
  ReleaseDC(hwndMain, hdc);
  hdc = GetDC(hwnd);
  DrawPageTitle(hdc);
  ReleaseDC(hwnd, hdc);
  SetFocus(hwnd);
  return 0;
}

int NextPage(HWND hwnd) { return StepPage(hwnd, 1); }

int PreviousPage(HWND hwnd) { return StepPage(hwnd, -1); }

void DrawPageTitle(HDC hdc) {
  HDC hdcTitles = CreateCompatibleDC(hdc);
  HGDIOBJ hbmOld = SelectObject(hdcTitles, hbmTitles);
  BitBlt(hdc, TITLE_LEFT, TITLE_TOP, TITLE_WIDTH, TITLE_HEIGHT, hdcTitles, 0,
         PageTitles[nPage] * TITLE_HEIGHT, SRCCOPY);
  SelectObject(hdcTitles, hbmOld);
  DeleteDC(hdcTitles);
}
