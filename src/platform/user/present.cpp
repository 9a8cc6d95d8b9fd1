#include "user/present.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "backend/driver.h"
#include "core/contracts.h"
#include "user/queue.h"
#include "user/shown_frame.h"

namespace tbw {

namespace {

// Enough for a person to see every animation frame, few enough presents that a burst of
// small redraws (a row of buttons) costs one.
constexpr uint32_t kPresentIntervalMs = 8;
constexpr uint32_t kPumpIntervalMs = 8;

std::mutex g_mutex;  // drawing may be noted from any thread that owns a window DC
IRect g_dirty{};
std::atomic<bool> g_anyDirty{false};  // g_dirty is not empty (read without the lock)
bool g_drawn = false;  // some of g_dirty is the program's drawing, not only a screen to resend
uint32_t g_lastPresent = 0;
uint32_t g_lastPump = 0;
bool g_everPresented = false;
std::atomic<int> g_presents{0};
bool g_audioTold = false;  // the audio heard of the first frame (once per process)
bool g_resendAll = true;   // the display lost what it showed: all of g_dirty goes out
user::ShownFrame g_shown;  // GUI thread's, as the presents are

uint32_t PaceNow() { return ClockPeek(); }

void PresentLocked(std::unique_lock<std::mutex> &lk) {
  IRect area = g_dirty;
  const bool all = g_resendAll;
  g_dirty = IRect{};
  g_anyDirty = false;
  g_drawn = false;
  g_resendAll = false;
  g_lastPresent = PaceNow();
  g_everPresented = true;
  lk.unlock();
  g_presents.fetch_add(1);
  // Only what differs from the frame shown: a redraw of the same pixels costs no scaling.
  area = g_shown.Changed(ScreenSurface(), area, all);
  backend::TheDisplay().Present(ScreenSurface(), area);
  if (!g_audioTold) {
    g_audioTold = true;
    backend::TheAudio().FirstFrameShown();
  }
}

void PresentIfDue(bool force, bool drawnOnly = false) {
  if (!g_anyDirty.load(std::memory_order_relaxed)) return;
  std::unique_lock<std::mutex> lk(g_mutex);
  if (g_dirty.Empty() || (drawnOnly && !g_drawn)) return;
  if (!force && g_everPresented && PaceNow() - g_lastPresent < kPresentIntervalMs) return;
  PresentLocked(lk);
}

}  // namespace

void NoteScreenDrawn(const IRect &area) {
  if (area.Empty()) return;
  {
    std::lock_guard<std::mutex> lk(g_mutex);
    g_anyDirty = true;
    g_drawn = true;
    if (g_dirty.Empty()) {
      g_dirty = area;
    } else {
      g_dirty.left = std::min(g_dirty.left, area.left);
      g_dirty.top = std::min(g_dirty.top, area.top);
      g_dirty.right = std::max(g_dirty.right, area.right);
      g_dirty.bottom = std::max(g_dirty.bottom, area.bottom);
    }
  }
  if (user::IsGuiThread()) {
    NoteProgramCall();
    PresentIfDue(false);
  }
}

namespace present {

void OnProgramClockRead() {
  uint32_t now = PaceNow();
  if (now - g_lastPump >= kPumpIntervalMs) {
    g_lastPump = now;
    backend::TheDisplay().PumpEvents();
  }
  // Only drawing: a screen that merely has to go out again (the black of a mode change)
  // waits for the program to idle or sleep, which hides the cost of the first present.
  PresentIfDue(false, true);
}

void OnProgramIdle() { PresentIfDue(true); }

void Flush() { PresentIfDue(true); }

void MarkAllDirty() {
  std::lock_guard<std::mutex> lk(g_mutex);
  g_dirty = IRect{0, 0, ScreenSurface().width, ScreenSurface().height};
  g_anyDirty = true;
  g_resendAll = true;
}

int PresentCount() { return g_presents.load(); }

void Reset() {
  g_presents.store(0);
  std::lock_guard<std::mutex> lk(g_mutex);
  g_dirty = IRect{};
  g_anyDirty = false;
  g_drawn = false;
  g_lastPresent = 0;
  g_lastPump = 0;
  g_everPresented = false;
  g_resendAll = true;
}

}  // namespace present
}  // namespace tbw
