// What a window does with the messages its procedure passes on.
#include <cstring>
#include <vector>

#include "winapi.h"
#include "user/state.h"

using namespace tbw;
using namespace tbw::user;

LRESULT WINAPI DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  Window *w = FromHandle(hWnd);
  if (!w) return 0;
  switch (Msg) {
    case WM_NCCREATE: {
      auto *cs = reinterpret_cast<const CREATESTRUCTA *>(lParam);
      if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) w->text = cs->lpszName;
      return TRUE;
    }
    case WM_SETTEXT:
      w->text = lParam ? reinterpret_cast<const char *>(lParam) : "";
      return TRUE;
    case WM_GETTEXT: {
      if (!wParam || !lParam) return 0;
      char *out = reinterpret_cast<char *>(lParam);
      size_t n = std::min(w->text.size(), static_cast<size_t>(wParam) - 1);
      std::memcpy(out, w->text.data(), n);
      out[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hWnd, &ps);
      EndPaint(hWnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND: {
      HBRUSH br = w->cls ? w->cls->background : nullptr;
      // Small values name system colours, which this layer does not keep.
      if (!br || reinterpret_cast<uintptr_t>(br) < 64) return 0;
      RECT r{0, 0, w->cx, w->cy};
      FillRect(reinterpret_cast<HDC>(wParam), &r, br);
      return 1;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && !w->iconic) SetFocus(hWnd);
      return 0;
    case WM_SETCURSOR: {
      if (w->parent) {
        if (CallProc(w->parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
        if (!FromHandle(hWnd)) return TRUE;
      }
      if (LOWORD(lParam) == HTCLIENT && w->cls && w->cls->cursor) {
        SetCursor(w->cls->cursor);
        return TRUE;
      }
      return FALSE;
    }
    case WM_MOUSEWHEEL:
      return w->parent ? SendMessageA(w->parent->hwnd, Msg, wParam, lParam) : 0;
    case WM_CLOSE:
      DestroyWindow(hWnd);
      return 0;
    case WM_QUERYENDSESSION:
      return TRUE;  // the session may end
    case WM_SETFONT:
      w->font = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(lParam)) InvalidateRect(hWnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(w->font);
    case WM_GETDLGCODE:
      return 0;
    case WM_CHANGEUISTATE:
      // A child asks its top-level window, which sets the state of the whole tree.
      if (w->parent) return SendMessageA(w->parent->hwnd, Msg, wParam, 0);
      [[fallthrough]];
    case WM_UPDATEUISTATE: {
      // UIS_INITIALIZE: as after the mouse or a letter key, the cues are hidden.
      const WORD flags = HIWORD(wParam) & (UISF_HIDEFOCUS | UISF_HIDEACCEL);
      const WORD action = LOWORD(wParam);
      WORD state = w->uiState;
      if (action == UIS_SET || action == UIS_INITIALIZE) state |= flags;
      if (action == UIS_CLEAR) state &= static_cast<WORD>(~flags);
      if (state == w->uiState) return 0;
      w->uiState = state;
      std::vector<HWND> children;
      for (Window *c : w->children) children.push_back(c->hwnd);
      for (HWND c : children) SendMessageA(c, WM_UPDATEUISTATE, wParam, 0);
      return 0;
    }
    case WM_QUERYUISTATE:
      return w->uiState;
    default:
      return 0;
  }
}
