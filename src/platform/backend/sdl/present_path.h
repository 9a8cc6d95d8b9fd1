// How the SDL display puts the frame on its window. The surface path (surface_path.cpp) draws
// straight into the window's own surface, scaling in software; the renderer path
// (renderer_path.cpp) streams the frame into a texture that a renderer scales to the window.
// The display chooses one when it makes its path (MakePresentPath in display.cpp).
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
  // A pointer position in window pixels to the frame point shown there. The renderer path's
  // logical size makes SDL report frame points already.
  virtual void WindowToFrame(int * /*x*/, int * /*y*/) {}
  // The window system lost what the window showed (another window, a menu was over it): the
  // next present puts back all of it, the black bars beside the frame included.
  virtual void Exposed() {}
  // TB_SDL_DEBUG: one log line about what the path draws with.
  virtual void LogState() = 0;
};

// Null when the window cannot be drawn on this way; with `acceleratedOnly`, also when the
// only renderer would draw in software (SDL's own, or OpenGL on a software rasteriser).
std::unique_ptr<PresentPath> MakeRendererPath(SDL_Window *window, bool acceleratedOnly);
std::unique_ptr<PresentPath> MakeSurfacePath(SDL_Window *window);
// The path for the window at its present size (choose_path.cpp).
std::unique_ptr<PresentPath> ChoosePresentPath(SDL_Window *window);

}  // namespace tbw::sdl
