// The main window procedure: the hub that routes every message, command, key and click.
#pragma once
#include "winapi.h"

// The page area for the cursor: the frame's interior, whatever the page's size.
#define CURSOR_AREA_LEFT 70
#define CURSOR_AREA_TOP 70
#define CURSOR_AREA_RIGHT 730   // exclusive
#define CURSOR_AREA_BOTTOM 530  // exclusive

LRESULT CALLBACK MainWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
