// The two screens of the main window and the state machine that leads from the intro to the
// main screen.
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
