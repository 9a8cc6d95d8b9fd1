// Window classes, creation and destruction, the window tree and window properties.
#include "user/window.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "backend/driver.h"
#include "core/contracts.h"
#include "user/paint.h"
#include "user/queue.h"
#include "user/state.h"

namespace tbw::user {

namespace {

std::mutex g_mapMutex;  // the handle map may be looked up from any thread
std::unordered_map<HWND, std::shared_ptr<Window>> g_windows;
std::vector<Window *> g_topLevels;
std::unordered_map<std::string, std::shared_ptr<WindowClass>> g_classes;
uint32_t g_nextSeq = 1;
bool g_remoteServiceStarted = false;

std::string Key(const char *name) {
  std::string k = name ? name : "";
  for (char &c : k) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return k;
}

// A number still held by a window is skipped once the sequence has come round; null when
// every number is held.
HWND NewHandle() {
  const auto pid = static_cast<uint32_t>(getpid());
  std::lock_guard<std::mutex> lk(g_mapMutex);
  for (uint64_t tried = 0; tried < WindowHandleLayout::kSeqMask; ++tried) {
    const auto h =
        reinterpret_cast<HWND>(static_cast<uintptr_t>(WindowHandleLayout::Make(pid, g_nextSeq)));
    g_nextSeq = WindowHandleLayout::NextSeq(g_nextSeq);
    if (g_windows.find(h) == g_windows.end()) return h;
  }
  return nullptr;
}

void Unlink(Window *w) {
  if (w->parent) {
    auto &sib = w->parent->children;
    sib.erase(std::remove(sib.begin(), sib.end(), w), sib.end());
  } else {
    g_topLevels.erase(std::remove(g_topLevels.begin(), g_topLevels.end(), w), g_topLevels.end());
  }
}

// WM_DESTROY to the window and then to its children (the order the system uses), and
// the handles forgotten afterwards, deepest first.
void SendDestroy(Window *w) {
  w->destroyed = true;
  CallProc(w, WM_DESTROY, 0, 0);
  // By handle: a child's WM_DESTROY may destroy a sibling outright.
  std::vector<HWND> kids;
  for (Window *c : w->children) kids.push_back(c->hwnd);
  for (HWND k : kids)
    if (Window *c = FromHandle(k); c && !c->destroyed) SendDestroy(c);
}

void Forget(Window *w) {
  std::vector<HWND> kids;
  for (Window *c : w->children) kids.push_back(c->hwnd);
  for (HWND k : kids)
    if (Window *c = FromHandle(k)) Forget(c);
  CallProc(w, WM_NCDESTROY, 0, 0);
  ForgetWindowState(w);
  RemoveTimersFor(w->hwnd);
  RemoveMessagesFor(w->hwnd);
  Unlink(w);
  // A procedure still running for this window must not reach a freed parent.
  w->parent = nullptr;
  std::lock_guard<std::mutex> lk(g_mapMutex);
  g_windows.erase(w->hwnd);
}

}  // namespace

Window *FromHandle(HWND hwnd) {
  if (!hwnd) return nullptr;
  std::lock_guard<std::mutex> lk(g_mapMutex);
  auto it = g_windows.find(hwnd);
  return it == g_windows.end() ? nullptr : it->second.get();
}

std::shared_ptr<Window> Hold(HWND hwnd) {
  std::lock_guard<std::mutex> lk(g_mapMutex);
  auto it = g_windows.find(hwnd);
  return it == g_windows.end() ? nullptr : it->second;
}

Window *TopLevelOf(Window *w) {
  while (w && w->parent) w = w->parent;
  return w;
}

const std::vector<Window *> &TopLevels() { return g_topLevels; }

bool IsVisibleChain(const Window *w) {
  for (; w; w = w->parent)
    if (!w->visible || w->iconic) return false;
  return true;
}

bool IsEnabledChain(const Window *w) {
  for (; w; w = w->parent)
    if (!w->enabled) return false;
  return true;
}

bool IsAncestor(const Window *ancestor, const Window *w) {
  for (; w; w = w->parent)
    if (w == ancestor) return true;
  return false;
}

void ScreenOrigin(const Window *w, int *x, int *y) {
  int sx = 0, sy = 0;
  for (; w; w = w->parent) {
    sx += w->x;
    sy += w->y;
  }
  *x = sx;
  *y = sy;
}

IRect ScreenRect(const Window *w) {
  int x, y;
  ScreenOrigin(w, &x, &y);
  return IRect{x, y, x + w->cx, y + w->cy};
}

Region VisibleRegion(const Window *w) {
  Region r;
  if (!IsVisibleChain(w)) return r;
  IRect rect = ScreenRect(w);
  for (const Window *p = w->parent; p; p = p->parent) rect = Intersect(rect, ScreenRect(p));
  r.Add(rect);
  const Window *top = w;
  while (top->parent) top = top->parent;
  auto it = std::find(g_topLevels.begin(), g_topLevels.end(), top);
  if (it != g_topLevels.end()) {
    for (++it; it != g_topLevels.end(); ++it)
      if (IsVisibleChain(*it)) r.Subtract(ScreenRect(*it));
  }
  return r;
}

namespace {

bool Contains(const Window *w, int sx, int sy) {
  IRect r = ScreenRect(w);
  return sx >= r.left && sx < r.right && sy >= r.top && sy < r.bottom;
}

Window *ChildAt(Window *w, int sx, int sy) {
  for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
    Window *c = *it;
    if (!c->visible || !c->enabled || !Contains(c, sx, sy)) continue;
    return ChildAt(c, sx, sy);
  }
  return w;
}

}  // namespace

