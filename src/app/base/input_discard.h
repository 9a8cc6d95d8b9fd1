// Dropping the input that queued up while the main window was shut to it (an animation, the
// first page's load).
#pragma once
#include "winapi.h"

// The program's own input ranges, written out because the SDKs disagree on WM_KEYLAST and
// WM_MOUSELAST: keys from WM_KEYDOWN to the last key message (0x108), mouse messages from
// WM_MOUSEMOVE to WM_MBUTTONDBLCLK. Both builds discard exactly these.
#define KEY_INPUT_FIRST 0x0100
#define KEY_INPUT_LAST 0x0108
#define MOUSE_INPUT_FIRST 0x0200
#define MOUSE_INPUT_LAST 0x0209

// Removes every keyboard message, then every mouse message, queued for the main window
// itself; what is queued for the buttons stays. A quit request met on the way is put back.
void DiscardMainWindowInput();
// The same for the main window and each of its buttons (the end of a fill or a wipe).
void DiscardMainAndButtonInput();
