// The SDL2 backend: one window showing the 800 x 600 frame through a streaming texture.
#pragma once
#include <mutex>

#include "core/contracts.h"
#include "core/surface.h"

namespace tbw::sdl {

void EnsureWindow();
void ShowWindow(bool show);
void RaiseWindow();
void MinimizeWindow();
void RestoreWindow();
bool SetFullscreen(bool on);
bool Fullscreen();
void SetWindowIcon(const CursorImage &image);
void SetWindowTitle(const char *title);
void ShowMouseCursor(const CursorImage *image, int systemId, bool visible);
void ForgetCursorImage(const CursorImage *image);
void WarpMouse(int x, int y);
void Present(const Surface &screen, const IRect &area);
void PumpEvents();
// False when there is no SDL window to wait on.
bool WaitEvents(std::unique_lock<std::mutex> &lock, int timeoutMs);
void Wake();

}  // namespace tbw::sdl
