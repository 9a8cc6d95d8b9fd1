// Raw input becomes messages on the program's thread, addressed at the moment it is taken:
// mouse messages to the capture or to the window under the pointer (WM_SETCURSOR first),
// keys to the focus window. Disabled windows get nothing.
#include "user/input.h"

#include <atomic>
#include <mutex>

#include "backend/driver.h"
#include "core/contracts.h"
#include "user/paint.h"
#include "user/queue.h"
#include "user/state.h"

namespace tbw::user {

namespace {

std::mutex g_pointerMutex;
int g_pointerX = 0, g_pointerY = 0;
bool g_keys[256] = {};
bool g_buttons[3] = {};

WPARAM MouseKeys() {
  WPARAM k = 0;
  if (g_buttons[0]) k |= MK_LBUTTON;
  if (g_buttons[1]) k |= MK_RBUTTON;
  if (g_buttons[2]) k |= 0x0010;  // MK_MBUTTON
  if (g_keys[VK_SHIFT]) k |= MK_SHIFT;
  if (g_keys[VK_CONTROL]) k |= MK_CONTROL;
  return k;
}

UINT ButtonMessage(int button, bool down) {
  static const UINT kDown[3] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
  static const UINT kUp[3] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
  return down ? kDown[button] : kUp[button];
}

void Mouse(const RawInput &in) {
  {
    std::lock_guard<std::mutex> lk(g_pointerMutex);
    g_pointerX = in.x;
    g_pointerY = in.y;
  }
  UINT msg = WM_MOUSEMOVE;
  if (in.kind != RawInput::kMove) {
    if (in.button < 0 || in.button > 2) return;
    bool down = in.kind == RawInput::kButtonDown;
    g_buttons[in.button] = down;
    msg = ButtonMessage(in.button, down);
  }
  Window *target = FromHandle(Capture());
  bool captured = target != nullptr;
  if (captured) {
    if (!IsEnabledChain(target)) return;
  } else {
    bool blocked = false;
    target = WindowAtPoint(in.x, in.y, &blocked);
    if (!target) return;
    // A click activates its window, unless that is disabled (under a modal dialog).
    if ((msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN) &&
        IsEnabledChain(target)) {
      ActivateWindow(target);
      if (!FromHandle(target->hwnd)) return;
    }
    HWND h = target->hwnd;
    CallProc(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), MAKELPARAM(HTCLIENT, msg));
    target = FromHandle(h);
    if (!target || !IsEnabledChain(target)) return;
  }
  int ox, oy;
  ScreenOrigin(target, &ox, &oy);
  MSG m{};
  m.hwnd = target->hwnd;
  m.message = msg;
  m.wParam = MouseKeys();
  m.lParam = MAKELPARAM(static_cast<WORD>(in.x - ox), static_cast<WORD>(in.y - oy));
  m.time = ClockPeek();
  m.pt = POINT{in.x, in.y};
  PushInputMessage(m);
}

void Key(const RawInput &in) {
  bool down = in.kind == RawInput::kKeyDown;
  int vk = in.vk & 0xFF;
  bool wasDown = g_keys[vk];
  g_keys[vk] = down;
  Window *target = FromHandle(Focus());
  if (!target || !IsEnabledChain(target)) return;
  bool sys = g_keys[VK_MENU] || vk == VK_MENU;
  MSG m{};
  m.hwnd = target->hwnd;
  m.message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  m.wParam = static_cast<WPARAM>(vk);
  DWORD lp = 1;
  if (down && (wasDown || in.repeat)) lp |= 1u << 30;
  if (!down) lp |= (1u << 30) | (1u << 31);
  if (sys) lp |= 1u << 29;
  m.lParam = static_cast<LPARAM>(lp);
  m.time = ClockPeek();
  int x, y;
  LastPointer(&x, &y);
  m.pt = POINT{x, y};
  PushInputMessage(m);
}

// The wheel goes to the focus window, at the pointer's screen position; DefWindowProc passes
// it up to the parent.
void Wheel(const RawInput &in) {
  Window *target = FromHandle(Focus());
  if (!target || !IsEnabledChain(target) || in.wheel == 0) return;
  int x, y;
  LastPointer(&x, &y);
  MSG m{};
  m.hwnd = target->hwnd;
  m.message = WM_MOUSEWHEEL;
  m.wParam = MAKEWPARAM(static_cast<WORD>(MouseKeys()), static_cast<WORD>(in.wheel));
  m.lParam = MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
  m.time = ClockPeek();
  m.pt = POINT{x, y};
  PushInputMessage(m);
}

// The character a key gives on a plain keyboard layout.
int CharOf(int vk, bool shift) {
  if (vk >= 'A' && vk <= 'Z') return shift ? vk : vk - 'A' + 'a';
  if (vk >= '0' && vk <= '9') return shift ? ")!@#$%^&*("[vk - '0'] : vk;
  switch (vk) {
    case VK_SPACE:
      return ' ';
    case VK_RETURN:
      return '\r';
    case VK_ESCAPE:
      return 0x1B;
    case VK_BACK:
      return 0x08;
    case VK_TAB:
      return '\t';
    default:
      return 0;
  }
}

}  // namespace

