// The "button" class: owner-drawn buttons (WM_DRAWITEM to the parent), push buttons,
// radio buttons and check boxes drawn by the layer. A press captures the mouse; the click
// (WM_COMMAND BN_CLICKED to the parent) comes on release inside the button.
#include "user/button.h"

#include "user/look.h"
#include "user/state.h"

namespace tbw::user {

namespace {

UINT Type(const Window *w) { return w->style & BS_TYPEMASK; }

bool IsRadio(const Window *w) { return Type(w) == BS_RADIOBUTTON || Type(w) == BS_AUTORADIOBUTTON; }

bool IsCheck(const Window *w) { return Type(w) == BS_CHECKBOX || Type(w) == BS_AUTOCHECKBOX; }

// The focus is shown only once the keyboard has been used in the window.
bool ShowsFocus(const Window *w) { return Focus() == w->hwnd && !(w->uiState & UISF_HIDEFOCUS); }

void DrawCheckable(Window *w, HDC hdc) {
  HFONT font = w->font ? w->font : look::TextFont();
  HBRUSH bg = nullptr;
  if (w->parent)
    bg = reinterpret_cast<HBRUSH>(CallProc(w->parent, WM_CTLCOLORSTATIC,
                                           reinterpret_cast<WPARAM>(hdc),
                                           reinterpret_cast<LPARAM>(w->hwnd)));
  RECT all{0, 0, w->cx, w->cy};
  if (bg) FillRect(hdc, &all, bg);
  int box = std::min(18, w->cy - 2);
  int top = (w->cy - box) / 2;
  bool checked = (w->buttonState & BST_CHECKED) != 0;
  bool focused = ShowsFocus(w);
  if (IsRadio(w)) {
    look::Circle(hdc, box / 2 + 1, top + box / 2, box / 2, RGB(255, 255, 255),
                 focused ? look::kFocus : look::kOutline);
    if (checked)
      look::Circle(hdc, box / 2 + 1, top + box / 2, box / 2 - 4, look::kButton, look::kButton);
  } else {
    RECT b{1, top, 1 + box, top + box};
    look::RoundedRect(hdc, b, 3, RGB(255, 255, 255), focused ? look::kFocus : look::kOutline);
    if (checked) {
      RECT in{4, top + 3, box - 2, top + box - 3};
      look::RoundedRect(hdc, in, 2, look::kButton, static_cast<COLORREF>(-1));
    }
  }
  RECT tr{box + 8, 0, w->cx, w->cy};
  int oldMode = SetBkMode(hdc, TRANSPARENT);
  HGDIOBJ oldFont = SelectObject(hdc, font);
  DrawTextA(hdc, w->text.c_str(), -1, &tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  SelectObject(hdc, oldFont);
  SetBkMode(hdc, oldMode);
}

void Draw(Window *w, HDC hdc, UINT action) {
  bool pressed = (w->buttonState & BST_PUSHED) != 0;
  bool focused = Focus() == w->hwnd;
  bool enabled = IsEnabledChain(w);
  if (Type(w) == BS_OWNERDRAW) {
    if (!w->parent) return;
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = static_cast<UINT>(w->id);
    dis.itemAction = action;
    dis.itemState = (pressed ? ODS_SELECTED : 0) | (focused ? ODS_FOCUS : 0) |
                    (enabled ? 0 : ODS_DISABLED) |
                    ((w->uiState & UISF_HIDEFOCUS) ? ODS_NOFOCUSRECT : 0) |
                    ((w->uiState & UISF_HIDEACCEL) ? ODS_NOACCEL : 0);
    dis.hwndItem = w->hwnd;
    dis.hDC = hdc;
    dis.rcItem = RECT{0, 0, w->cx, w->cy};
    CallProc(w->parent, WM_DRAWITEM, static_cast<WPARAM>(w->id), reinterpret_cast<LPARAM>(&dis));
    return;
  }
  if (IsRadio(w) || IsCheck(w)) {
    DrawCheckable(w, hdc);
    return;
  }
  RECT r{0, 0, w->cx, w->cy};
  look::DrawPushButton(hdc, r, w->text.c_str(), pressed, ShowsFocus(w), Type(w) == BS_DEFPUSHBUTTON,
                       enabled, w->font ? w->font : look::BoldFont());
}

void Redraw(Window *w, UINT action) {
  if (!IsVisibleChain(w)) return;
  HDC hdc = GetDC(w->hwnd);
  if (!hdc) return;
  Draw(w, hdc, action);
  ReleaseDC(w->hwnd, hdc);
}

void SetPressed(Window *w, bool pressed) {
  bool now = (w->buttonState & BST_PUSHED) != 0;
  if (now == pressed) return;
  if (pressed) {
    w->buttonState |= BST_PUSHED;
  } else {
    w->buttonState &= ~BST_PUSHED;
  }
  Redraw(w, ODA_SELECT);
}

void SetCheck(Window *w, UINT check) {
  UINT old = w->buttonState & BST_CHECKED;
  w->buttonState = (w->buttonState & ~BST_CHECKED) | (check ? BST_CHECKED : 0);
  if (old != (w->buttonState & BST_CHECKED)) Redraw(w, ODA_SELECT);
}

void Click(Window *w) {
  HWND h = w->hwnd;
  if (Type(w) == BS_AUTOCHECKBOX) SetCheck(w, !(w->buttonState & BST_CHECKED));
  if (Type(w) == BS_AUTORADIOBUTTON && w->parent) {
    for (Window *s : w->parent->children)
      if (s != w && Type(s) == BS_AUTORADIOBUTTON) SetCheck(s, 0);
    SetCheck(w, BST_CHECKED);
  }
  if (!FromHandle(h) || !w->parent) return;
  CallProc(w->parent, WM_COMMAND, MAKEWPARAM(w->id, BN_CLICKED), reinterpret_cast<LPARAM>(h));
}

bool Inside(const Window *w, LPARAM lp) {
  int x = static_cast<SHORT>(LOWORD(lp)), y = static_cast<SHORT>(HIWORD(lp));
  return x >= 0 && y >= 0 && x < w->cx && y < w->cy;
}

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Window *w = FromHandle(hwnd);
  if (!w) return 0;
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hwnd, &ps);
      if (hdc) Draw(w, hdc, ODA_DRAWENTIRE);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_LBUTTONDOWN:
      if (Focus() != hwnd) SetFocus(hwnd);
      if (!FromHandle(hwnd)) return 0;
      SetCapture(hwnd);
      w->tracking = true;
      SetPressed(w, true);
      return 0;
    case WM_MOUSEMOVE:
      if (w->tracking) SetPressed(w, Inside(w, lp));
      return 0;
    case WM_LBUTTONUP:
      if (w->tracking) {
        bool inside = Inside(w, lp);
        w->tracking = false;
        ReleaseCapture();
        SetPressed(w, false);
        if (inside) Click(w);
      }
      return 0;
    case WM_CAPTURECHANGED:
      if (w->tracking && reinterpret_cast<HWND>(lp) != hwnd) {
        w->tracking = false;
        SetPressed(w, false);
      }
      return 0;
    case WM_KEYDOWN:
      if (wp == VK_SPACE && !w->spaceDown) {
        w->spaceDown = true;
        SetPressed(w, true);
      }
      return 0;
    case WM_KEYUP:
      if (wp == VK_SPACE && w->spaceDown) {
        w->spaceDown = false;
        SetPressed(w, false);
        Click(w);
      }
      return 0;
    case WM_SETFOCUS:
      Redraw(w, ODA_FOCUS);
      return 0;
    case WM_KILLFOCUS:
      if (w->spaceDown) {
        w->spaceDown = false;
        SetPressed(w, false);
      }
      Redraw(w, ODA_FOCUS);
      return 0;
    case WM_ENABLE:
      Redraw(w, ODA_DRAWENTIRE);
      return 0;
    case BM_SETSTATE:
      SetPressed(w, wp != 0);
      return 0;
    case BM_GETSTATE:
      return (w->buttonState & (BST_PUSHED | BST_CHECKED)) | (Focus() == hwnd ? BST_FOCUS : 0);
    case BM_SETCHECK:
      SetCheck(w, static_cast<UINT>(wp));
      return 0;
    case BM_GETCHECK:
      return (w->buttonState & BST_CHECKED) ? BST_CHECKED : BST_UNCHECKED;
    case BM_CLICK:
      Click(w);
      return 0;
    case WM_GETDLGCODE:
      if (IsRadio(w)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
      if (Type(w) == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case WM_SETTEXT: {
      LRESULT r = DefWindowProcA(hwnd, msg, wp, lp);
      Redraw(w, ODA_DRAWENTIRE);
      return r;
    }
    case WM_UPDATEUISTATE: {
      WORD before = w->uiState;
      DefWindowProcA(hwnd, msg, wp, lp);
      if (FromHandle(hwnd) && w->uiState != before) Redraw(w, ODA_FOCUS);
      return 0;
    }
    default:
      return DefWindowProcA(hwnd, msg, wp, lp);
  }
}

}  // namespace

WNDPROC ButtonWindowProc() { return ButtonProc; }

}  // namespace tbw::user
