// Chooses the backend: headless (TB_HEADLESS=1, tests) or SDL2 on a real display.
#include "backend/backend.h"

#include <atomic>

#include "backend/headless.h"
#include "backend/sdl_display.h"

namespace tbw {

namespace {

std::atomic<int> g_presents{0};
std::atomic<bool> g_modeAllowed{true};
std::atomic<bool> g_fullscreen{false};

}  // namespace

namespace headless {

void Reset() {
  g_presents.store(0);
  g_modeAllowed.store(true);
  g_fullscreen.store(false);
}

void SetDisplayModeAllowed(bool allowed) { g_modeAllowed.store(allowed); }

bool FullscreenOn() { return g_fullscreen.load(); }

}  // namespace headless

namespace backend {

void EnsureWindow() {
  if (!IsHeadless()) sdl::EnsureWindow();
}

void ShowWindow(bool show) {
  if (!IsHeadless()) sdl::ShowWindow(show);
}

void RaiseWindow() {
  if (!IsHeadless()) sdl::RaiseWindow();
}

void MinimizeWindow() {
  if (!IsHeadless()) sdl::MinimizeWindow();
}

void RestoreWindow() {
  if (!IsHeadless()) sdl::RestoreWindow();
}

bool SetFullscreen(bool on) {
  if (IsHeadless()) {
    if (on && !g_modeAllowed.load()) return false;
    g_fullscreen.store(on);
    return true;
  }
  return sdl::SetFullscreen(on);
}

bool Fullscreen() { return IsHeadless() ? g_fullscreen.load() : sdl::Fullscreen(); }

void SetWindowIcon(const CursorImage &image) {
  if (!IsHeadless()) sdl::SetWindowIcon(image);
}

void SetWindowTitle(const char *title) {
  if (!IsHeadless()) sdl::SetWindowTitle(title);
}

void ShowMouseCursor(const CursorImage *image, int systemId, bool visible) {
  if (!IsHeadless()) sdl::ShowMouseCursor(image, systemId, visible);
}

void ForgetCursorImage(const CursorImage *image) {
  if (!IsHeadless()) sdl::ForgetCursorImage(image);
}

void WarpMouse(int x, int y) {
  if (!IsHeadless()) sdl::WarpMouse(x, y);
}

void Present(const Surface &screen, const IRect &area) {
  g_presents.fetch_add(1);
  if (!IsHeadless()) sdl::Present(screen, area);
}

int PresentCount() { return g_presents.load(); }

void ResetPresentCount() { g_presents.store(0); }

void PumpEvents() {
  if (!IsHeadless()) sdl::PumpEvents();
}

void Wait(std::unique_lock<std::mutex> &lock, std::condition_variable &cv, int timeoutMs) {
  if (!IsHeadless() && sdl::WaitEvents(lock, timeoutMs)) return;
  // Headless: the clock only moves when the test moves it, and Advance wakes us.
  if (timeoutMs < 0 || IsHeadless()) {
    cv.wait(lock);
  } else {
    cv.wait_for(lock, std::chrono::milliseconds(timeoutMs));
  }
}

void Wake(std::condition_variable &cv) {
  cv.notify_all();
  if (!IsHeadless()) sdl::Wake();
}

}  // namespace backend
}  // namespace tbw
