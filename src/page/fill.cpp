#include "page/fill.h"

#include "page/animation_lock.h"

DWORD dwTick;
DWORD dwFrameTick;
DWORD dwLoopSoundDue;
int bLoopSound;
int bAnimating;

int OnPageClick(HWND, LPARAM) { return 0; }
void FloodFill(int, int, int) {}
