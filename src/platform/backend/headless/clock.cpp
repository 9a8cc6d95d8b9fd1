// The virtual clock. Every read by the program moves it on by the read step, so that busy
// waits on the tick count end without real time passing; the layer's own reads leave it
// alone. Sleep moves it on by the time asked for.
#include <atomic>
#include <mutex>
#include <thread>

#include "backend/headless/entries.h"
#include "backend/headless/headless.h"

namespace tbw::headless {

namespace {

std::atomic<uint32_t> g_now{0};
std::atomic<uint32_t> g_readStep{1};
std::mutex g_hookMutex;
std::function<void(uint32_t)> g_hook;
std::atomic<bool> g_hasHook{false};
std::atomic<int> g_tickWaits{0};

void RunHook(uint32_t now) {
  thread_local bool inHook = false;
  if (!g_hasHook.load() || inHook || !backend::TheHost().onProgramThread()) return;
  std::function<void(uint32_t)> hook;
  {
    std::lock_guard<std::mutex> lk(g_hookMutex);
    hook = g_hook;
  }
  if (!hook) return;
  inHook = true;
  hook(now);
  inHook = false;
}

class VirtualClock final : public backend::Clock {
 public:
  uint32_t Now() override { return g_now.load(); }
  uint32_t ProgramRead() override {
    // Only the program's own thread moves the clock on, so that a timer thread reading it
    // cannot make a test depend on scheduling.
    if (backend::TheHost().onOtherThread()) return g_now.load();
    uint32_t now = g_now.fetch_add(g_readStep.load());
    RunHook(now);
    return now;
  }
  uint32_t AwaitTickAfter(uint32_t tick) override {
    g_tickWaits.fetch_add(1);
    return tick;
  }
  void Sleep(uint32_t ms) override {
    // As on the desktop: what the program drew goes out as it pauses.
    const backend::Host &host = backend::TheHost();
    if (host.onProgramThread()) host.pausing();
    AdvanceClock(ms);
    std::this_thread::yield();
  }
};

}  // namespace

backend::Clock &Clock() {
  static VirtualClock clock;
  return clock;
}

void ResetClock() {
  g_now.store(0);
  g_readStep.store(1);
  g_tickWaits.store(0);
  SetClockReadHook(nullptr);
}

void AdvanceClock(uint32_t ms) { g_now.fetch_add(ms); }

void SetClockReadStep(uint32_t ms) { g_readStep.store(ms); }

int TickWaits() { return g_tickWaits.load(); }

void SetClockReadHook(std::function<void(uint32_t)> hook) {
  std::lock_guard<std::mutex> lk(g_hookMutex);
  g_hasHook.store(static_cast<bool>(hook));
  g_hook = std::move(hook);
}

}  // namespace tbw::headless
