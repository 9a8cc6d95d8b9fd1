// Start-up and shutdown of the program: the main window class, the one main window,
// the display mode, and the release of every resource at the end.
#pragma once
#include "winapi.h"

#define MAIN_CLASS_NAME "TINTABELWIN3"

extern LPDIRECTDRAW lpDD;

void RegisterMainClass(HINSTANCE hInstance);
int InitInstance(HINSTANCE hInstance, int nCmdShow);
int OnCreate(HWND hwnd);
int SetFullScreenMode();
void RestoreScreenMode();
// Releases everything, restores the display mode and ends the message loop; returns 0.
int Shutdown(HWND hwnd);
