// What a timer callback's own thread may ask of the multimedia timer, and how it groups the
// calls of a short period.
#pragma once
#include <cstdint>

#include "backend/driver.h"

namespace tbw::mm {

// A timer of a few milliseconds wakes once every this many and makes the calls due by then
// back to back: a wake costs far more than a call.
constexpr int kWakeEveryMs = 40;

// The moment the period whose callback runs on this thread was due (steady clock,
// nanoseconds), or 0 outside a timer callback. A callback that runs late still stands for
// its own period: what it sends is stamped with this time.
int64_t PeriodDueNs();

// What the audio output calls at each of its periods (the benchmarks play an output's part).
backend::PeriodClient &OutputPeriods();

}  // namespace tbw::mm
