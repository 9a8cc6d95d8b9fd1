// The "static" class: a line or block of text (SS_LEFT, SS_CENTER, SS_RIGHT) or an icon
// (SS_ICON), drawn on the background its parent answers WM_CTLCOLORSTATIC with.
#include "user/static.h"

#include "user/look.h"
#include "user/state.h"

namespace tbw::user {

namespace {

void Draw(Window *w, HDC hdc) {
  UINT type = w->style & SS_TYPEMASK;
  HBRUSH br = nullptr;
  if (w->parent)
    br = reinterpret_cast<HBRUSH>(CallProc(w->parent, WM_CTLCOLORSTATIC,
                                           reinterpret_cast<WPARAM>(hdc),
                                           reinterpret_cast<LPARAM>(w->hwnd)));
  RECT all{0, 0, w->cx, w->cy};
  if (br) FillRect(hdc, &all, br);
  if (type == SS_ICON) {
    HICON icon = reinterpret_cast<HICON>(w->userData);
    if (icon) DrawIcon(hdc, 0, 0, icon);
    return;
  }
  UINT format = DT_WORDBREAK | DT_EXPANDTABS;
  if (type == SS_CENTER) format |= DT_CENTER;
  if (type == SS_RIGHT) format |= DT_RIGHT;
  HGDIOBJ old =
      SelectObject(hdc, w->font ? static_cast<HGDIOBJ>(w->font) : GetStockObject(SYSTEM_FONT));
  DrawTextA(hdc, w->text.c_str(), -1, &all, format);
  SelectObject(hdc, old);
}

LRESULT CALLBACK StaticProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Window *w = FromHandle(hwnd);
  if (!w) return 0;
  switch (msg) {
    case WM_CREATE:
      if ((w->style & SS_TYPEMASK) == SS_ICON && !w->text.empty()) {
        auto *cs = reinterpret_cast<const CREATESTRUCTA *>(lp);
        HICON icon = LoadIconA(cs ? cs->hInstance : nullptr, w->text.c_str());
        if (!icon) icon = LoadIconA(GetModuleHandleA(nullptr), w->text.c_str());
        w->userData = reinterpret_cast<LONG_PTR>(icon);
      }
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hwnd, &ps);
      if (hdc) Draw(w, hdc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_SETTEXT: {
      LRESULT r = DefWindowProcA(hwnd, msg, wp, lp);
      InvalidateRect(hwnd, nullptr, TRUE);
      return r;
    }
    case STM_SETICON: {
      if ((w->style & SS_TYPEMASK) != SS_ICON) return 0;
      LRESULT old = static_cast<LRESULT>(w->userData);
      w->userData = static_cast<LONG_PTR>(wp);
      InvalidateRect(hwnd, nullptr, TRUE);
      return old;
    }
    case STM_GETICON:
      return (w->style & SS_TYPEMASK) == SS_ICON ? static_cast<LRESULT>(w->userData) : 0;
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    default:
      return DefWindowProcA(hwnd, msg, wp, lp);
  }
}

}  // namespace

WNDPROC StaticWindowProc() { return StaticProc; }

}  // namespace tbw::user