Window *WindowAtPoint(int x, int y, bool *blocked) {
  *blocked = false;
  for (auto it = g_topLevels.rbegin(); it != g_topLevels.rend(); ++it) {
    Window *t = *it;
    if (!t->visible || t->iconic || !Contains(t, x, y)) continue;
    if (!t->enabled) {
      *blocked = true;
      return nullptr;
    }
    return ChildAt(t, x, y);
  }
  return nullptr;
}

LRESULT CallProc(Window *w, UINT msg, WPARAM wp, LPARAM lp) {
  std::shared_ptr<Window> keep = Hold(w->hwnd);
  if (!keep || !keep->proc) return 0;
  return keep->proc(w->hwnd, msg, wp, lp);
}

bool HasClass(const char *name) { return g_classes.count(Key(name)) != 0; }

void RegisterSystemClass(const char *name, WNDPROC proc, HCURSOR cursor, UINT style,
                         int cbWndExtra) {
  auto cls = std::make_shared<WindowClass>();
  cls->cbWndExtra = cbWndExtra;
  cls->name = name;
  cls->proc = proc;
  cls->cursor = cursor;
  cls->style = style;
  cls->system = true;
  g_classes[Key(name)] = cls;
}

void DestroyAllWindows() {
  while (!g_topLevels.empty()) DestroyWindow(g_topLevels.back()->hwnd);
}

std::atomic<LONG> g_dialogBaseUnits{MAKELONG(8, 16)};

void SetDialogBaseUnits(int cx, int cy) { g_dialogBaseUnits = MAKELONG(cx, cy); }

void ResetWindows() {
  g_dialogBaseUnits = MAKELONG(8, 16);
  {
    std::lock_guard<std::mutex> lk(g_mapMutex);
    g_windows.clear();
  }
  g_topLevels.clear();
  g_classes.clear();
  g_nextSeq = 1;
}

}  // namespace tbw::user

using namespace tbw;
using namespace tbw::user;

ATOM WINAPI RegisterClassA(const WNDCLASSA *wc) {
  if (!wc || !wc->lpszClassName || !wc->lpfnWndProc) return 0;
  EnsureSystemClasses();
  std::string key = Key(wc->lpszClassName);
  if (g_classes.count(key)) return 0;  // already registered
  auto cls = std::make_shared<WindowClass>();
  cls->name = wc->lpszClassName;
  cls->style = wc->style;
  cls->proc = wc->lpfnWndProc;
  cls->cbWndExtra = wc->cbWndExtra;
  cls->instance = wc->hInstance;
  cls->icon = wc->hIcon;
  cls->cursor = wc->hCursor;
  cls->background = wc->hbrBackground;
  g_classes[key] = cls;
  if (cls->icon) ApplyWindowIcon(cls->icon);
  static ATOM next = 0xC000;
  return next++;
}

