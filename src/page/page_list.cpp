#include "page/page_list.h"

int nPage = 0;
const char *const PageFiles[6] = {"BAT.TB3",   "BUSHBABY.TB3", "KIWI.TB3",
                                  "SNAIL.TB3", "WALRUS.TB3",   "BUY_ME3.TB3"};
const int PageTitles[6] = {3, 7, 29, 44, 48, 0};

void LoadFirstPage() {}
int NextPage(HWND) { return 0; }
int PreviousPage(HWND) { return 0; }
void DrawPageTitle(HDC) {}
