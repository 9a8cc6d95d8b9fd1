// Showing, enabling and activating windows; keyboard focus and mouse capture.
#include <unistd.h>

#include <algorithm>

#include "backend/driver.h"
#include "user/present.h"
#include "core/contracts.h"
#include "user/input.h"
#include "user/paint.h"
#include "user/queue.h"
#include "user/state.h"

namespace tbw::user {

namespace {

HWND g_focus = nullptr;
HWND g_capture = nullptr;
HWND g_active = nullptr;
HWND g_lastActive = nullptr;
bool g_appActive = false;

bool IsRemote(HWND hwnd) { return hwnd && WindowOwnerPid(hwnd) != static_cast<uint32_t>(getpid()); }

void SendActivateApp(bool active) {
  std::vector<HWND> tops;
  for (Window *t : TopLevels()) tops.push_back(t->hwnd);
  for (HWND h : tops)
    if (Window *t = FromHandle(h)) CallProc(t, WM_ACTIVATEAPP, active ? TRUE : FALSE, 0);
}

// The window that takes over when the active one goes: its owner, else the topmost
// visible and enabled top-level window.
Window *NextToActivate(Window *leaving) {
  if (Window *o = FromHandle(leaving->owner))
    if (IsVisibleChain(o) && o->enabled && !o->destroyed) return o;
  const auto &tops = TopLevels();
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    Window *t = *it;
    if (t != leaving && !t->destroyed && IsVisibleChain(t) && t->enabled) return t;
  }
  return nullptr;
}

// The display window carries the program's own title: that of its unowned top-level window.
// Owned windows (dialogs, boxes, the Print dialog) are shown on it and leave the title be, as
// the taskbar shows only the main window; an unowned box shown beside that window does too.
bool NamesTheDisplay(const Window *w) {
  if (w->owner) return false;
  const auto &tops = TopLevels();
  return std::none_of(tops.begin(), tops.end(), [w](const Window *t) {
    return t != w && !t->owner && !t->destroyed && t->visible.load();
  });
}

void Deactivate(Window *top, HWND next) {
  if (!top) return;
  CallProc(top, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(next));
}

}  // namespace

HWND Focus() { return g_focus; }
HWND Capture() { return g_capture; }
bool AppActive() { return g_appActive; }

void ResetFocusState() {
  g_focus = g_capture = g_active = g_lastActive = nullptr;
  g_appActive = false;
}

void ActivateWindow(Window *top) {
  if (!top) return;
  top = TopLevelOf(top);
  if (!g_appActive) {
    g_appActive = true;
    SendActivateApp(true);
  }
  if (g_active == top->hwnd) return;
  HWND old = g_active;
  if (Window *o = FromHandle(old)) Deactivate(o, top->hwnd);
  g_active = top->hwnd;
  g_lastActive = top->hwnd;
  if (FromHandle(top->hwnd)) CallProc(top, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(old));
}

void SetAppActive(bool active) {
  if (active) {
    if (g_appActive) return;
    Window *w = FromHandle(g_lastActive);
    if (!w || !IsVisibleChain(w)) {
      const auto &tops = TopLevels();
      w = nullptr;
      for (auto it = tops.rbegin(); it != tops.rend() && !w; ++it)
        if (IsVisibleChain(*it)) w = *it;
    }
    if (w) {
      ActivateWindow(w);
    } else {
      g_appActive = true;
      SendActivateApp(true);
    }
    return;
  }
  if (!g_appActive) return;
  if (Window *a = FromHandle(g_active)) Deactivate(a, nullptr);
  g_lastActive = g_active;
  g_active = nullptr;
  g_appActive = false;
  SendActivateApp(false);
  if (Window *f = FromHandle(g_focus)) {
    g_focus = nullptr;
    CallProc(f, WM_KILLFOCUS, 0, 0);
  }
  if (g_capture) ReleaseCapture();
}

void WindowGoingAway(Window *w) {
  if (Window *f = FromHandle(g_focus); f && IsAncestor(w, f)) {
    g_focus = nullptr;
    CallProc(f, WM_KILLFOCUS, 0, 0);
  }
  if (Window *c = FromHandle(g_capture); c && IsAncestor(w, c)) g_capture = nullptr;
  if (!w->parent && g_active == w->hwnd) {
    Window *next = NextToActivate(w);
    g_active = nullptr;
    if (next) ActivateWindow(next);
  }
}

