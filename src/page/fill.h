// The animated flood fill of a page region, and the frame timing it shares with the wipe.
#pragma once
#include "winapi.h"

#define LOOP_SOUND_DELAY_MS 450  // the loop sound replaces the start sound after this
#define FILL_FRAME_POINTS 2500   // a frame is drawn after every 2501 processed points

// Animation timing, shared by the fill and the wipe (GetTickCount values).
extern DWORD dwTick;          // the tick last read
extern DWORD dwFrameTick;     // the tick of the last frame (at the start: the start tick)
extern DWORD dwLoopSoundDue;  // start tick + LOOP_SOUND_DELAY_MS
extern int bLoopSound;        // the running animation has started its loop sound

// WM_LBUTTONDOWN on the main window: fills the region under the click with nColour.
// Returns 0.
int OnPageClick(HWND hwnd, LPARAM lParam);
class PointQueue;
// The fill's work for one point: queues and paints (with colour) every neighbour of the
// head point that is neither a line nor colour already, up, down, left, right; then pops it.
void SpreadFromHead(PointQueue &queue, int colour);

// Fills the four-neighbour region of page point (x, y) with colour, animated.
void FloodFill(int x, int y, int colour);
// Called from inside a running fill (a message it handles): paints the rest of its region at
// once, drawing nothing, so that the page is the filled one; the fill then ends. Nothing
// without a fill under way.
void FinishFillAtOnce();
