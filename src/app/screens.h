// The two screens of the main window, the state machine that leads from the intro to the
// main screen, and the bitmap routines the dialogs share.
#pragma once
#include "winapi.h"

// Intro screen layout.
#define INTRO_PANEL_X 216
#define INTRO_PANEL_Y 120
#define INTRO_PANEL_SIZE 360
#define INTRO_TILE 8  // the dot pattern's cell

// WM_PAINT of the main window; returns 0.
int OnPaint(HWND hwnd);
void PaintMainScreen(HDC hdc);
void PaintIntroScreen(HDC hdc);
// Draws "IntroScr" and "CopyRight" on the intro panel whose corner is (x, y); returns 1.
int DrawIntroText(HDC hdc, int x, int y);
// Draws the bitmap resource `name` at its own size at (x, y); returns 1.
int DrawNamedBitmap(HDC hdc, LPCSTR name, int x, int y);
// WM_DRAWITEM of a button that is one bitmap, pressed or released by its item state; returns 0.
int DrawButtonBitmap(const DRAWITEMSTRUCT *drawItem, LPCSTR pressedName, LPCSTR releasedName);
