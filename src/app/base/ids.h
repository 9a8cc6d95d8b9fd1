// Control ids, command ids and private messages of the main window.
#pragma once

// Command buttons.
#define ID_QUIT 1001
#define ID_PRINT 1002
#define ID_CLEAR 1003
#define ID_INFO 1004
#define ID_PAGEUP 1005
#define ID_PAGEDOWN 1006
#define ID_INTROOK 1007

// Colour picker buttons: families 2000-2007, shades 2008-2035.
#define ID_FAMILY_FIRST 2000
#define ID_FAMILY_LAST 2007
#define ID_SHADE_FIRST 2008
#define ID_SHADE_LAST 2035

// Private messages posted by the paint handling.
#define WM_CREATEMAINBUTTONS 2024
#define WM_CREATEINTROBUTTON 2026

// The 50 ms window timer.
#define MAIN_TIMER 1
