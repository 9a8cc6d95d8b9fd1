// The SDL display: one borderless window showing the frame, the pointer, and the window
// system's events turned into the layer's raw input.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>

#include "backend/sdl/letterbox.h"
#include "backend/sdl/present_path.h"
#include "backend/sdl/sdl.h"
#include "backend/sdl/session_bus.h"
#include "core/env.h"
#include "winapi.h"

namespace tbw::sdl {

namespace {

constexpr int kWidth = kScreenWidth, kHeight = kScreenHeight;

int VkFromKey(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return 'A' + (k - SDLK_a);
  if (k >= SDLK_0 && k <= SDLK_9) return '0' + (k - SDLK_0);
  if (k >= SDLK_F1 && k <= SDLK_F12) return VK_F1 + (k - SDLK_F1);
  switch (k) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return VK_RETURN;
    case SDLK_SPACE:
      return VK_SPACE;
    case SDLK_ESCAPE:
      return VK_ESCAPE;
    case SDLK_BACKSPACE:
      return VK_BACK;
    case SDLK_TAB:
      return VK_TAB;
    case SDLK_PAGEUP:
      return VK_PRIOR;
    case SDLK_PAGEDOWN:
      return VK_NEXT;
    case SDLK_UP:
      return VK_UP;
    case SDLK_DOWN:
      return VK_DOWN;
    case SDLK_LEFT:
      return VK_LEFT;
    case SDLK_RIGHT:
      return VK_RIGHT;
    case SDLK_HOME:
      return VK_HOME;
    case SDLK_END:
      return VK_END;
    case SDLK_DELETE:
      return VK_DELETE;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
      return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
      return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT:
      return VK_MENU;
    default:
      return 0;
  }
}

// TB_SDL_DEBUG=1 logs window events and every present.
bool Debug() {
  static const bool on = EnvFlag("TB_SDL_DEBUG");
  return on;
}

int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

void Queue(const backend::RawInput &in) { backend::TheHost().queueInput(in); }

class SdlDisplay final : public backend::Display {
 public:
  // SDL falls back to drivers that draw into memory only when no window system answers; a
  // program nobody can see would hold the single-instance lock for nothing. Only a user who
  // names such a driver himself gets it.
  bool Reachable(std::string *why) override {
    // The session's signals are the layer's (WM_ENDSESSION), not a window close.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (InitVideo() != 0) {
      *why = SDL_GetError();
      return false;
    }
    const char *driver = SDL_GetCurrentVideoDriver();
    const char *asked = std::getenv("SDL_VIDEODRIVER");
    const bool invisible = driver == nullptr || std::strcmp(driver, "offscreen") == 0 ||
                           std::strcmp(driver, "dummy") == 0;
    if (invisible && (asked == nullptr || driver == nullptr || std::strcmp(asked, driver) != 0)) {
      *why = std::string("no window system (SDL would use \"") + (driver ? driver : "none") + "\")";
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      return false;
    }
    return true;
  }

