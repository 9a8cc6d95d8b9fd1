// The frame goes into a streaming texture, which the renderer scales to the window with its
// aspect kept (black bars in full screen).
#include <cstring>

#include "backend/sdl/present_path.h"
#include "core/contracts.h"

namespace tbw::sdl {

namespace {

class RendererPath final : public PresentPath {
 public:
  RendererPath(SDL_Window *window, SDL_Renderer *renderer, SDL_Texture *texture)
      : window_(window), renderer_(renderer), texture_(texture) {}
  ~RendererPath() override {
    if (texture_) SDL_DestroyTexture(texture_);
    SDL_DestroyRenderer(renderer_);
  }

  void Present(const Surface &screen, const IRect &a) override {
    if (!texture_) return;
    if (!a.Empty()) {
      SDL_Rect r{a.left, a.top, a.right - a.left, a.bottom - a.top};
      const uint32_t *src =
          screen.pixels.data() + static_cast<size_t>(a.top) * kScreenWidth + a.left;
      SDL_UpdateTexture(texture_, &r, src, kScreenWidth * 4);
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
  }

  void LogState() override {
    int ww, wh, ow, oh;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    SDL_RendererInfo info;
    SDL_GetRendererInfo(renderer_, &info);
    SDL_Log("present: window %dx%d output %dx%d renderer %s", ww, wh, ow, oh, info.name);
  }

 private:
  SDL_Window *window_;
  SDL_Renderer *renderer_;
  SDL_Texture *texture_;
};

// SDL's software renderer, or an OpenGL one whose driver names a software rasteriser.
bool DrawsInSoftware(SDL_Renderer *renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0) return true;
  if (info.flags & SDL_RENDERER_SOFTWARE) return true;
  if (std::strncmp(info.name, "opengl", 6) != 0) return false;
  // The renderer's context is current: ask it which driver draws.
  using GetString = const unsigned char *(*)(unsigned int);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned int kGlRenderer = 0x1F01;  // GL_RENDERER
  const char *name = getString ? reinterpret_cast<const char *>(getString(kGlRenderer)) : nullptr;
  if (!name) return false;
  for (const char *soft : {"llvmpipe", "softpipe", "Software", "swrast"})
    if (std::strstr(name, soft)) return true;
  return false;
}

}  // namespace

std::unique_ptr<PresentPath> MakeRendererPath(SDL_Window *window, bool acceleratedOnly) {
  SDL_Renderer *renderer = SDL_CreateRenderer(window, -1, 0);
  if (!renderer && !acceleratedOnly)
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) return nullptr;
  if (acceleratedOnly && DrawsInSoftware(renderer)) {
    SDL_DestroyRenderer(renderer);
    return nullptr;
  }
  SDL_RenderSetLogicalSize(renderer, kScreenWidth, kScreenHeight);
  SDL_Texture *texture = SDL_CreateTexture(
      renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, kScreenWidth, kScreenHeight);
  return std::make_unique<RendererPath>(window, renderer, texture);
}

}  // namespace tbw::sdl
