#include "backend/sdl_display.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <unordered_map>

#include "backend/present.h"
#include "user/input.h"
#include "winapi.h"

namespace tbw::sdl {

namespace {

constexpr int kWidth = 800, kHeight = 600;

std::atomic<bool> g_ready{false};  // the window exists and events can be pushed
bool g_failed = false;
SDL_Window *g_window = nullptr;
SDL_Renderer *g_renderer = nullptr;
SDL_Texture *g_texture = nullptr;
bool g_fullscreen = false;
Uint32 g_wakeEvent = 0;
std::unordered_map<const CursorImage *, SDL_Cursor *> g_cursors;
std::unordered_map<int, SDL_Cursor *> g_systemCursors;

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
  static const bool on = [] {
    const char *v = std::getenv("TB_SDL_DEBUG");
    return v && *v && *v != '0';
  }();
  return on;
}

int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

void Queue(user::RawInput in) { user::QueueRawInput(in); }

// The renderer is made again whenever the window changes size: some drivers keep drawing
// into a buffer of the old size otherwise.
bool g_remake = false;

void MakeRenderer() {
  if (g_texture) SDL_DestroyTexture(g_texture);
  if (g_renderer) SDL_DestroyRenderer(g_renderer);
  g_texture = nullptr;
  g_renderer = SDL_CreateRenderer(g_window, -1, 0);
  if (!g_renderer) g_renderer = SDL_CreateRenderer(g_window, -1, SDL_RENDERER_SOFTWARE);
  if (!g_renderer) return;
  SDL_RenderSetLogicalSize(g_renderer, kWidth, kHeight);
  g_texture = SDL_CreateTexture(g_renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                kWidth, kHeight);
}

}  // namespace

void EnsureWindow() {
  if (g_window || g_failed) return;
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    SDL_Log("no display: %s", SDL_GetError());
    g_failed = true;
    return;
  }
  g_window = SDL_CreateWindow("Tintabel 3", 0, 0, kWidth, kHeight,
                              SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS);
  if (!g_window) {
    SDL_Log("cannot create the window: %s", SDL_GetError());
    g_failed = true;
    return;
  }
  MakeRenderer();
  g_wakeEvent = SDL_RegisterEvents(1);
  g_ready.store(true);
}

void ShowWindow(bool show) {
  EnsureWindow();
  if (!g_window) return;
  if (show) {
    SDL_ShowWindow(g_window);
    SDL_RaiseWindow(g_window);
  } else {
    SDL_HideWindow(g_window);
  }
}

void RaiseWindow() {
  if (g_window) SDL_RaiseWindow(g_window);
}

void MinimizeWindow() {
  if (g_window) SDL_MinimizeWindow(g_window);
}

void RestoreWindow() {
  if (g_window) {
    SDL_RestoreWindow(g_window);
    SDL_RaiseWindow(g_window);
  }
}

bool SetFullscreen(bool on) {
  EnsureWindow();
  if (!g_window) return false;
  if (on) {
    // Cover the desktop first by size: without a window manager the full-screen request
    // alone is not carried out, although SDL reports the new size.
    SDL_Rect b;
    int display = SDL_GetWindowDisplayIndex(g_window);
    if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &b) == 0) {
      SDL_SetWindowPosition(g_window, b.x, b.y);
      SDL_SetWindowSize(g_window, b.w, b.h);
    }
    if (SDL_SetWindowFullscreen(g_window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
      SDL_SetWindowSize(g_window, kWidth, kHeight);
      SDL_SetWindowPosition(g_window, 0, 0);
      SDL_Log("full screen refused: %s", SDL_GetError());
      return false;
    }
    g_fullscreen = true;
    return true;
  }
  if (g_fullscreen) {
    SDL_SetWindowFullscreen(g_window, 0);
    SDL_SetWindowSize(g_window, kWidth, kHeight);
    SDL_SetWindowPosition(g_window, 0, 0);
    g_fullscreen = false;
  }
  return true;
}

bool Fullscreen() { return g_fullscreen; }

void SetWindowIcon(const CursorImage &image) {
  EnsureWindow();
  if (!g_window || image.argb.empty()) return;
  SDL_Surface *s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t *>(image.argb.data()),
                                                      image.width, image.height, 32,
                                                      image.width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return;
  SDL_SetWindowIcon(g_window, s);
  SDL_FreeSurface(s);
}

void SetWindowTitle(const char *title) {
  EnsureWindow();
  if (g_window && title) SDL_SetWindowTitle(g_window, title);
}

void ShowMouseCursor(const CursorImage *image, int systemId, bool visible) {
  if (!g_window) return;
  SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
  if (!visible) return;
  SDL_Cursor *c = nullptr;
  if (image && !image->argb.empty()) {
    auto it = g_cursors.find(image);
    if (it != g_cursors.end()) {
      c = it->second;
    } else {
      SDL_Surface *s = SDL_CreateRGBSurfaceWithFormatFrom(
          const_cast<uint32_t *>(image->argb.data()), image->width, image->height, 32,
          image->width * 4, SDL_PIXELFORMAT_ARGB8888);
      if (s) {
        c = SDL_CreateColorCursor(s, image->hotX, image->hotY);
        SDL_FreeSurface(s);
      }
      g_cursors[image] = c;
    }
  }
  if (!c) {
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
    auto it = g_systemCursors.find(id);
    if (it == g_systemCursors.end()) {
      c = SDL_CreateSystemCursor(id);
      g_systemCursors[id] = c;
    } else {
      c = it->second;
    }
  }
  if (c) SDL_SetCursor(c);
}

