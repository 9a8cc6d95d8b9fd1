// Real time: the program's clock is the monotonic clock in milliseconds. GetTickCount moves
// as on Windows with its default system timer: every 15.625 ms (64 Hz), so it steps by 15 or
// 16 ms, and animations paced by its ticks run at the speed they have there.
#include <sys/prctl.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "backend/sdl/sdl.h"

namespace tbw::sdl {

namespace {

using std::chrono::microseconds;
using std::chrono::steady_clock;

constexpr int64_t kTimerPeriodUs = 15625;
// How long a wait for the next step sleeps at a time: the window system's events and the
// presents that fall due meanwhile are served between, as they would be by a busy wait.
constexpr int64_t kWaitSliceUs = 4000;

// The kernel may end a sleep up to its timer slack late (50 us by default); the start-up's
// sixteen Sleep(10) in a row would add that up. Each thread that sleeps asks for the least
// slack, once.
void LeastTimerSlack() {
  thread_local const bool set = prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL) == 0;
  (void)set;
}

int64_t NowUs() {
  return std::chrono::duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

uint32_t TickAt(int64_t us) {
  return static_cast<uint32_t>(us / kTimerPeriodUs * kTimerPeriodUs / 1000);
}

class RealClock final : public backend::Clock {
 public:
  uint32_t Now() override { return backend::RealMs(); }
  uint32_t ProgramRead() override { return backend::RealMs(); }
  uint32_t ProgramTickRead() override { return TickAt(NowUs()); }
  uint32_t AwaitTickAfter(uint32_t tick) override {
    for (;;) {
      const int64_t now = NowUs();
      if (TickAt(now) != tick) return TickAt(now);
      const int64_t next = (now / kTimerPeriodUs + 1) * kTimerPeriodUs;
      LeastTimerSlack();
      std::this_thread::sleep_until(
          steady_clock::time_point(microseconds(std::min(next, now + kWaitSliceUs))));
      const backend::Host &host = backend::TheHost();
      if (host.onProgramThread()) host.waitingOnClock();
    }
  }
  void Sleep(uint32_t ms) override {
    // The program pauses: what it drew goes out first, within the pause, as a compositor
    // would show it while the program sleeps.
    const auto until = steady_clock::now() + std::chrono::milliseconds(ms);
    const backend::Host &host = backend::TheHost();
    if (host.onProgramThread()) host.pausing();
    LeastTimerSlack();
    std::this_thread::sleep_until(until);
  }
};

}  // namespace

backend::Clock &Clock() {
  static RealClock clock;
  return clock;
}

}  // namespace tbw::sdl
