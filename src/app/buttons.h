// The seven command buttons (OK on the intro, six on the main screen), their bitmaps and
// the press animation of the keyboard shortcuts.
#pragma once
#include "winapi.h"
#include "app/base/buttondef.h"

#define COMMAND_BUTTON_COUNT 7
#define MAIN_BUTTON_COUNT 6  // entries 1..6, ids 1001..1006
#define PRESS_MS 125         // how long a shortcut shows its button pressed

// Entry 0 is the intro's OK button; entries 1..6 live on the main screen.
extern BUTTONDEF CommandButtons[COMMAND_BUTTON_COUNT];
// Released and pressed bitmaps of the main buttons, index = id - 1001.
extern HBITMAP hbmBtnUp[MAIN_BUTTON_COUNT];
extern HBITMAP hbmBtnDown[MAIN_BUTTON_COUNT];

int CreateIntroButton(HWND hwnd);  // returns 0
int DestroyIntroButton();          // returns 0
void CreateMainButtons(HWND hwnd);
// The entry of CommandButtons that holds the button of command `id`.
int CommandEntry(int id);
// Shows button `entry` pressed, then released, then posts the command `id`.
void PressButton(int entry, int id);
// Busy-waits until the tick count has advanced by ms; handles no messages.
void WaitTicks(DWORD ms);
int OnIntroOK(HWND hwnd);  // ID_INTROOK; returns 0
// WM_DRAWITEM of a main command button (ids 1001..1006); returns 1.
int DrawCommandButton(const DRAWITEMSTRUCT *drawItem);
