// The headless display: nothing is shown; full screen and its refusal are remembered for the
// tests, and waiting is on the queue's condition alone.
#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>

#include "backend/headless/entries.h"
#include "backend/headless/headless.h"

namespace tbw::headless {

namespace {

// Atomics, as single flags read and written whole; the title and the rectangle take several steps
// to change, so each has its own mutex.
std::atomic<bool> g_modeAllowed{true};
std::atomic<bool> g_fullscreen{false};
std::mutex g_titleMutex;
std::string g_title;
std::mutex g_presentedMutex;
IRect g_presented;

class HeadlessDisplay final : public backend::Display {
 public:
  void EnsureWindow() override {}
  bool Reachable(std::string *) override { return true; }
  void ShowWindow(bool) override {}
  void RaiseWindow() override {}
  void MinimizeWindow() override {}
  void RestoreWindow() override {}
  // Only turning full screen on can be refused, and a refusal leaves the remembered state as it
  // was; turning it off succeeds even while the mode is disallowed.
  bool SetFullscreen(bool on) override {
    if (on && !g_modeAllowed.load()) return false;
    g_fullscreen.store(on);
    return true;
  }
  bool Fullscreen() override { return g_fullscreen.load(); }
  void SetWindowIcon(const CursorImage &) override {}
  void SetWindowTitle(const char *title) override {
    std::lock_guard<std::mutex> lk(g_titleMutex);
    g_title = title ? title : "";
  }
  void ShowMouseCursor(const CursorImage *, int, bool) override {}
  void ForgetCursorImage(const CursorImage *) override {}
  void WarpMouse(int, int) override {}
  void Present(const Surface &, const IRect &area) override {
    // An empty area must not reach the union below, where its coordinates could still stretch the
    // result. For example, (0,0)-(10,10) followed by (20,5)-(30,15) gives (0,0)-(30,15), gap
    // included.
    if (area.Empty()) return;
    std::lock_guard<std::mutex> lk(g_presentedMutex);
    IRect &p = g_presented;
    p = p.Empty() ? area
                  : IRect{std::min(p.left, area.left), std::min(p.top, area.top),
                          std::max(p.right, area.right), std::max(p.bottom, area.bottom)};
  }
  void PumpEvents() override {}
  // The clock only moves when the test moves it, and that wakes us: no timeout.
  void Wait(std::unique_lock<std::mutex> &lock, std::condition_variable &cv, int) override {
    // The caller must hold the lock; it is released while blocked and held again on return.
    // Wake-ups can be spurious, so the caller has to check its condition again.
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
  {
    std::lock_guard<std::mutex> lk(g_titleMutex);
    g_title.clear();
  }
  // Called for its side effect: the accumulated rectangle is emptied and the result dropped. The
  // title's lock is already released here, so the two mutexes are never held together.
  TakePresentedArea();
}

std::string DisplayTitle() {
  std::lock_guard<std::mutex> lk(g_titleMutex);
  return g_title;
}

IRect TakePresentedArea() {
  std::lock_guard<std::mutex> lk(g_presentedMutex);
  // Copy and clear share one lock, so a concurrent Present counts in this result or the next,
  // never in neither.
  IRect area = g_presented;
  g_presented = IRect{};
  return area;
}

void SetDisplayModeAllowed(bool allowed) { g_modeAllowed.store(allowed); }

}  // namespace tbw::headless