  void EnsureWindow() override {
    if (window_ || failed_) return;
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // The window surface is the window system's own image, not a texture of a 3D renderer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (InitVideo() != 0) {
      SDL_Log("no display: %s", SDL_GetError());
      failed_ = true;
      return;
    }
    window_ = SDL_CreateWindow("Tintabel 3", 0, 0, kWidth, kHeight,
                               SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS);
    if (!window_) {
      SDL_Log("cannot create the window: %s", SDL_GetError());
      failed_ = true;
      return;
    }
    wakeEvent_ = SDL_RegisterEvents(1);
    ready_.store(true);
  }

  void ShowWindow(bool show) override {
    EnsureWindow();
    if (!window_) return;
    if (show) {
      SDL_ShowWindow(window_);
      SDL_RaiseWindow(window_);
    } else {
      SDL_HideWindow(window_);
    }
  }

  void RaiseWindow() override {
    if (!window_) return;
    SDL_RaiseWindow(window_);
    // Without a window manager raising leaves the keyboard with the other window, while the
    // program already counts itself active: take the focus too.
    SDL_SetWindowInputFocus(window_);
  }

  void MinimizeWindow() override {
    if (window_) SDL_MinimizeWindow(window_);
  }

  void RestoreWindow() override {
    if (window_) {
      SDL_RestoreWindow(window_);
      SDL_RaiseWindow(window_);
    }
  }

  bool SetFullscreen(bool on) override {
    EnsureWindow();
    if (!window_) return false;
    if (on) {
      // Cover the desktop first by size: without a window manager the full-screen request
      // alone is not carried out, although SDL reports the new size.
      SDL_Rect b;
      if (OutputBounds(&b)) {
        // Each call waits on the X server: none where the window is made to the output's size.
        if (!Covers(b)) {
          SDL_SetWindowPosition(window_, b.x, b.y);
          SDL_SetWindowSize(window_, b.w, b.h);
        }
        // The borderless window covers the output now. Asking the window manager as well
        // would hold up showing the window until it answers (a tenth of a second where there
        // is none); it is asked only if it moves the window off the output (CheckCovering).
        if (Covers(b)) {
          fullscreen_ = true;
          return true;
        }
      }
      return RequestFullscreen();
    }
    if (fullscreen_) {
      SDL_SetWindowFullscreen(window_, 0);
      SDL_SetWindowSize(window_, kWidth, kHeight);
      SDL_SetWindowPosition(window_, 0, 0);
      fullscreen_ = false;
    }
    return true;
  }

  bool Fullscreen() override { return fullscreen_; }

  void SetWindowIcon(const CursorImage &image) override {
    EnsureWindow();
    if (!window_ || image.argb.empty()) return;
    SDL_Surface *s = SurfaceOf(image);
    if (!s) return;
    SDL_SetWindowIcon(window_, s);
    SDL_FreeSurface(s);
  }

  void SetWindowTitle(const char *title) override {
    EnsureWindow();
    if (window_ && title) SDL_SetWindowTitle(window_, title);
  }

  void ShowMouseCursor(const CursorImage *image, int systemId, bool visible) override {
    if (!window_) return;
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
    if (!visible) return;
    SDL_Cursor *c = image && !image->argb.empty() ? ImageCursor(*image) : nullptr;
    if (!c) c = SystemCursor(systemId);
    if (c) SDL_SetCursor(c);
  }

  void ForgetCursorImage(const CursorImage *image) override {
    auto it = cursors_.find(image);
    if (it == cursors_.end()) return;
    if (it->second) {
      if (SDL_GetCursor() == it->second) SDL_SetCursor(SDL_GetDefaultCursor());
      SDL_FreeCursor(it->second);
    }
    cursors_.erase(it);
  }

  void WarpMouse(int x, int y) override {
    if (!window_) return;
    // The frame may be scaled: the window pixel that shows the frame point.
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    const IRect r = Letterbox(w, h).ToWindow(IRect{x, y, x + 1, y + 1});
    SDL_WarpMouseInWindow(window_, r.left, r.top);
  }

  void Present(const Surface &screen, const IRect &area) override {
    IRect a = area;
    // The path is made at the first present, when the window has its full-screen size, and
    // again only when that size really changes (some drivers keep drawing into a buffer of
    // the old size otherwise).
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(window_, &w, &h);
    if (!path_ || w != pathW_ || h != pathH_) {
      path_.reset();
      path_ = ChoosePresentPath(window_);
      pathW_ = w;
      pathH_ = h;
      a = IRect{0, 0, kWidth, kHeight};
    }
    if (!path_) return;
    a.left = Clamp(a.left, 0, kWidth);
    a.right = Clamp(a.right, 0, kWidth);
    a.top = Clamp(a.top, 0, kHeight);
    a.bottom = Clamp(a.bottom, 0, kHeight);
    if (screen.width != kWidth || screen.height != kHeight) a = IRect{};
    if (Debug()) path_->LogState();
    path_->Present(screen, a);
  }

  void PumpEvents() override {
    if (!window_) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) Translate(e);
  }

  void Wait(std::unique_lock<std::mutex> &lock, std::condition_variable &cv,
            int timeoutMs) override {
    if (window_) {
      lock.unlock();
      SDL_WaitEventTimeout(nullptr, timeoutMs < 0 ? 1000 : timeoutMs);
      PumpEvents();
      lock.lock();
    } else if (timeoutMs < 0) {
      cv.wait(lock);
    } else {
      cv.wait_for(lock, std::chrono::milliseconds(timeoutMs));
    }
  }

  void Wake(std::condition_variable &cv) override {
    cv.notify_all();
    if (!ready_.load()) return;
    SDL_Event e{};
    e.type = wakeEvent_;
    SDL_PushEvent(&e);
  }

 private:
  bool OutputBounds(SDL_Rect *b) {
    const int display = SDL_GetWindowDisplayIndex(window_);
    return SDL_GetDisplayBounds(display < 0 ? 0 : display, b) == 0;
  }

  bool Covers(const SDL_Rect &b) {
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    SDL_GetWindowSize(window_, &w, &h);
    return x == b.x && y == b.y && w == b.w && h == b.h;
  }

  bool RequestFullscreen() {
    if (SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
      SDL_SetWindowSize(window_, kWidth, kHeight);
      SDL_SetWindowPosition(window_, 0, 0);
      SDL_Log("full screen refused: %s", SDL_GetError());
      fullscreen_ = false;
      return false;
    }
    fullscreen_ = true;
    return true;
  }

  // A window manager that places the shown window elsewhere than it was put, or sizes it
  // differently, is asked for full screen after all.
  void CheckCovering() {
    const Uint32 flags = SDL_GetWindowFlags(window_);
    if (!fullscreen_ || (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED)) ||
        !(flags & SDL_WINDOW_SHOWN))
      return;
    SDL_Rect b;
    if (!OutputBounds(&b) || Covers(b)) return;
    if (Debug()) SDL_Log("the window no longer covers the output: asking for full screen");
    RequestFullscreen();
  }

  static SDL_Surface *SurfaceOf(const CursorImage &image) {
    return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t *>(image.argb.data()),
                                              image.width, image.height, 32, image.width * 4,
                                              SDL_PIXELFORMAT_ARGB8888);
  }

  SDL_Cursor *ImageCursor(const CursorImage &image) {
    auto it = cursors_.find(&image);
    if (it != cursors_.end()) return it->second;
    SDL_Cursor *c = nullptr;
    if (SDL_Surface *s = SurfaceOf(image)) {
      c = SDL_CreateColorCursor(s, image.hotX, image.hotY);
      SDL_FreeSurface(s);
    }
    cursors_[&image] = c;
    return c;
  }

  SDL_Cursor *SystemCursor(int systemId) {
    SDL_SystemCursor id = SDL_SYSTEM_CURSOR_ARROW;
    switch (systemId) {
      case 32513:
        id = SDL_SYSTEM_CURSOR_IBEAM;
        break;
      case 32514:
        id = SDL_SYSTEM_CURSOR_WAIT;
        break;
      case 32515:
        id = SDL_SYSTEM_CURSOR_CROSSHAIR;
        break;
      case 32649:
        id = SDL_SYSTEM_CURSOR_HAND;
        break;
      default:
        break;
    }
    auto it = systemCursors_.find(id);
    if (it != systemCursors_.end()) return it->second;
    SDL_Cursor *c = SDL_CreateSystemCursor(id);
    systemCursors_[id] = c;
    return c;
  }

  // A pointer position on the window to the frame point shown there.
  void ToFrame(int x, int y, backend::RawInput *in) {
    if (path_) path_->WindowToFrame(&x, &y);
    in->x = Clamp(x, 0, kWidth - 1);
    in->y = Clamp(y, 0, kHeight - 1);
  }

  void Translate(const SDL_Event &e) {
    backend::RawInput in;
    switch (e.type) {
      case SDL_MOUSEMOTION:
        in.kind = backend::RawInput::kMove;
        ToFrame(e.motion.x, e.motion.y, &in);
        Queue(in);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        in.kind = e.type == SDL_MOUSEBUTTONDOWN ? backend::RawInput::kButtonDown
                                                : backend::RawInput::kButtonUp;
        ToFrame(e.button.x, e.button.y, &in);
        in.button = e.button.button == SDL_BUTTON_LEFT     ? 0
                    : e.button.button == SDL_BUTTON_RIGHT  ? 1
                    : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                           : -1;
        if (in.button >= 0) Queue(in);
        break;
      case SDL_MOUSEWHEEL: {
        in.kind = backend::RawInput::kWheel;
#if SDL_VERSION_ATLEAST(2, 0, 18)
        float notches = e.wheel.preciseY;
#else
        float notches = static_cast<float>(e.wheel.y);
#endif
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
        in.wheel = static_cast<int>(std::lround(notches * WHEEL_DELTA));
        if (in.wheel) Queue(in);
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        in.kind = e.type == SDL_KEYDOWN ? backend::RawInput::kKeyDown : backend::RawInput::kKeyUp;
        in.vk = VkFromKey(e.key.keysym.sym);
        in.repeat = e.key.repeat != 0;
        if (in.vk) Queue(in);
        break;
      case SDL_WINDOWEVENT:
        TranslateWindowEvent(e.window);
        break;
      case SDL_QUIT:
        in.kind = backend::RawInput::kClose;
        Queue(in);
        break;
      default:
        break;
    }
  }

  void TranslateWindowEvent(const SDL_WindowEvent &w) {
    if (Debug()) SDL_Log("window event %d %d %d", w.event, w.data1, w.data2);
    backend::RawInput in;
    switch (w.event) {
      case SDL_WINDOWEVENT_FOCUS_GAINED:
      case SDL_WINDOWEVENT_FOCUS_LOST:
        in.kind = backend::RawInput::kActivate;
        in.active = w.event == SDL_WINDOWEVENT_FOCUS_GAINED;
        Queue(in);
        break;
      case SDL_WINDOWEVENT_MINIMIZED:
      case SDL_WINDOWEVENT_RESTORED:
        in.kind = backend::RawInput::kMinimized;
        in.active = w.event == SDL_WINDOWEVENT_RESTORED;
        Queue(in);
        break;
      case SDL_WINDOWEVENT_MOVED:
        CheckCovering();
        break;
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        CheckCovering();
        backend::TheHost().screenLost();
        break;
      case SDL_WINDOWEVENT_EXPOSED:
        backend::TheHost().screenLost();
        break;
      default:
        break;
    }
  }

  std::atomic<bool> ready_{false};  // the window exists and events can be pushed
  bool failed_ = false;
  SDL_Window *window_ = nullptr;
  std::unique_ptr<PresentPath> path_;
  int pathW_ = 0, pathH_ = 0;  // the window size the path was made for
  bool fullscreen_ = false;
  Uint32 wakeEvent_ = 0;
  std::unordered_map<const CursorImage *, SDL_Cursor *> cursors_;
  std::unordered_map<int, SDL_Cursor *> systemCursors_;
};

}  // namespace

backend::Display &Display() {
  static SdlDisplay *display = new SdlDisplay;  // never destroyed: other threads may Wake it
  return *display;
}

}  // namespace tbw::sdl
