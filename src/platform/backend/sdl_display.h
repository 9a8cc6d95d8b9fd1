// The SDL2 backend: one window showing the 800 x 600 frame through a streaming texture.
#pragma once
#include <mutex>

#include "core/contracts.h"
#include "core/surface.h"

namespace tbw::sdl {

#include "backend/display_calls.h"

// False when there is no SDL window to wait on.
bool WaitEvents(std::unique_lock<std::mutex> &lock, int timeoutMs);
void Wake();

}  // namespace tbw::sdl
