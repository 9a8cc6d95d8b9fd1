// Real time: the program's clock is the monotonic clock in milliseconds. GetTickCount moves
// as on Windows with its default system timer: every 15.625 ms (64 Hz), so it steps by 15 or
// 16 ms, and animations paced by its ticks run at the speed they have there.
#include <chrono>
#include <thread>

#include "backend/present.h"
#include "backend/sdl/sdl.h"
#include "user/queue.h"

namespace tbw::sdl {

namespace {

class RealClock final : public backend::Clock {
 public:
  uint32_t Now() override { return backend::RealMs(); }
  uint32_t ProgramRead() override { return backend::RealMs(); }
  uint32_t ProgramTickRead() override {
    using namespace std::chrono;
    const int64_t us = duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
    constexpr int64_t kTimerPeriodUs = 15625;
    return static_cast<uint32_t>(us / kTimerPeriodUs * kTimerPeriodUs / 1000);
  }
  void Sleep(uint32_t ms) override {
    // The program pauses: what it drew goes out first.
    if (user::IsGuiThread()) present::OnProgramIdle();
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
};

}  // namespace

backend::Clock &Clock() {
  static RealClock clock;
  return clock;
}

}  // namespace tbw::sdl