void ForgetWindowState(Window *w) {
  if (g_focus == w->hwnd) g_focus = nullptr;
  if (g_capture == w->hwnd) g_capture = nullptr;
  if (g_active == w->hwnd) g_active = nullptr;
  if (g_lastActive == w->hwnd) g_lastActive = nullptr;
}

// Another process may wake only a main window (top-level and owned by no other window); it
// may raise one of that window's boxes or dialogs too.
LONG_PTR RunLocalCommand(HWND hwnd, int command, LONG_PTR arg) {
  const Window *w = FromHandle(hwnd);
  if (!w || w->parent || (w->owner && command != kRemoteSetForeground)) return 0;
  switch (command) {
    case kRemoteIsIconic:
      return IsIconic(hwnd);
    case kRemoteLastActivePopup:
      return reinterpret_cast<LONG_PTR>(GetLastActivePopup(hwnd));
    case kRemoteShowWindow:
      return ShowWindow(hwnd, static_cast<int>(arg));
    case kRemoteSetForeground:
      return SetForegroundWindow(hwnd);
    case kRemoteEnable:
      return EnableWindow(hwnd, static_cast<BOOL>(arg));
    default:
      return 0;
  }
}

}  // namespace tbw::user

namespace tbw {
LONG_PTR RunLocalWindowCommand(HWND hwnd, int command, LONG_PTR arg) {
  return user::RunLocalCommand(hwnd, command, arg);
}
}  // namespace tbw

using namespace tbw;
using namespace tbw::user;

BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow) {
  if (IsRemote(hWnd))
    return static_cast<BOOL>(SendRemoteWindowCommand(hWnd, kRemoteShowWindow, nCmdShow));
  Window *w = FromHandle(hWnd);
  if (!w) return FALSE;
  BOOL wasVisible = w->visible ? TRUE : FALSE;
  bool top = w->parent == nullptr;
  switch (nCmdShow) {
    case SW_HIDE:
      if (w->visible) {
        IRect area = ScreenRect(w);
        CallProc(w, WM_SHOWWINDOW, FALSE, 0);
        w->visible = false;
        InvalidateBeneath(w, area);
        if (top && g_active == hWnd) {
          Window *next = NextToActivate(w);
          g_active = nullptr;
          if (next) ActivateWindow(next);
        }
        if (Window *f = FromHandle(g_focus); f && IsAncestor(w, f)) {
          g_focus = nullptr;
          CallProc(f, WM_KILLFOCUS, 0, 0);
        }
        if (top && std::none_of(TopLevels().begin(), TopLevels().end(),
                                [](Window *t) { return t->visible.load(); }))
          backend::TheDisplay().ShowWindow(false);
      }
      return wasVisible;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
      if (top) {
        w->visible = true;
        if (!w->iconic) {
          w->iconic = true;
          backend::TheDisplay().MinimizeWindow();
          SetAppActive(false);
        }
      }
      return wasVisible;
    default:
      break;
  }
  bool activate = nCmdShow != SW_SHOWNOACTIVATE && nCmdShow != SW_SHOWNA;
  if (top && w->iconic &&
      (nCmdShow == SW_RESTORE || nCmdShow == SW_SHOWNORMAL || nCmdShow == SW_SHOWDEFAULT ||
       nCmdShow == SW_SHOWMAXIMIZED)) {
    w->iconic = false;
    backend::TheDisplay().RestoreWindow();
    present::MarkAllDirty();
    InvalidateWindow(w, nullptr, true);
  }
  if (!w->visible) {
    CallProc(w, WM_SHOWWINDOW, TRUE, 0);
    w->visible = true;
    InvalidateWindow(w, nullptr, true);
    if (top) {
      if (NamesTheDisplay(w)) backend::TheDisplay().SetWindowTitle(w->text.c_str());
      backend::TheDisplay().ShowWindow(true);
    }
  }
  if (top && activate) ActivateWindow(w);
  return wasVisible;
}

