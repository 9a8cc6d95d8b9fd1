// The program's clock over the chosen driver's clock.
#include "backend/driver.h"
#include "backend/present.h"
#include "core/contracts.h"
#include "user/queue.h"

namespace tbw {

uint32_t ClockPeek() { return backend::TheClock().Now(); }

namespace {

// A program that busy-waits on the clock still shows what it draws and takes in events.
uint32_t AfterProgramRead(uint32_t now) {
  if (user::IsGuiThread()) present::OnProgramClockRead();
  return now;
}

}  // namespace

uint32_t AppClockRead() { return AfterProgramRead(backend::TheClock().ProgramRead()); }

uint32_t AppTickRead() { return AfterProgramRead(backend::TheClock().ProgramTickRead()); }

}  // namespace tbw
