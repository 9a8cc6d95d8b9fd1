// Which present path the display uses: the cheapest that works. The window surface when the
// frame is shown 1:1 (a copy of the changed rectangle is all it takes) and whenever no
// accelerated renderer exists (a software renderer only costs start-up time and memory); a
// streaming texture where a GPU scales the frame to a larger desktop.
// TB_PRESENT=surface or TB_PRESENT=texture forces one (tests, benchmarks).
#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "backend/sdl/letterbox.h"
#include "backend/sdl/present_path.h"

namespace tbw::sdl {

namespace {

enum class Forced { kNone, kSurface, kTexture };

Forced ForcedPath() {
  static const Forced forced = [] {
    const char *v = std::getenv("TB_PRESENT");
    if (v && std::strcmp(v, "surface") == 0) return Forced::kSurface;
    if (v && std::strcmp(v, "texture") == 0) return Forced::kTexture;
    return Forced::kNone;
  }();
  return forced;
}

// A GPU driver needs a device node; without one, trying OpenGL would only find a software
// rasteriser, after loading it.
bool MayHaveGpu() {
  std::error_code ec;
  for (const auto &e : std::filesystem::directory_iterator("/dev/dri", ec))
    if (e.path().filename().string().rfind("renderD", 0) == 0) return true;
  return std::filesystem::exists("/dev/nvidia0", ec);
}

}  // namespace

std::unique_ptr<PresentPath> ChoosePresentPath(SDL_Window *window) {
  std::unique_ptr<PresentPath> path;
  switch (ForcedPath()) {
    case Forced::kSurface:
      path = MakeSurfacePath(window);
      break;
    case Forced::kTexture:
      path = MakeRendererPath(window, false);
      break;
    case Forced::kNone: {
      int w = 0, h = 0;
      SDL_GetWindowSizeInPixels(window, &w, &h);
      if (!Letterbox(w, h).OneToOne() && MayHaveGpu()) path = MakeRendererPath(window, true);
      if (!path) path = MakeSurfacePath(window);
      break;
    }
  }
  if (!path) path = MakeRendererPath(window, false);  // a window without a surface
  return path;
}

}  // namespace tbw::sdl
