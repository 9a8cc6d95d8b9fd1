// The headless backend (TB_HEADLESS=1, the tests): no window and no sound; the display keeps
// the state a test asks about, the clock moves only when the test or the program moves it.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "backend/driver.h"

namespace tbw::headless {

const backend::Driver &TheDriver();

// ---- what the test harness reads and sets ----
// Display state back to its start: no full screen, the display mode allowed.
void ResetDisplay();
// Whether SetDisplayMode(800, 600, 32) succeeds (default yes).
void SetDisplayModeAllowed(bool allowed);
// The title the display window was last given (empty before any).
std::string DisplayTitle();
// The smallest rectangle holding every area the display was handed since the last call
// (empty when none was).
IRect TakePresentedArea();

// The clock back to 0, a read step of 1 ms and no read hook.
void ResetClock();
void AdvanceClock(uint32_t ms);
// How far each read by the program moves the clock on.
void SetClockReadStep(uint32_t ms);
// Called on the program's thread at each of its clock reads (null: none).
void SetClockReadHook(std::function<void(uint32_t)> hook);
// How many times the layer took the program's tick reads for a busy wait (Clock::AwaitTickAfter).
int TickWaits();

}  // namespace tbw::headless
