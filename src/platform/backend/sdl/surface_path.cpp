// The frame goes straight into the window's own surface, no 3D at all: at 1:1 the changed
// rectangle is copied, on a larger window it is scaled in software (nearest pixel, aspect
// kept, black bars) and only the rectangle it covers is sent to the window system.
#include <SDL.h>

#include <cstring>
#include <vector>

#include "backend/sdl/letterbox.h"
#include "backend/sdl/present_path.h"
#include "core/contracts.h"

namespace tbw::sdl {

namespace {

class SurfacePath final : public PresentPath {
 public:
  explicit SurfacePath(SDL_Window *window) : window_(window) {}

  void Present(const Surface &screen, const IRect &a) override {
    SDL_Surface *ws = SDL_GetWindowSurface(window_);
    if (!ws) return;
    IRect area = a;
    if (ws->w != outW_ || ws->h != outH_) {
      // A new size: new bars and mapping, and the whole frame again.
      Resize(ws);
      area = IRect{0, 0, kScreenWidth, kScreenHeight};
    }
    if (area.Empty()) return;
    const IRect out = box_.ToWindow(area);
    if (SDL_MUSTLOCK(ws) && SDL_LockSurface(ws) != 0) return;
    if (direct_) {
      Draw(screen, area, static_cast<uint8_t *>(ws->pixels), ws->pitch);
    } else {
      Draw(screen, area, static_cast<uint8_t *>(staging_->pixels), staging_->pitch);
    }
    if (SDL_MUSTLOCK(ws)) SDL_UnlockSurface(ws);
    SDL_Rect r{out.left, out.top, out.right - out.left, out.bottom - out.top};
    if (!direct_) {
      SDL_Rect src = r;
      SDL_BlitSurface(staging_, &src, ws, &r);
      r = SDL_Rect{out.left, out.top, out.right - out.left, out.bottom - out.top};
    }
    if (fullUpdate_) {
      fullUpdate_ = false;
      SDL_UpdateWindowSurface(window_);
    } else {
      SDL_UpdateWindowSurfaceRects(window_, &r, 1);
    }
  }

  void WindowToFrame(int *x, int *y) override { box_.ToFrame(x, y); }

  // The bars stay black in the window surface; only the window system's copy was spoilt.
  void Exposed() override { fullUpdate_ = true; }

  void LogState() override {
    SDL_Log("present: window surface %dx%d, frame at %d,%d %dx%d%s", outW_, outH_, box_.x, box_.y,
            box_.w, box_.h, direct_ ? "" : " (converted)");
  }

 private:
  void Resize(SDL_Surface *ws) {
    outW_ = ws->w;
    outH_ = ws->h;
    box_ = Letterbox(outW_, outH_);
    // The frame column each box column shows, worked out once per size, not per pixel.
    columns_.resize(box_.w);
    for (int X = 0; X < box_.w; X++) columns_[X] = box_.SourceColumn(X);
    const Uint32 f = ws->format->format;
    direct_ = f == SDL_PIXELFORMAT_RGB888 || f == SDL_PIXELFORMAT_ARGB8888;
    if (staging_) SDL_FreeSurface(staging_);
    staging_ = nullptr;
    if (!direct_)
      staging_ = SDL_CreateRGBSurfaceWithFormat(0, outW_, outH_, 32, SDL_PIXELFORMAT_RGB888);
    // The bars, once per size.
    SDL_FillRect(ws, nullptr, SDL_MapRGB(ws->format, 0, 0, 0));
    if (staging_) SDL_FillRect(staging_, nullptr, 0);
    fullUpdate_ = true;
  }

  // Copies (1:1) or scales the frame's `area` into 32-bit pixels at `dst`.
  void Draw(const Surface &screen, const IRect &area, uint8_t *dst, int pitch) {
    const IRect out = box_.ToWindow(area);
    if (box_.OneToOne()) {
      const size_t bytes = static_cast<size_t>(area.right - area.left) * 4;
      for (int y = area.top; y < area.bottom; y++) {
        std::memcpy(dst + static_cast<size_t>(y + box_.y) * pitch + (area.left + box_.x) * 4,
                    screen.pixels.data() + static_cast<size_t>(y) * kScreenWidth + area.left,
                    bytes);
      }
      return;
    }
    const uint32_t *lastSrc = nullptr;
    const uint8_t *lastRow = nullptr;
    const size_t rowBytes = static_cast<size_t>(out.right - out.left) * 4;
    for (int Y = out.top; Y < out.bottom; Y++) {
      const uint32_t *src =
          screen.pixels.data() + static_cast<size_t>(box_.SourceRow(Y - box_.y)) * kScreenWidth;
      uint8_t *row = dst + static_cast<size_t>(Y) * pitch + out.left * 4;
      if (src == lastSrc) {
        std::memcpy(row, lastRow, rowBytes);  // the same frame row, repeated
        continue;
      }
      auto *d = reinterpret_cast<uint32_t *>(row);
      const int *column = columns_.data() + (out.left - box_.x);
      for (int X = out.left; X < out.right; X++) *d++ = src[*column++];
      lastSrc = src;
      lastRow = row;
    }
  }

  SDL_Window *window_;
  int outW_ = 0, outH_ = 0;
  Letterbox box_;
  std::vector<int> columns_;  // SourceColumn of each box column
  bool direct_ = true;        // the window surface holds 0x00RRGGBB pixels, so we draw into it
  SDL_Surface *staging_ = nullptr;  // else we draw here and let SDL convert
  bool fullUpdate_ = true;
};

}  // namespace

std::unique_ptr<PresentPath> MakeSurfacePath(SDL_Window *window) {
  if (!SDL_GetWindowSurface(window)) return nullptr;
  return std::make_unique<SurfacePath>(window);
}

}  // namespace tbw::sdl
