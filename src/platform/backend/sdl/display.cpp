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
#include "backend/sdl/lost_display.h"
#include "backend/sdl/present_path.h"
#include "backend/sdl/sdl.h"
#include "backend/sdl/session_bus.h"
#include "backend/sdl/x11_window.h"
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

// Set once the window system is gone: from then on the display touches nothing of it (any
// call would only find the broken connection again) while the session ends.
std::atomic<bool> g_lost{false};

void OnDisplayLost() {
  g_lost.store(true);
  backend::TheHost().displayLost();
}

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
    if (window_ || failed_ || g_lost.load()) return;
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
    const SDL_Point at = PointerOutputOrigin();
    window_ = SDL_CreateWindow("Tintabel 3", at.x, at.y, kWidth, kHeight,
                               SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS);
    if (!window_) {
      SDL_Log("cannot create the window: %s", SDL_GetError());
      failed_ = true;
      return;
    }
    wakeEvent_ = SDL_RegisterEvents(1);
    CatchLostX11Display(OnDisplayLost);
    ready_.store(true);
  }

  void ShowWindow(bool show) override {
    EnsureWindow();
    if (!Live()) return;
    if (show) {
      SDL_ShowWindow(window_);
      SDL_RaiseWindow(window_);
    } else {
      SDL_HideWindow(window_);
    }
  }

  void RaiseWindow() override {
    if (!Live()) return;
    SDL_RaiseWindow(window_);
    // Without a window manager raising leaves the keyboard with the other window, while the
    // program already counts itself active: take the focus too.
    SDL_SetWindowInputFocus(window_);
  }

  void MinimizeWindow() override {
    if (Live()) SDL_MinimizeWindow(window_);
  }

  void RestoreWindow() override {
    if (Live()) {
      SDL_RestoreWindow(window_);
      SDL_RaiseWindow(window_);
    }
  }

  bool SetFullscreen(bool on) override {
    EnsureWindow();
    if (!Live()) return false;
    if (on) {
      // Cover the desktop first by size: without a window manager the full-screen request
      // alone is not carried out, although SDL reports the new size.
      SDL_Rect b;
      if (OutputBounds(&b, false)) {
        covered_ = b;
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
    if (!Live() || image.argb.empty()) return;
    SDL_Surface *s = SurfaceOf(image);
    if (!s) return;
    SDL_SetWindowIcon(window_, s);
    SDL_FreeSurface(s);
  }

  void SetWindowTitle(const char *title) override {
    EnsureWindow();
    if (Live() && title) SDL_SetWindowTitle(window_, title);
  }

  void ShowMouseCursor(const CursorImage *image, int systemId, bool visible) override {
    if (!Live()) return;
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
    if (!visible) return;
    SDL_Cursor *c = image && !image->argb.empty() ? ImageCursor(*image) : nullptr;
    if (!c) c = SystemCursor(systemId);
    if (c) SDL_SetCursor(c);
  }

  void ForgetCursorImage(const CursorImage *image) override {
    if (g_lost.load()) return;
    auto it = cursors_.find(image);
    if (it == cursors_.end()) return;
    if (it->second) {
      if (SDL_GetCursor() == it->second) SDL_SetCursor(SDL_GetDefaultCursor());
      SDL_FreeCursor(it->second);
    }
    cursors_.erase(it);
  }

  void WarpMouse(int x, int y) override {
    if (!Live()) return;
    // The frame may be scaled: the window pixel that shows the frame point.
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    const IRect r = Letterbox(w, h).ToWindow(IRect{x, y, x + 1, y + 1});
    SDL_WarpMouseInWindow(window_, r.left, r.top);
  }

  void Present(const Surface &screen, const IRect &area) override {
    if (!Live()) return;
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
    if (fullscreen_ && !marked_) {
      // Now that the first frame is out: the window manager is told that this window is the
      // full-screen one (no Move or Iconify in its menu, no Alt+drag), to be kept on top.
      marked_ = true;
      X11MarkFullscreenAbove(window_);
    }
  }

  void PumpEvents() override {
    if (!Live()) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) Translate(e);
    FollowOutput();
  }

  void Wait(std::unique_lock<std::mutex> &lock, std::condition_variable &cv,
            int timeoutMs) override {
    if (Live()) {
      lock.unlock();
      PrepareWaitCursor();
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
    if (!ready_.load() || g_lost.load()) return;
    SDL_Event e{};
    e.type = wakeEvent_;
    SDL_PushEvent(&e);
  }

 private:
  bool Live() const { return window_ && !g_lost.load(); }

  // The output the window is on. SDL keeps the outputs' sizes from when its video started:
  // where one output was the whole X screen, the screen's own size is asked for instead (a
  // change of resolution). A screen larger than its one output is left to SDL's answer. The
  // start-up takes SDL's answer, which is fresh then, without a request to the server.
  bool OutputBounds(SDL_Rect *b, bool askScreen = true) {
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (SDL_GetDisplayBounds(display < 0 ? 0 : display, b) != 0) return false;
    int w = 0, h = 0;
    if (askScreen && screenIsOutput_ != 0 && SDL_GetNumVideoDisplays() == 1 &&
        X11ScreenSize(window_, &w, &h)) {
      if (screenIsOutput_ < 0) screenIsOutput_ = b->x == 0 && b->y == 0 && b->w == w && b->h == h;
      if (screenIsOutput_) *b = SDL_Rect{0, 0, w, h};
    }
    return true;
  }

  // Where a new window goes: the top-left corner of the output the pointer is on, so that the
  // program comes up on the screen in use.
  static SDL_Point PointerOutputOrigin() {
    const int n = SDL_GetNumVideoDisplays();
    if (n < 2) return SDL_Point{0, 0};
    SDL_Point p{0, 0};
    SDL_GetGlobalMouseState(&p.x, &p.y);
    for (int i = 0; i < n; i++) {
      SDL_Rect b;
      if (SDL_GetDisplayBounds(i, &b) == 0 && SDL_PointInRect(&p, &b)) return SDL_Point{b.x, b.y};
    }
    return SDL_Point{0, 0};
  }

  // Every few tenths of a second: an output whose size changed (or a window moved onto
  // another one) is covered again, and the frame letterboxed anew at the next present. Only
  // a change of the output is acted on, so a window manager that keeps the window elsewhere
  // is not fought.
  void FollowOutput() {
    const Uint32 now = SDL_GetTicks();
    if (!fullscreen_ || static_cast<Sint32>(now - nextFollow_) < 0) return;
    nextFollow_ = now + kFollowMs;
    // SDL's own full screen (asked for when a window manager placed the window elsewhere)
    // is the window manager's to keep on the output.
    const Uint32 flags = SDL_GetWindowFlags(window_);
    if ((flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_FULLSCREEN)) || !(flags & SDL_WINDOW_SHOWN))
      return;
    SDL_Rect b;
    if (!OutputBounds(&b) || SDL_RectEquals(&b, &covered_)) return;
    covered_ = b;
    if (Covers(b)) return;
    if (Debug()) SDL_Log("the output is now %dx%d at %d,%d: covering it", b.w, b.h, b.x, b.y);
    SDL_SetWindowPosition(window_, b.x, b.y);
    SDL_SetWindowSize(window_, b.w, b.h);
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

  // The wait cursor is made the first time the program waits with its frame out, while it
  // has nothing else to do: made at the first fill (an X cursor from the theme, a few
  // milliseconds), it held back that fill's first pixels.
  void PrepareWaitCursor() {
    if (waitCursorReady_ || !path_) return;
    waitCursorReady_ = true;
    SystemCursor(32514);  // IDC_WAIT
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
        if (path_) path_->Exposed();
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
  int screenIsOutput_ = -1;       // the X screen was the one output at the first look (-1: unseen)
  bool marked_ = false;           // the window manager has been told the window is full screen
  bool waitCursorReady_ = false;  // the wait cursor has been made ahead of the first fill
  SDL_Rect covered_{};            // the output last covered
  Uint32 nextFollow_ = 0;         // SDL_GetTicks() of the next look at the output's size
  static constexpr Uint32 kFollowMs = 250;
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