BOOL WINAPI IsIconic(HWND hWnd) {
  if (IsRemote(hWnd)) return static_cast<BOOL>(SendRemoteWindowCommand(hWnd, kRemoteIsIconic, 0));
  Window *w = FromHandle(hWnd);
  return w && TopLevelOf(w)->iconic;
}

BOOL WINAPI SetForegroundWindow(HWND hWnd) {
  if (IsRemote(hWnd))
    return static_cast<BOOL>(SendRemoteWindowCommand(hWnd, kRemoteSetForeground, 0));
  Window *w = FromHandle(hWnd);
  if (!w) return FALSE;
  backend::TheDisplay().RaiseWindow();
  ActivateWindow(w);
  return TRUE;
}

HWND WINAPI GetLastActivePopup(HWND hWnd) {
  if (IsRemote(hWnd)) {
    HWND popup = reinterpret_cast<HWND>(SendRemoteWindowCommand(hWnd, kRemoteLastActivePopup, 0));
    return popup ? popup : hWnd;
  }
  if (!FromHandle(hWnd)) return nullptr;
  const Window *last = FromHandle(g_lastActive);
  if (!last || !last->visible) return hWnd;
  for (const Window *o = FromHandle(last->owner); o; o = FromHandle(o->owner))
    if (o->hwnd == hWnd) return last->hwnd;
  return hWnd;
}

HWND WINAPI GetForegroundWindow(void) { return g_active; }
HWND WINAPI GetActiveWindow(void) { return g_active; }

BOOL WINAPI EnableWindow(HWND hWnd, BOOL bEnable) {
  if (IsRemote(hWnd))
    return static_cast<BOOL>(SendRemoteWindowCommand(hWnd, kRemoteEnable, bEnable));
  Window *w = FromHandle(hWnd);
  if (!w) return FALSE;
  BOOL wasDisabled = w->enabled ? FALSE : TRUE;
  bool enable = bEnable != FALSE;
  if (w->enabled == enable) return wasDisabled;
  if (!enable) {
    CallProc(w, WM_CANCELMODE, 0, 0);
    if (Window *c = FromHandle(g_capture); c && IsAncestor(w, c)) ReleaseCapture();
  }
  w->enabled = enable;
  CallProc(w, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled;
}

HWND WINAPI SetFocus(HWND hWnd) {
  HWND old = g_focus;
  if (!hWnd) {
    if (Window *o = FromHandle(old)) {
      g_focus = nullptr;
      CallProc(o, WM_KILLFOCUS, 0, 0);
    }
    return old;
  }
  Window *w = FromHandle(hWnd);
  if (!w) return nullptr;
  if (g_focus == hWnd) return old;
  // A disabled window (one under a modal dialog, say) cannot take the keyboard.
  if (!w->enabled) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Window *top = TopLevelOf(w);
  if (g_active != top->hwnd) ActivateWindow(top);
  if (!FromHandle(hWnd)) return nullptr;
  if (g_focus == hWnd) return old;  // activation gave it the focus already
  old = g_focus;
  g_focus = hWnd;  // already moved while the old window hears of it
  if (Window *o = FromHandle(old)) CallProc(o, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hWnd), 0);
  if (g_focus != hWnd || !FromHandle(hWnd)) return old;
  CallProc(w, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

HWND WINAPI GetFocus(void) { return g_focus; }

HWND WINAPI SetCapture(HWND hWnd) {
  HWND old = g_capture;
  if (!FromHandle(hWnd)) return old;
  g_capture = hWnd;
  if (old && old != hWnd)
    if (Window *o = FromHandle(old))
      CallProc(o, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hWnd));
  return old;
}

BOOL WINAPI ReleaseCapture(void) {
  HWND old = g_capture;
  g_capture = nullptr;
  if (Window *o = FromHandle(old)) CallProc(o, WM_CAPTURECHANGED, 0, 0);
  // The window under the pointer hears of it as from a mouse move (WM_SETCURSOR, then
  // WM_MOUSEMOVE), as it would have but for the capture: a parent that takes the focus back
  // there gets it right after a button click, not only once the mouse moves again.
  if (old) {
    RawInput move;
    LastPointer(&move.x, &move.y);
    QueueRawInput(move);
  }
  return TRUE;
}

HWND WINAPI GetCapture(void) { return g_capture; }