HWND WINAPI CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle,
                            int X, int Y, int nWidth, int nHeight, HWND hWndParent, HMENU hMenu,
                            HINSTANCE hInstance, LPVOID lpParam) {
  AdoptGuiThread();
  EnsureSystemClasses();
  if (IS_INTRESOURCE(lpClassName)) return nullptr;
  auto it = g_classes.find(Key(lpClassName));
  if (it == g_classes.end()) return nullptr;
  Window *parent = nullptr;
  HWND owner = nullptr;
  if (dwStyle & WS_CHILD) {
    parent = FromHandle(hWndParent);
    if (!parent) return nullptr;
  } else if (hWndParent) {
    Window *o = TopLevelOf(FromHandle(hWndParent));
    owner = o ? o->hwnd : nullptr;
  }

  auto w = std::make_shared<Window>();
  w->hwnd = NewHandle();
  if (!w->hwnd) return nullptr;
  w->cls = it->second;
  w->proc = it->second->proc;
  w->style = dwStyle & ~WS_VISIBLE;
  w->exStyle = dwExStyle;
  w->text = lpWindowName ? lpWindowName : "";
  w->parent = parent;
  w->owner = owner;
  w->x = X;
  w->y = Y;
  w->cx = std::max(0, nWidth);
  w->cy = std::max(0, nHeight);
  w->id = parent ? static_cast<int>(reinterpret_cast<intptr_t>(hMenu)) : 0;
  w->enabled = (dwStyle & WS_DISABLED) == 0;
  w->extra.assign((it->second->cbWndExtra + sizeof(LONG_PTR) - 1) / sizeof(LONG_PTR) + 1, 0);
  {
    std::lock_guard<std::mutex> lk(g_mapMutex);
    g_windows[w->hwnd] = w;
  }
  Window *raw = w.get();
  if (parent) {
    raw->uiState = parent->uiState;
    parent->children.push_back(raw);
  } else {
    g_topLevels.push_back(raw);
    // A new top-level window goes beneath the windows that stay on top (message boxes).
    if (!(dwExStyle & WS_EX_TOPMOST)) {
      auto pos = std::find_if(g_topLevels.begin(), g_topLevels.end(),
                              [](Window *t) { return (t->exStyle & WS_EX_TOPMOST) != 0; });
      if (pos != g_topLevels.end() && *pos != raw) {
        g_topLevels.pop_back();
        g_topLevels.insert(pos, raw);
      }
    }
    backend::TheDisplay().EnsureWindow();
    if (!g_remoteServiceStarted) {
      g_remoteServiceStarted = true;
      StartRemoteWindowService();
    }
  }
  HWND hwnd = raw->hwnd;

  CREATESTRUCTA cs{};
  cs.lpCreateParams = lpParam;
  cs.hInstance = hInstance;
  cs.hMenu = hMenu;
  cs.hwndParent = hWndParent;
  cs.cy = nHeight;
  cs.cx = nWidth;
  cs.y = Y;
  cs.x = X;
  cs.style = static_cast<LONG>(dwStyle);
  cs.lpszName = lpWindowName;
  cs.lpszClass = lpClassName;
  cs.dwExStyle = dwExStyle;
  if (!CallProc(raw, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) ||
      CallProc(raw, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    if (FromHandle(hwnd)) DestroyWindow(hwnd);
    return nullptr;
  }
  if (!FromHandle(hwnd)) return nullptr;  // destroyed itself while being created
  if (dwStyle & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
  return hwnd;
}

BOOL WINAPI DestroyWindow(HWND hWnd) {
  Window *w = FromHandle(hWnd);
  if (!w || w->destroyed) return FALSE;
  if (!w->parent) {
    // Windows it owns go first.
    std::vector<HWND> owned;
    for (Window *t : g_topLevels)
      if (t->owner == hWnd) owned.push_back(t->hwnd);
    for (HWND o : owned) DestroyWindow(o);
    if (!FromHandle(hWnd)) return TRUE;
  }
  bool wasVisible = IsVisibleChain(w);
  IRect area = ScreenRect(w);
  if (wasVisible) {
    w->visible = false;
    InvalidateBeneath(w, area);
  }
  WindowGoingAway(w);
  SendDestroy(w);
  Forget(w);
  return TRUE;
}

BOOL WINAPI IsWindow(HWND hWnd) { return FromHandle(hWnd) != nullptr; }

BOOL WINAPI IsWindowVisible(HWND hWnd) {
  Window *w = FromHandle(hWnd);
  if (!w) return FALSE;
  for (; w; w = w->parent)
    if (!w->visible) return FALSE;
  return TRUE;
}

BOOL WINAPI IsWindowEnabled(HWND hWnd) {
  Window *w = FromHandle(hWnd);
  return w && w->enabled;
}

HWND WINAPI GetParent(HWND hWnd) {
  Window *w = FromHandle(hWnd);
  if (!w) return nullptr;
  return w->parent ? w->parent->hwnd : w->owner;
}

BOOL WINAPI GetClientRect(HWND hWnd, LPRECT lpRect) {
  Window *w = FromHandle(hWnd);
  if (!w || !lpRect) return FALSE;
  *lpRect = RECT{0, 0, w->cx, w->cy};
  return TRUE;
}

BOOL WINAPI GetWindowRect(HWND hWnd, LPRECT lpRect) {
  Window *w = FromHandle(hWnd);
  if (!w || !lpRect) return FALSE;
  IRect r = ScreenRect(w);
  *lpRect = RECT{r.left, r.top, r.right, r.bottom};
  return TRUE;
}

BOOL WINAPI MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint) {
  Window *w = FromHandle(hWnd);
  if (!w) return FALSE;
  IRect before = ScreenRect(w);
  bool shown = IsVisibleChain(w);
  bool sized = w->cx != nWidth || w->cy != nHeight;
  w->x = X;
  w->y = Y;
  w->cx = std::max(0, nWidth);
  w->cy = std::max(0, nHeight);
  if (shown) {
    InvalidateBeneath(w, before);
    if (bRepaint) InvalidateWindow(w, nullptr, true);
  }
  if (sized) CallProc(w, WM_SIZE, 0, MAKELPARAM(w->cx, w->cy));
  CallProc(w, WM_MOVE, 0, MAKELPARAM(X, Y));
  return TRUE;
}

LONG_PTR WINAPI GetWindowLongPtrA(HWND hWnd, int nIndex) {
  Window *w = FromHandle(hWnd);
  if (!w) return 0;
  switch (nIndex) {
    case GWLP_WNDPROC:
      return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_USERDATA:
      return w->userData;
    case GWLP_ID:
      return w->id;
    case GWL_STYLE:
      return static_cast<LONG>(w->style | (w->visible ? WS_VISIBLE : 0) |
                               (w->enabled ? 0 : WS_DISABLED));
    case GWL_EXSTYLE:
      return static_cast<LONG>(w->exStyle);
    default:
      break;
  }
  if (nIndex < 0) return 0;
  size_t slot = static_cast<size_t>(nIndex) / sizeof(LONG_PTR);
  return slot < w->extra.size() ? w->extra[slot] : 0;
}

HWND WINAPI GetDlgItem(HWND hDlg, int nIDDlgItem) {
  Window *w = FromHandle(hDlg);
  if (!w) return nullptr;
  for (Window *c : w->children)
    if (c->id == nIDDlgItem) return c->hwnd;
  return nullptr;
}

LRESULT WINAPI SendDlgItemMessageA(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam,
                                   LPARAM lParam) {
  HWND item = GetDlgItem(hDlg, nIDDlgItem);
  return item ? SendMessageA(item, Msg, wParam, lParam) : 0;
}

// The system font's average character width and height, which dialog units are made of.
LONG WINAPI GetDialogBaseUnits(void) { return tbw::user::g_dialogBaseUnits; }
