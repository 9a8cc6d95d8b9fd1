// What the window layer asks of the display backend: the headless one for tests, or SDL2.
// Every call is made on the program's (GUI) thread unless it says otherwise.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "core/contracts.h"
#include "core/surface.h"

namespace tbw::backend {

// Creates the display window (hidden) when it does not exist yet. No-op headless.
void EnsureWindow();
void ShowWindow(bool show);
void RaiseWindow();
void MinimizeWindow();
void RestoreWindow();
// Full screen on the desktop, the 800 x 600 frame scaled with its aspect kept.
bool SetFullscreen(bool on);
bool Fullscreen();
void SetWindowIcon(const CursorImage &image);
// Shows `image` as the mouse cursor (null: the system arrow; hidden when `visible` is false).
// `systemId` is the IDC_ number for a system cursor, else 0.
void ShowMouseCursor(const CursorImage *image, int systemId, bool visible);
void WarpMouse(int x, int y);

// Hands the screen surface to the display; `area` is what changed since the last present.
void Present(const Surface &screen, const IRect &area);
int PresentCount();
void ResetPresentCount();

// Moves pending window-system events into the layer's input queue.
void PumpEvents();
// Blocks until woken (Wake), an event arrives, or `timeoutMs` passes (negative: no limit).
// `lock` holds the queue mutex; it is released while waiting.
void Wait(std::unique_lock<std::mutex> &lock, std::condition_variable &cv, int timeoutMs);
// Any thread: ends a Wait early.
void Wake(std::condition_variable &cv);

// Real milliseconds (monotonic), for the SDL backend's clock and pacing.
uint32_t RealMs();

}  // namespace tbw::backend

namespace tbw::backend {
// A cursor image is going away: drop what the display made of it.
void ForgetCursorImage(const CursorImage *image);
void SetWindowTitle(const char *title);
}  // namespace tbw::backend
