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
// Only the first call does anything: the window's WM_DESTROY after an earlier end comes back.
int Shutdown(HWND hwnd);
// Set once Shutdown has run: from then on nothing is created.
extern int bShutDown;
