// The web entry: the program in a browser page, built by emscripten (cmake/web.cmake). The
// program runs on a worker thread (PROXY_TO_PTHREAD); the page's own thread shows its frames
// on a canvas and hands it the pointer and the keys (web_display.js).
#pragma once
#include "backend/driver.h"

namespace tbw::web {

const backend::Driver &TheDriver();
backend::Display &Display();
backend::Audio &Audio();

}  // namespace tbw::web
