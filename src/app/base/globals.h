// Process-wide handles and state of the application shell, shared by every subsystem.
#pragma once
#include "winapi.h"

extern HINSTANCE hInst;
extern HWND hwndMain;

extern HCURSOR hcurArrow;
extern HCURSOR hcurEdit;
extern HCURSOR hcurWait;
extern HCURSOR hcurCurrent;
extern HBRUSH hbrNull;

extern HBITMAP hbmTopBottom;
extern HBITMAP hbmLeftRight;
extern HBITMAP hbmDotPattern;
extern HBITMAP hbmDotShadow;
extern HBITMAP hbmTitles;

// Screen state machine: start, intro, switching, main.
enum {
  SCREEN_MAIN = 0,
  SCREEN_SWITCHING = 1,
  SCREEN_INTRO = 2,
  SCREEN_START = 3,
};
extern int ScreenState;

// Non-zero while a dialog or a print job is up: the main window ignores input.
extern int bDialogUp;
