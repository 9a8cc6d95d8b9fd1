#include "app/base/globals.h"

HINSTANCE hInst = NULL;
HWND hwndMain = NULL;

HCURSOR hcurArrow = NULL;
HCURSOR hcurEdit = NULL;
HCURSOR hcurWait = NULL;
HCURSOR hcurCurrent = NULL;
HBRUSH hbrNull = NULL;

HBITMAP hbmTopBottom = NULL;
HBITMAP hbmLeftRight = NULL;
HBITMAP hbmDotPattern = NULL;
HBITMAP hbmDotShadow = NULL;
HBITMAP hbmTitles = NULL;

int ScreenState = SCREEN_START;
int bDialogUp = 0;
