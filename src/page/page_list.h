// The six page files, their titles, and stepping between them.
#pragma once
#include "winapi.h"

#define PAGE_COUNT 6

extern int nPage;  // current page, 0..PAGE_COUNT - 1
extern const char *const PageFiles[PAGE_COUNT];
extern const int PageTitles[PAGE_COUNT];  // strip of the titles bitmap for each page

#define TITLE_LEFT 330
#define TITLE_TOP 561
#define TITLE_WIDTH 140
#define TITLE_HEIGHT 10

// Whether the page in memory is the page nPage names, so that saving it into
// PageFiles[nPage] is right.
bool CurrentPageInMemory();
// Finishes or clears away the saves of the page files that an ended run cut short.
void RecoverSaves();
// Loads the first loadable page from nPage on; shuts the program down if none loads.
void LoadFirstPage();
int NextPage(HWND hwnd);      // ID_PAGEDOWN
int PreviousPage(HWND hwnd);  // ID_PAGEUP
void DrawPageTitle(HDC hdc);
