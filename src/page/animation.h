// The steps the flood fill and the clear wipe share: shutting out input while they run,
// frame timing, drawing a frame and handling one waiting message between frames.
#pragma once
#include "winapi.h"

// Frames drawn by the running (or the last) fill or wipe, for the debug log.
extern int nFramesDrawn;

// Wait cursor, main window disabled, bAnimating set.
void BeginAnimation();
// Main window enabled again; keyboard and mouse input queued for it and its buttons meanwhile
// is discarded (DiscardMainAndButtonInput, app/base/input_discard.h).
void EndAnimation();
// Posts a mouse move at the cursor's position, so that the proper cursor replaces the wait
// cursor, and gives hwnd the keyboard focus.
void RestoreCursorAndFocus(HWND hwnd);

// Reads the tick until it differs from dwFrameTick (never two frames in one tick), then
// makes it the frame tick. dwTick must hold a fresh reading.
void WaitForNextFrameTick();
// Starts the loop sound once the start sound has had LOOP_SOUND_DELAY_MS.
void StartLoopSoundWhenDue(int soundId);
// Draws the page straight onto the main window.
void DrawAnimationFrame();
// Handles at most one waiting message of the thread. Input and commands are dropped, a
// close or quit request is held back until EndAnimation, everything else is dispatched.
void HandleOneWaitingMessage();
// The session ends inside a fill or a wipe: it is finished at once, without drawing, so that
// the page saved next is the one the child asked for. Nothing without one under way.
void FinishAnimationAtOnce();
