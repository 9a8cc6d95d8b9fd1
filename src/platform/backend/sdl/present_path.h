// How the SDL display puts the frame on its window. The renderer path (renderer_path.cpp)
// streams the frame into a texture that the renderer scales to the window. Another way, such
// as drawing straight into the window's own surface, is a further PresentPath that the
// display chooses when it makes its path (MakePresentPath in display.cpp).
#pragma once
#include <SDL.h>

#include <memory>

#include "core/surface.h"

namespace tbw::sdl {

class PresentPath {
 public:
  virtual ~PresentPath() = default;
  // Puts `area` of the frame (already clipped to it) on the window and shows the window's
  // whole content; `screen` is kScreenWidth x kScreenHeight.
  virtual void Present(const Surface &screen, const IRect &area) = 0;
  // TB_SDL_DEBUG: one log line about what the path draws with.
  virtual void LogState() = 0;
};

// Null when the window cannot be drawn on this way.
std::unique_ptr<PresentPath> MakeRendererPath(SDL_Window *window);

}  // namespace tbw::sdl