void LastPointer(int *x, int *y) {
  std::lock_guard<std::mutex> lk(g_pointerMutex);
  *x = g_pointerX;
  *y = g_pointerY;
}

bool ConvertRawInput() {
  RawInput in;
  if (!PopRawInput(&in)) return false;
  switch (in.kind) {
    case RawInput::kMove:
    case RawInput::kButtonDown:
    case RawInput::kButtonUp:
      Mouse(in);
      break;
    case RawInput::kKeyDown:
    case RawInput::kKeyUp:
      Key(in);
      break;
    case RawInput::kWheel:
      Wheel(in);
      break;
    case RawInput::kActivate:
      SetAppActive(in.active);
      break;
    case RawInput::kMinimized: {
      for (Window *t : TopLevels()) {
        if (!t->visible) continue;
        // What was drawn while minimised never reached the screen: paint it all again.
        if (t->iconic && in.active) InvalidateWindow(t, nullptr, true);
        t->iconic = !in.active;
      }
      if (!in.active) SetAppActive(false);
      break;
    }
    case RawInput::kClose: {
      Window *w = FromHandle(GetActiveWindow());
      if (!w) {
        for (Window *t : TopLevels())
          if (t->visible) w = t;
      }
      if (w && w->enabled) PostInternal(w->hwnd, WM_CLOSE, 0, 0);
      break;
    }
  }
  return true;
}

void ResetInputState() {
  {
    std::lock_guard<std::mutex> lk(g_pointerMutex);
    g_pointerX = g_pointerY = 0;
  }
  for (bool &k : g_keys) k = false;
  for (bool &b : g_buttons) b = false;
}

bool KeyIsDown(int vk) { return g_keys[vk & 0xFF]; }

}  // namespace tbw::user

using namespace tbw;
using namespace tbw::user;

BOOL WINAPI TranslateMessage(const MSG *lpMsg) {
  if (!lpMsg) return FALSE;
  UINT m = lpMsg->message;
  if (m == WM_KEYUP || m == WM_SYSKEYUP) return TRUE;
  if (m != WM_KEYDOWN && m != WM_SYSKEYDOWN) return FALSE;
  int ch = CharOf(static_cast<int>(lpMsg->wParam), g_keys[VK_SHIFT]);
  if (g_keys[VK_CONTROL] && ch >= 'a' && ch <= 'z') ch = ch - 'a' + 1;
  if (ch) PostInternal(lpMsg->hwnd, m == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, ch, lpMsg->lParam);
  return TRUE;
}

BOOL WINAPI GetCursorPos(LPPOINT lpPoint) {
  if (!lpPoint) return FALSE;
  int x, y;
  LastPointer(&x, &y);
  *lpPoint = POINT{x, y};
  return TRUE;
}
