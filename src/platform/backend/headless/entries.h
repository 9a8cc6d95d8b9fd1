// The parts of the headless driver entry (headless.h is what the harness uses).
#pragma once
#include "backend/driver.h"

namespace tbw::headless {

backend::Display &Display();
backend::Audio &Audio();
backend::Clock &Clock();

}  // namespace tbw::headless
