// Windows of the program: their classes, the tree of parents and children, and the
// stacking of top-level windows. GUI thread only, except where a function says otherwise.
#pragma once
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "core/surface.h"
#include "winapi.h"
#include "user/region.h"

namespace tbw::user {

struct WindowClass {
  std::string name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int cbWndExtra = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  bool system = false;  // the layer's own classes ("button", "static", the message box)
};

struct Window {
  HWND hwnd = nullptr;
  std::shared_ptr<WindowClass> cls;
  WNDPROC proc = nullptr;
  DWORD style = 0, exStyle = 0;
  std::string text;
  Window *parent = nullptr;          // WS_CHILD windows
  HWND owner = nullptr;              // top-level windows: the owner given at creation
  std::vector<Window *> children;    // bottom to top
  int x = 0, y = 0, cx = 0, cy = 0;  // relative to the parent (screen for top-level)
  int id = 0;                        // child id
  LONG_PTR userData = 0;
  std::vector<LONG_PTR> extra;  // window bytes, in LONG_PTR slots
  // Written on the program's thread; any thread may ask (IsWindowVisible, IsWindowEnabled,
  // IsIconic), as the system allows.
  std::atomic<bool> visible{false}, enabled{true}, iconic{false};
  bool destroyed = false;
  Region update;  // window coordinates
  bool erase = false;
  Region paint;  // the area of the BeginPaint in progress
  bool painting = false;
  HFONT font = nullptr;
  WORD uiState = 0;  // UISF_HIDEFOCUS, UISF_HIDEACCEL: keyboard cues not drawn
  // Controls drawn by the layer.
  UINT buttonState = 0;  // BST_PUSHED, BST_CHECKED
  bool tracking = false;
  bool spaceDown = false;
  // Dialogs run by DialogBoxIndirectParamA.
  struct Dialog *dialog = nullptr;
};

// Handle to window; null for a handle that is not (or no longer) a window. Any thread.
Window *FromHandle(HWND hwnd);
std::shared_ptr<Window> Hold(HWND hwnd);
Window *TopLevelOf(Window *w);
const std::vector<Window *> &TopLevels();  // bottom to top
bool IsVisibleChain(const Window *w);      // visible, with every ancestor visible, not minimised
bool IsEnabledChain(const Window *w);
bool IsAncestor(const Window *ancestor, const Window *w);
void ScreenOrigin(const Window *w, int *x, int *y);
IRect ScreenRect(const Window *w);
// The visible part of a window on the screen: clipped by its ancestors and by the
// top-level windows above its own.
Region VisibleRegion(const Window *w);
// Topmost visible window at a screen point whose chain is enabled; disabled children are
// passed over (their parent gets the input); null when the point falls on a disabled window.
Window *WindowAtPoint(int x, int y, bool *blocked);

// Calls the window procedure (keeping the window alive through it).
LRESULT CallProc(Window *w, UINT msg, WPARAM wp, LPARAM lp);

// Layer classes register their procedures here before first use.
bool HasClass(const char *name);
void RegisterSystemClass(const char *name, WNDPROC proc, HCURSOR cursor, UINT style,
                         int cbWndExtra = 0);
void ResetWindows();  // tests: forget every window and class
// Tests: the base units GetDialogBaseUnits gives (8 x 16 unless set), as another system font
// would give them.
void SetDialogBaseUnits(int cx, int cy);

// Destroys every window (used when the program's thread ends).
void DestroyAllWindows();

}  // namespace tbw::user
