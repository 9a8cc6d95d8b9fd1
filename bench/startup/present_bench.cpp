// The layer's own present: the SDL display showing the screen surface, the whole frame and
// one button's rectangle, on whatever screen DISPLAY names (1:1 on an 800 x 600 screen,
// scaled on a larger one). Prints key=value means in milliseconds.
#include <SDL.h>

#include <chrono>
#include <cstdio>

#include "backend/driver.h"
#include "core/contracts.h"

namespace {

double MeanMs(int n, const tbw::IRect &area) {
  tbw::Surface &screen = tbw::ScreenSurface();
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < n; i++) {
    screen.pixels[static_cast<size_t>(area.top) * screen.width + area.left + i % 8] ^= 0x010101;
    tbw::backend::TheDisplay().Present(screen, area);
  }
  std::chrono::duration<double, std::milli> d = std::chrono::steady_clock::now() - t0;
  return d.count() / n;
}

}  // namespace

int main() {
  using namespace tbw;
  backend::Display &display = backend::TheDisplay();
  display.EnsureWindow();
  display.ShowWindow(true);
  display.SetFullscreen(true);
  Surface &screen = ScreenSurface();
  for (int y = 0; y < screen.height; y++)
    for (int x = 0; x < screen.width; x++) screen.Row(y)[x] = 0x406080u + (x ^ y) % 64;
  // Let the window manager's (or the server's) resize and expose events arrive.
  for (int i = 0; i < 30; i++) {
    display.PumpEvents();
    SDL_Delay(10);
  }
  display.Present(screen, IRect{0, 0, screen.width, screen.height});
  const int n = 200;
  std::printf("present_full_ms=%.3f\n", MeanMs(n, IRect{0, 0, screen.width, screen.height}));
  std::printf("present_button_ms=%.3f\n", MeanMs(n, IRect{344, 420, 440, 466}));
  return 0;
}
