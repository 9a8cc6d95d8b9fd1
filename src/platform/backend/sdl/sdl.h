// The SDL2 backend: the desktop's window, sound server and real time.
#pragma once
#include "backend/driver.h"

namespace tbw::sdl {

const backend::Driver &TheDriver();

backend::Display &Display();
backend::Audio &Audio();
backend::Clock &Clock();

// Starts opening the audio device in the background (the display calls it once the first
// frame is out, so that the first sound does not wait for the device).
void OpenAudioSoon();

}  // namespace tbw::sdl
