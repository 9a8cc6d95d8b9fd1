// The program's millisecond clock: virtual under the headless backend, real otherwise.
#pragma once
#include <cstdint>
#include <functional>

namespace tbw::clock {

// Headless only: the test controls the clock.
void Reset();
void Advance(uint32_t ms);
void SetReadStep(uint32_t ms);
void SetReadHook(std::function<void(uint32_t)> hook);

}  // namespace tbw::clock
