// Real time: the program's clock is the monotonic clock in milliseconds.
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
