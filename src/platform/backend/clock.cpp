// The program's clock over the chosen driver's clock.
#include "backend/driver.h"
#include "backend/present.h"
#include "core/contracts.h"
#include "user/queue.h"

namespace tbw {

uint32_t ClockPeek() { return backend::TheClock().Now(); }

uint32_t AppClockRead() {
  uint32_t now = backend::TheClock().ProgramRead();
  // A program that busy-waits on the clock still shows what it draws and takes in events.
  if (user::IsGuiThread()) present::OnProgramClockRead();
  return now;
}

}  // namespace tbw
