// The desktop clock's GetTickCount moves in the Windows system timer's steps (15.625 ms), so
// every value it gives is a whole number of those steps, rounded down to the millisecond.
#include <gtest/gtest.h>

#include <cstdint>

#include "backend/sdl/sdl.h"

namespace {

// v is floor(n * 15.625) for some whole n.
bool OnTimerStep(uint32_t v) {
  const uint64_t us = uint64_t{v} * 1000;
  const uint64_t n = (us + 15624) / 15625;  // the first step at or after v ms
  return n * 15625 < us + 1000;
}

TEST(SdlClock, TickCountMovesInSystemTimerStepsOf15Or16Ms) {
  tbw::backend::Clock &clock = tbw::sdl::Clock();
  uint32_t last = clock.ProgramTickRead();
  int steps = 0;
  while (steps < 4) {  // about 60 ms
    const uint32_t now = clock.ProgramTickRead();
    ASSERT_TRUE(OnTimerStep(now)) << now;
    ASSERT_GE(now, last);
    if (now != last) {
      steps++;
      // A step of the timer (or a few, if this thread was held up meanwhile).
      EXPECT_GE(now - last, 15u);
      last = now;
    }
  }
  // The same clock as the millisecond one (timeGetTime), which it trails.
  const uint32_t tick = clock.ProgramTickRead();
  EXPECT_LE(tick, clock.ProgramRead());
}

}  // namespace

namespace {

// What a busy wait on the tick count would have come to: the next step, not one beyond.
TEST(SdlClock, AWaitForTheNextTickEndsOnTheStepABusyWaitWouldSee) {
  tbw::backend::Clock &clock = tbw::sdl::Clock();
  for (int i = 0; i < 4; i++) {
    const uint32_t tick = clock.ProgramTickRead();
    const uint32_t next = clock.AwaitTickAfter(tick);
    EXPECT_TRUE(OnTimerStep(next)) << next;
    EXPECT_GT(next, tick);
    EXPECT_LE(next, clock.ProgramTickRead());
  }
}

}  // namespace
