// The Clear command: the page back to its unpainted state in a diamond-shaped sweep.
#pragma once
#include "winapi.h"

#define WIPE_START_X 330
#define WIPE_START_Y 230
#define WIPE_RING_STEP 6  // rings of pixels added per frame

// ID_CLEAR: wipes the page unless it is already clear. Returns 0.
int OnClearPage(HWND hwnd);
// Every pixel that is not line art becomes blank, animated.
void ClearWipe();
// Called from inside a running wipe (a message it handles): wipes the rest of the page at once,
// drawing nothing, so that the page is the wiped one; the wipe then ends. Nothing without a
// wipe under way.
void FinishWipeAtOnce();