void ForgetCursorImage(const CursorImage *image) {
  auto it = g_cursors.find(image);
  if (it == g_cursors.end()) return;
  if (it->second) {
    if (SDL_GetCursor() == it->second) SDL_SetCursor(SDL_GetDefaultCursor());
    SDL_FreeCursor(it->second);
  }
  g_cursors.erase(it);
}

void WarpMouse(int x, int y) {
  if (!g_window) return;
  if (g_fullscreen) {
    // The frame is scaled: map the frame point to window pixels.
    int w = 0, h = 0;
    SDL_GetWindowSize(g_window, &w, &h);
    float scale = std::min(w / float(kWidth), h / float(kHeight));
    int ox = int((w - kWidth * scale) / 2), oy = int((h - kHeight * scale) / 2);
    SDL_WarpMouseInWindow(g_window, ox + int(x * scale), oy + int(y * scale));
  } else {
    SDL_WarpMouseInWindow(g_window, x, y);
  }
}

void Present(const Surface &screen, const IRect &area) {
  IRect a = area;
  if (g_remake) {
    g_remake = false;
    MakeRenderer();
    a = IRect{0, 0, kWidth, kHeight};
  }
  if (!g_texture) return;
  a.left = Clamp(a.left, 0, kWidth);
  a.right = Clamp(a.right, 0, kWidth);
  a.top = Clamp(a.top, 0, kHeight);
  a.bottom = Clamp(a.bottom, 0, kHeight);
  if (!a.Empty() && screen.width == kWidth && screen.height == kHeight) {
    SDL_Rect r{a.left, a.top, a.right - a.left, a.bottom - a.top};
    const uint32_t *src = screen.pixels.data() + static_cast<size_t>(a.top) * kWidth + a.left;
    SDL_UpdateTexture(g_texture, &r, src, kWidth * 4);
  }
  if (Debug()) {
    int ww, wh, ow, oh;
    SDL_GetWindowSize(g_window, &ww, &wh);
    SDL_GetRendererOutputSize(g_renderer, &ow, &oh);
    SDL_RendererInfo info;
    SDL_GetRendererInfo(g_renderer, &info);
    SDL_Log("present: window %dx%d output %dx%d renderer %s", ww, wh, ow, oh, info.name);
  }
  SDL_SetRenderDrawColor(g_renderer, 0, 0, 0, 255);
  SDL_RenderClear(g_renderer);
  SDL_RenderCopy(g_renderer, g_texture, nullptr, nullptr);
  SDL_RenderPresent(g_renderer);
}

void PumpEvents() {
  if (!g_window) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    user::RawInput in;
    switch (e.type) {
      case SDL_MOUSEMOTION:
        in.kind = user::RawInput::kMove;
        in.x = Clamp(e.motion.x, 0, kWidth - 1);
        in.y = Clamp(e.motion.y, 0, kHeight - 1);
        Queue(in);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        in.kind =
            e.type == SDL_MOUSEBUTTONDOWN ? user::RawInput::kButtonDown : user::RawInput::kButtonUp;
        in.x = Clamp(e.button.x, 0, kWidth - 1);
        in.y = Clamp(e.button.y, 0, kHeight - 1);
        in.button = e.button.button == SDL_BUTTON_LEFT     ? 0
                    : e.button.button == SDL_BUTTON_RIGHT  ? 1
                    : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                           : -1;
        if (in.button >= 0) Queue(in);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        in.kind = e.type == SDL_KEYDOWN ? user::RawInput::kKeyDown : user::RawInput::kKeyUp;
        in.vk = VkFromKey(e.key.keysym.sym);
        in.repeat = e.key.repeat != 0;
        if (in.vk) Queue(in);
        break;
      case SDL_WINDOWEVENT:
        if (Debug())
          SDL_Log("window event %d %d %d", e.window.event, e.window.data1, e.window.data2);
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_GAINED:
          case SDL_WINDOWEVENT_FOCUS_LOST:
            in.kind = user::RawInput::kActivate;
            in.active = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
            Queue(in);
            break;
          case SDL_WINDOWEVENT_MINIMIZED:
          case SDL_WINDOWEVENT_RESTORED:
            in.kind = user::RawInput::kMinimized;
            in.active = e.window.event == SDL_WINDOWEVENT_RESTORED;
            Queue(in);
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            g_remake = true;
            present::MarkAllDirty();
            break;
          case SDL_WINDOWEVENT_EXPOSED:
            present::MarkAllDirty();
            break;
          default:
            break;
        }
        break;
      case SDL_QUIT:
        in.kind = user::RawInput::kClose;
        Queue(in);
        break;
      default:
        break;
    }
  }
}

bool WaitEvents(std::unique_lock<std::mutex> &lock, int timeoutMs) {
  if (!g_window) return false;
  lock.unlock();
  if (timeoutMs < 0) timeoutMs = 1000;
  SDL_WaitEventTimeout(nullptr, timeoutMs);
  PumpEvents();
  lock.lock();
  return true;
}

void Wake() {
  if (!g_ready.load()) return;
  SDL_Event e{};
  e.type = g_wakeEvent;
  SDL_PushEvent(&e);
}

}  // namespace tbw::sdl
