// The web display: each present copies the frame into the page's canvas buffer (on the
// page's thread, while the program waits, so the frame is never torn), and the page draws it
// on its next animation frame. Input arrives from the page's thread through tbw_web_input.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <vector>

#include "backend/web/saved_folder.h"
#include "backend/web/web.h"

namespace tbw::web {

namespace {

class WebDisplay final : public backend::Display {
 public:
  void EnsureWindow() override {}
  // Asked once, before the program runs: the page is there, and so is the program's folder.
  bool Reachable(std::string *) override {
    PrepareSavedFolder();
    return true;
  }
  void ShowWindow(bool) override {}
  void RaiseWindow() override {}
  void MinimizeWindow() override {}
  void RestoreWindow() override {}
  // The page asks for full screen itself at the first tap, where the browser allows it.
  bool SetFullscreen(bool on) override {
    fullscreen_ = on;
    return true;
  }
  bool Fullscreen() override { return fullscreen_; }
  void SetWindowIcon(const CursorImage &) override {}
  void SetWindowTitle(const char *) override {}
  // The program's cursors become CSS cursors of the canvas (made once per image by the page).
  void ShowMouseCursor(const CursorImage *image, int systemId, bool visible) override {
    if (!visible) {
      MAIN_THREAD_EM_ASM({ Module.tbwCursor(0, 0, 0, 0, 0, 0, -1); });
    } else if (image && image->width > 0 && image->height > 0) {
      auto &rgba = cursors_[image];
      if (rgba.empty()) {
        rgba.reserve(image->argb.size());
        for (uint32_t p : image->argb)
          rgba.push_back((p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16));
      }
      MAIN_THREAD_EM_ASM({ Module.tbwCursor($0, $1, $2, $3, $4, $5, 0); }, image, rgba.data(),
                         image->width, image->height, image->hotX, image->hotY);
    } else {
      MAIN_THREAD_EM_ASM({ Module.tbwCursor(0, 0, 0, 0, 0, 0, $0); }, systemId);
    }
  }
  void ForgetCursorImage(const CursorImage *image) override {
    cursors_.erase(image);
    MAIN_THREAD_EM_ASM({ Module.tbwForgetCursor($0); }, image);
  }
  void WarpMouse(int, int) override {}

  void Present(const Surface &screen, const IRect &area) override {
    if (screen.width != kScreenWidth || screen.height != kScreenHeight || area.Empty()) return;
    rgba_.resize(screen.pixels.size());
    // 0x00RRGGBB to the canvas's bytes R, G, B, A (little-endian: 0xAABBGGRR).
    for (int y = std::max(0, area.top); y < std::min(kScreenHeight, area.bottom); ++y) {
      const uint32_t *src = screen.pixels.data() + static_cast<size_t>(y) * kScreenWidth;
      uint32_t *dst = rgba_.data() + static_cast<size_t>(y) * kScreenWidth;
      for (int x = std::max(0, area.left); x < std::min(kScreenWidth, area.right); ++x) {
        const uint32_t p = src[x];
        dst[x] = 0xFF000000u | (p & 0x0000FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
      }
    }
    MAIN_THREAD_EM_ASM({ Module.tbwFrame(HEAPU8, $0, $1, $2, $3, $4); }, rgba_.data(), area.left,
                       area.top, area.right, area.bottom);
  }
  void PumpEvents() override {}
  void Wait(std::unique_lock<std::mutex> &lock, std::condition_variable &cv,
            int timeoutMs) override {
    if (timeoutMs < 0)
      cv.wait(lock);
    else
      cv.wait_for(lock, std::chrono::milliseconds(timeoutMs));
  }
  void Wake(std::condition_variable &cv) override { cv.notify_all(); }

 private:
  bool fullscreen_ = false;
  std::vector<uint32_t> rgba_;
  std::map<const CursorImage *, std::vector<uint32_t>> cursors_;  // as RGBA
};

}  // namespace

backend::Display &Display() {
  static WebDisplay display;
  return display;
}

}  // namespace tbw::web

// The page's thread: a pointer or key event, already in frame coordinates and virtual keys.
extern "C" EMSCRIPTEN_KEEPALIVE void tbw_web_input(int kind, int x, int y, int button, int vk,
                                                   int repeat) {
  tbw::backend::RawInput in;
  in.kind = static_cast<tbw::backend::RawInput::Kind>(kind);
  in.x = std::clamp(x, 0, tbw::kScreenWidth - 1);
  in.y = std::clamp(y, 0, tbw::kScreenHeight - 1);
  in.button = button;
  in.vk = vk;
  in.repeat = repeat != 0;
  in.active = kind == tbw::backend::RawInput::kActivate ? vk != 0 : false;
  tbw::backend::TheHost().queueInput(in);
}
