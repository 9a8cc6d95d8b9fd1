// Focus, capture, activation and the layer's own window classes, shared by the user files.
#pragma once
#include "winapi.h"
#include "user/window.h"

namespace tbw::user {

// The layer's classes ("button", "static", the message box) are registered on first use.
void EnsureSystemClasses();
// A class with an icon was registered: the display window shows it.
void ApplyWindowIcon(HICON icon);

// A window is about to be destroyed: focus, capture and activation leave it.
void WindowGoingAway(Window *w);
// The handle is gone: drop any reference to it.
void ForgetWindowState(Window *w);

void ActivateWindow(Window *top);
void SetAppActive(bool active);
bool AppActive();
HWND Focus();
HWND Capture();
void ResetFocusState();
bool KeyIsDown(int vk);

}  // namespace tbw::user
