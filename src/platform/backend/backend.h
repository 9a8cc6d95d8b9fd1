// What the window layer asks of the display backend: the headless one for tests, or SDL2.
// Every call is made on the program's (GUI) thread unless it says otherwise.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "core/contracts.h"
#include "core/surface.h"

namespace tbw::backend {

#include "backend/display_calls.h"

int PresentCount();
void ResetPresentCount();

// Blocks until woken (Wake), an event arrives, or `timeoutMs` passes (negative: no limit).
// `lock` holds the queue mutex; it is released while waiting.
void Wait(std::unique_lock<std::mutex> &lock, std::condition_variable &cv, int timeoutMs);
// Any thread: ends a Wait early.
void Wake(std::condition_variable &cv);

// Real milliseconds (monotonic), for the SDL backend's clock and pacing.
uint32_t RealMs();

}  // namespace tbw::backend
