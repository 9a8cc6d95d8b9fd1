// GetTickCount, timeGetTime and Sleep. Under the headless backend every read by the program
// moves the virtual clock on by the read step, so that busy waits on the tick count end
// without real time passing; the layer's own reads (ClockPeek) leave it alone.
#include "backend/clock.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "backend/backend.h"
#include "backend/present.h"
#include "core/contracts.h"
#include "user/queue.h"
#include "winapi.h"

namespace tbw {

namespace {

std::atomic<int> g_headless{-1};
std::atomic<uint32_t> g_virtualNow{0};
std::atomic<uint32_t> g_readStep{1};
std::mutex g_hookMutex;
std::function<void(uint32_t)> g_hook;
std::atomic<bool> g_hasHook{false};

}  // namespace

bool IsHeadless() {
  int h = g_headless.load(std::memory_order_relaxed);
  if (h < 0) {
    const char *v = std::getenv("TB_HEADLESS");
    h = (v && *v && *v != '0') ? 1 : 0;
    g_headless.store(h);
  }
  return h == 1;
}

uint32_t backend::RealMs() {
  using namespace std::chrono;
  return static_cast<uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

uint32_t ClockPeek() { return IsHeadless() ? g_virtualNow.load() : backend::RealMs(); }

uint32_t AppClockRead() {
  uint32_t now;
  if (IsHeadless()) {
    // Only the program's own thread moves the clock on, so that a timer thread reading it
    // cannot make a test depend on scheduling.
    if (user::OnOtherThread()) return g_virtualNow.load();
    now = g_virtualNow.fetch_add(g_readStep.load());
    thread_local bool inHook = false;
    if (g_hasHook.load() && !inHook && user::IsGuiThread()) {
      std::function<void(uint32_t)> hook;
      {
        std::lock_guard<std::mutex> lk(g_hookMutex);
        hook = g_hook;
      }
      if (hook) {
        inHook = true;
        hook(now);
        inHook = false;
      }
    }
  } else {
    now = backend::RealMs();
  }
  if (user::IsGuiThread()) present::OnProgramClockRead();
  return now;
}

namespace clock {

void Reset() {
  g_virtualNow.store(0);
  g_readStep.store(1);
  SetReadHook(nullptr);
}

void Advance(uint32_t ms) { g_virtualNow.fetch_add(ms); }

void SetReadStep(uint32_t ms) { g_readStep.store(ms); }

void SetReadHook(std::function<void(uint32_t)> hook) {
  std::lock_guard<std::mutex> lk(g_hookMutex);
  g_hasHook.store(static_cast<bool>(hook));
  g_hook = std::move(hook);
}

}  // namespace clock
}  // namespace tbw

DWORD WINAPI GetTickCount(void) { return tbw::AppClockRead(); }

DWORD WINAPI timeGetTime(void) { return tbw::AppClockRead(); }

void WINAPI Sleep(DWORD dwMilliseconds) {
  if (tbw::IsHeadless()) {
    tbw::clock::Advance(dwMilliseconds);
    std::this_thread::yield();
    return;
  }
  if (tbw::user::IsGuiThread()) tbw::present::OnProgramIdle();
  std::this_thread::sleep_for(std::chrono::milliseconds(dwMilliseconds));
}
