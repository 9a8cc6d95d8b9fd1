// The headless display: nothing is shown; full screen and its refusal are remembered for the
// tests, and waiting is on the queue's condition alone.
#include <atomic>

#include "backend/headless/entries.h"
#include "backend/headless/headless.h"

namespace tbw::headless {

namespace {

std::atomic<bool> g_modeAllowed{true};
std::atomic<bool> g_fullscreen{false};

class HeadlessDisplay final : public backend::Display {
 public:
  void EnsureWindow() override {}
  bool Reachable(std::string *) override { return true; }
  void ShowWindow(bool) override {}
  void RaiseWindow() override {}
  void MinimizeWindow() override {}
  void RestoreWindow() override {}
  bool SetFullscreen(bool on) override {
    if (on && !g_modeAllowed.load()) return false;
    g_fullscreen.store(on);
    return true;
  }
  bool Fullscreen() override { return g_fullscreen.load(); }
  void SetWindowIcon(const CursorImage &) override {}
  void SetWindowTitle(const char *) override {}
  void ShowMouseCursor(const CursorImage *, int, bool) override {}
  void ForgetCursorImage(const CursorImage *) override {}
  void WarpMouse(int, int) override {}
  void Present(const Surface &, const IRect &) override {}
  void PumpEvents() override {}
  // The clock only moves when the test moves it, and that wakes us: no timeout.
  void Wait(std::unique_lock<std::mutex> &lock, std::condition_variable &cv, int) override {
    cv.wait(lock);
  }
  void Wake(std::condition_variable &cv) override { cv.notify_all(); }
};

}  // namespace

backend::Display &Display() {
  static HeadlessDisplay display;
  return display;
}

void ResetDisplay() {
  g_modeAllowed.store(true);
  g_fullscreen.store(false);
}

void SetDisplayModeAllowed(bool allowed) { g_modeAllowed.store(allowed); }

}  // namespace tbw::headless
