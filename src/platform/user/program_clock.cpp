// The program's clock over the chosen driver's clock.
#include "backend/driver.h"
#include "user/present.h"
#include "core/contracts.h"
#include "user/queue.h"

namespace tbw {

uint32_t ClockPeek() { return backend::TheClock().Now(); }

namespace {

// A program that reads the tick count this many times in a row, getting the same value and
// calling nothing else in between, is busy-waiting for it to move on: the clock then waits
// for the next step itself instead of letting it spin. The program sees the same values.
constexpr int kSpinReads = 8;

// Program thread only.
uint32_t g_lastTick = 0;
int g_sameTicks = 0;

// A program that busy-waits on the clock still shows what it draws and takes in events.
uint32_t AfterProgramRead(uint32_t now) {
  if (user::IsGuiThread()) present::OnProgramClockRead();
  return now;
}

uint32_t NoteTickRead(uint32_t now) {
  if (now != g_lastTick) {
    g_sameTicks = 0;
  } else if (++g_sameTicks >= kSpinReads) {
    g_sameTicks = 0;
    now = backend::TheClock().AwaitTickAfter(now);
  }
  g_lastTick = now;
  return now;
}

}  // namespace

void NoteProgramCall() {
  if (user::IsGuiThread()) g_sameTicks = 0;
}

uint32_t AppClockRead() {
  NoteProgramCall();
  return AfterProgramRead(backend::TheClock().ProgramRead());
}

uint32_t AppTickRead() {
  uint32_t now = backend::TheClock().ProgramTickRead();
  if (user::IsGuiThread()) now = NoteTickRead(now);
  return AfterProgramRead(now);
}

}  // namespace tbw
