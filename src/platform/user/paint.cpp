// The screen surface, update regions, WM_PAINT's BeginPaint/EndPaint, and window DCs.
#include "user/paint.h"

#include <algorithm>

#include "core/contracts.h"
#include "winapi.h"
#include "user/queue.h"

namespace tbw {

Surface &ScreenSurface() {
  static Surface screen = [] {
    Surface s;
    s.width = kScreenWidth;
    s.height = kScreenHeight;
    s.pixels.assign(kScreenWidth * kScreenHeight, 0);
    return s;
  }();
  return screen;
}

bool ResolveWindowTarget(HWND hwnd, bool paintDc, WindowTarget *out) {
  Surface &screen = ScreenSurface();
  out->surface = &screen;
  out->clip.clear();
  IRect whole{0, 0, screen.width, screen.height};
  if (!hwnd) {
    out->originX = out->originY = 0;
    out->clip.push_back(whole);
    return true;
  }
  user::Window *w = user::FromHandle(hwnd);
  if (!w) return false;
  user::ScreenOrigin(w, &out->originX, &out->originY);
  user::Region vis = user::VisibleRegion(w);
  vis.Intersect(whole);
  if (paintDc && w->painting) {
    user::Region p = w->paint;
    p.Offset(out->originX, out->originY);
    vis.Intersect(p);
  }
  out->clip = vis.Rects();
  return true;
}

namespace user {

void InvalidateWindow(Window *w, const IRect *rect, bool erase) {
  IRect r{0, 0, w->cx, w->cy};
  if (rect) r = Intersect(r, *rect);
  if (r.Empty()) return;
  w->update.Add(r);
  if (erase) w->erase = true;
  NotePaintPending();
  if (w->style & WS_CLIPCHILDREN) return;
  for (Window *c : w->children) {
    if (!c->visible) continue;
    IRect cr{r.left - c->x, r.top - c->y, r.right - c->x, r.bottom - c->y};
    InvalidateWindow(c, &cr, erase);
  }
}

void InvalidateBeneath(Window *w, const IRect &screenArea) {
  if (w->parent) {
    int px, py;
    ScreenOrigin(w->parent, &px, &py);
    IRect r{screenArea.left - px, screenArea.top - py, screenArea.right - px,
            screenArea.bottom - py};
    InvalidateWindow(w->parent, &r, true);
    return;
  }
  for (Window *t : TopLevels()) {
    if (t == w) break;
    if (!IsVisibleChain(t)) continue;
    IRect r{screenArea.left - t->x, screenArea.top - t->y, screenArea.right - t->x,
            screenArea.bottom - t->y};
    InvalidateWindow(t, &r, true);
  }
}

void ResetScreen() {
  Surface &s = ScreenSurface();
  std::fill(s.pixels.begin(), s.pixels.end(), 0u);
}

}  // namespace user
}  // namespace tbw

using namespace tbw;
using namespace tbw::user;

namespace {

IRect FromRect(const RECT &r) { return IRect{r.left, r.top, r.right, r.bottom}; }

}  // namespace

BOOL WINAPI InvalidateRect(HWND hWnd, const RECT *lpRect, BOOL bErase) {
  if (!hWnd) {
    for (Window *t : TopLevels()) InvalidateWindow(t, nullptr, bErase != FALSE);
    return TRUE;
  }
  Window *w = FromHandle(hWnd);
  if (!w) return FALSE;
  IRect r;
  if (lpRect) r = FromRect(*lpRect);
  InvalidateWindow(w, lpRect ? &r : nullptr, bErase != FALSE);
  return TRUE;
}

BOOL WINAPI ValidateRect(HWND hWnd, const RECT *lpRect) {
  Window *w = FromHandle(hWnd);
  if (!w) return FALSE;
  if (lpRect) {
    w->update.Subtract(FromRect(*lpRect));
  } else {
    w->update.Clear();
  }
  if (w->update.Empty()) w->erase = false;
  return TRUE;
}

HDC WINAPI BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint) {
  Window *w = FromHandle(hWnd);
  if (!w || !lpPaint) return nullptr;
  *lpPaint = PAINTSTRUCT{};
  w->paint = w->update;
  w->update.Clear();
  bool erase = w->erase;
  w->erase = false;
  w->painting = true;
  HDC hdc = CreateWindowDC(hWnd, true);
  lpPaint->hdc = hdc;
  IRect b = w->paint.Bounds();
  lpPaint->rcPaint = RECT{b.left, b.top, b.right, b.bottom};
  lpPaint->fErase = FALSE;
  if (erase && hdc) {
    lpPaint->fErase = CallProc(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0) ? FALSE : TRUE;
  }
  return hdc;
}

BOOL WINAPI EndPaint(HWND hWnd, const PAINTSTRUCT *lpPaint) {
  if (lpPaint && lpPaint->hdc) DestroyWindowDC(lpPaint->hdc);
  if (Window *w = FromHandle(hWnd)) {
    w->painting = false;
    w->paint.Clear();
  }
  return TRUE;
}

HDC WINAPI GetDC(HWND hWnd) {
  if (hWnd && !FromHandle(hWnd)) return nullptr;
  return CreateWindowDC(hWnd, false);
}

int WINAPI ReleaseDC(HWND, HDC hDC) {
  if (!hDC) return 0;
  DestroyWindowDC(hDC);
  return 1;
}
