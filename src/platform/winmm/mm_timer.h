// What a timer callback's own thread may ask of the multimedia timer.
#pragma once
#include <cstdint>

namespace tbw::mm {

// The moment the period whose callback runs on this thread was due (steady clock,
// nanoseconds), or 0 outside a timer callback. A callback that runs late still stands for
// its own period: what it sends is stamped with this time.
int64_t PeriodDueNs();

}  // namespace tbw::mm
