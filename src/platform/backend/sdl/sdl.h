// The SDL2 backend: the desktop's window, sound server and real time.
#pragma once
#include "backend/driver.h"

namespace tbw::sdl {

const backend::Driver &TheDriver();

backend::Display &Display();
backend::Audio &Audio();
backend::Clock &Clock();

}  // namespace tbw::sdl
