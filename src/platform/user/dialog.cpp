// Modal dialogs built from a DLGTEMPLATE in memory. The dialog window's procedure calls the
// program's dialog procedure first and does the default dialog work when it returns FALSE;
// under the modal loop (modal.h), DialogMessage turns Enter and Esc into IDOK and IDCANCEL.
#include "user/dialog.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/contracts.h"
#include "user/look.h"
#include "user/modal.h"
#include "user/queue.h"
#include "user/state.h"

namespace tbw::user {

struct Dialog {
  DLGPROC proc = nullptr;
  bool ended = false;
  INT_PTR result = 0;
  HWND lastFocus = nullptr;
  HFONT font = nullptr;  // DS_SETFONT: made for this dialog, deleted with it
  HWND owner = nullptr;
  bool reenableOwner = false;  // the dialog disabled its owner and gives it back
};

namespace {
void GiveOwnerBack(Dialog *d) {
  if (!d->reenableOwner) return;
  d->reenableOwner = false;
  if (FromHandle(d->owner)) EnableWindow(d->owner, TRUE);
}
}  // namespace

namespace {

// Reads the template's strings and ordinals.
class Reader {
 public:
  Reader(const void *base) : base_(static_cast<const uint8_t *>(base)) {}
  size_t pos = 0;
  WORD Word() {
    WORD w;
    std::memcpy(&w, base_ + pos, 2);
    pos += 2;
    return w;
  }
  DWORD Dword() {
    DWORD d;
    std::memcpy(&d, base_ + pos, 4);
    pos += 4;
    return d;
  }
  short Short() { return static_cast<short>(Word()); }
  // A string, or "#n" for an ordinal; empty for none.
  std::string SzOrOrd() {
    WORD first = Word();
    if (first == 0) return "";
    if (first == 0xFFFF) return "#" + std::to_string(Word());
    std::string s;
    for (WORD c = first; c != 0; c = Word()) s += c < 256 ? static_cast<char>(c) : '?';
    return s;
  }
  void AlignDword() { pos = (pos + 3) & ~size_t{3}; }

 private:
  const uint8_t *base_;
};

std::string ClassOfOrdinal(const std::string &cls) {
  if (cls == "#128") return "button";
  if (cls == "#130") return "static";
  return cls;
}

Dialog *DialogOf(HWND hwnd) {
  Window *w = FromHandle(hwnd);
  return w ? w->dialog : nullptr;
}

HBRUSH FaceBrush() {
  static HBRUSH br = CreateSolidBrush(look::kFace);
  return br;
}

// The first control that can take the focus.
HWND FirstFocusable(Window *dlg) {
  for (Window *c : dlg->children) {
    if (!c->visible || !c->enabled) continue;
    if (CallProc(c, WM_GETDLGCODE, 0, 0) & DLGC_STATIC) continue;
    return c->hwnd;
  }
  return nullptr;
}

// The controls of the focus's group (from a WS_GROUP control to the next), in order, that
// can take the focus; from a radio button only the radio buttons among them.
std::vector<Window *> GroupOf(Window *dlg, Window *focus) {
  std::vector<Window *> group;
  bool mine = false;
  for (Window *c : dlg->children) {
    if ((c->style & WS_GROUP) && !group.empty()) {
      if (mine) break;
      group.clear();
    }
    if (c == focus) mine = true;
    if (c->visible && IsEnabledChain(c) && !(CallProc(c, WM_GETDLGCODE, 0, 0) & DLGC_STATIC))
      group.push_back(c);
  }
  if (!mine) return {};
  auto code = [](Window *c) { return CallProc(c, WM_GETDLGCODE, 0, 0); };
  if (code(focus) & DLGC_RADIOBUTTON)
    std::erase_if(group, [&](Window *c) { return !(code(c) & DLGC_RADIOBUTTON); });
  return group;
}

void Command(HWND dialog, int id) {
  HWND ctl = GetDlgItem(dialog, id);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(ctl));
}

LRESULT DefaultDialog(HWND hwnd, Window *w, Dialog *d, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_ERASEBKGND: {
      HBRUSH br = reinterpret_cast<HBRUSH>(
          SendMessageA(hwnd, WM_CTLCOLORDLG, wp, reinterpret_cast<LPARAM>(hwnd)));
      RECT r{0, 0, w->cx, w->cy};
      if (br) FillRect(reinterpret_cast<HDC>(wp), &r, br);
      return 1;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
      SetBkColor(reinterpret_cast<HDC>(wp), look::kFace);
      SetTextColor(reinterpret_cast<HDC>(wp), RGB(0, 0, 0));
      return reinterpret_cast<LRESULT>(FaceBrush());
    case WM_CLOSE:
      Command(hwnd, IDCANCEL);
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wp) == WA_INACTIVE) {
        HWND f = GetFocus();
        if (Window *fw = FromHandle(f); fw && IsAncestor(w, fw)) d->lastFocus = f;
        return 0;
      }
      [[fallthrough]];
    case WM_SETFOCUS: {
      HWND target = FromHandle(d->lastFocus) ? d->lastFocus : FirstFocusable(w);
      if (target && GetFocus() != target) SetFocus(target);
      return 0;
    }
    default:
      return DefWindowProcA(hwnd, msg, wp, lp);
  }
}

LRESULT CALLBACK DialogProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Window *w = FromHandle(hwnd);
  if (!w) return 0;
  Dialog *d = w->dialog;
  if (!d) {
    if (msg == WM_NCCREATE) {
      auto *cs = reinterpret_cast<CREATESTRUCTA *>(lp);
      w->dialog = static_cast<Dialog *>(cs->lpCreateParams);
      return DefWindowProcA(hwnd, msg, wp, lp);
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
  }
  INT_PTR r = d->proc ? d->proc(hwnd, msg, wp, lp) : 0;
  if (!FromHandle(hwnd)) return 0;
  switch (msg) {
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_INITDIALOG:
      if (r) return r;
      break;
    default:
      if (r) return GetWindowLongPtrA(hwnd, DWLP_MSGRESULT);
      break;
  }
  if (msg == WM_INITDIALOG) return 0;
  return DefaultDialog(hwnd, w, d, msg, wp, lp);
}

// The control whose text has `c` as its mnemonic (the letter after '&').
Window *MnemonicControl(Window *dlg, char c) {
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (Window *k : dlg->children) {
    if (!k->visible || !IsEnabledChain(k)) continue;
    const std::string &t = k->text;
    for (size_t i = 0; i + 1 < t.size(); ++i) {
      if (t[i] != '&') continue;
      if (t[i + 1] == '&') {
        ++i;
        continue;
      }
      if (std::tolower(static_cast<unsigned char>(t[i + 1])) == c) return k;
      break;
    }
  }
  return nullptr;
}

}  // namespace

WNDPROC DialogWindowProc() { return DialogProc; }

bool DialogMessage(HWND dialog, const MSG &m) {
  Window *dlg = FromHandle(dialog);
  Window *target = FromHandle(m.hwnd);
  if (!dlg || !target || !IsAncestor(dlg, target)) return false;
  if (m.message == WM_KEYDOWN) {
    LRESULT code = target != dlg ? CallProc(target, WM_GETDLGCODE, m.wParam, 0) : 0;
    if (code & DLGC_WANTALLKEYS) return false;
    switch (m.wParam) {
      case VK_RETURN:
        Command(dialog, IDOK);
        return true;
      case VK_ESCAPE:
        Command(dialog, IDCANCEL);
        return true;
      case VK_TAB: {
        // Between the controls that have WS_TABSTOP.
        std::vector<Window *> stops;
        for (Window *k : dlg->children)
          if ((k->style & WS_TABSTOP) && k->visible && IsEnabledChain(k)) stops.push_back(k);
        if (stops.empty()) return true;
        size_t at = 0;
        for (size_t i = 0; i < stops.size(); ++i)
          if (stops[i]->hwnd == GetFocus()) at = i + 1;
        bool back = KeyIsDown(VK_SHIFT);
        size_t n = stops.size();
        size_t next = back ? (at + n - 2) % n : at % n;
        SendMessageA(dialog, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
        SetFocus(stops[next]->hwnd);
        return true;
      }
      case VK_UP:
      case VK_LEFT:
      case VK_DOWN:
      case VK_RIGHT: {
        // Within the group, round; a radio button reached is chosen, as a click would.
        if (code & DLGC_WANTARROWS) return false;
        Window *focus = FromHandle(GetFocus());
        std::vector<Window *> group = focus ? GroupOf(dlg, focus) : std::vector<Window *>{};
        SendMessageA(dialog, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
        auto at = std::find(group.begin(), group.end(), focus);
        if (at == group.end()) return true;
        const bool back = m.wParam == VK_UP || m.wParam == VK_LEFT;
        size_t i = static_cast<size_t>(at - group.begin()), n = group.size();
        Window *next = group[back ? (i + n - 1) % n : (i + 1) % n];
        HWND h = next->hwnd;
        SetFocus(h);
        if (FromHandle(h) && (CallProc(next, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON))
          SendMessageA(h, BM_CLICK, 0, 0);
        return true;
      }
      default:
        return false;
    }
  }
  if (m.message == WM_CHAR) {
    LRESULT code = target != dlg ? CallProc(target, WM_GETDLGCODE, m.wParam, 0) : 0;
    if (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)) return false;
    if (Window *k = MnemonicControl(dlg, static_cast<char>(m.wParam))) {
      UINT type = k->style & BS_TYPEMASK;
      if (std::string(k->cls->name) == "button" && type != BS_RADIOBUTTON &&
          type != BS_AUTORADIOBUTTON) {
        SendMessageA(k->hwnd, BM_CLICK, 0, 0);
      } else {
        SetFocus(k->hwnd);
      }
      return true;
    }
  }
  return false;
}

namespace {

// The fixed part of a DLGTEMPLATE, before its items.
struct Template {
  DWORD style = 0, exStyle = 0;
  WORD count = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  std::string cls, title, face;
  WORD pointSize = 0;
};

// False for the extended template form, which is not read.
bool ReadTemplate(Reader &rd, Template *t) {
  t->style = rd.Dword();
  if ((t->style & 0xFFFF0000u) == 0xFFFF0000u) return false;
  t->exStyle = rd.Dword();
  t->count = rd.Word();
  t->x = rd.Short(), t->y = rd.Short(), t->cx = rd.Short(), t->cy = rd.Short();
  rd.SzOrOrd();  // the menu: dialogs here have none
  t->cls = rd.SzOrOrd();
  t->title = rd.SzOrOrd();
  if (t->style & DS_SETFONT) {
    t->pointSize = rd.Word();
    t->face = rd.SzOrOrd();
  }
  return true;
}

// Dialog units: a quarter of the base width, an eighth of the base height.
struct Units {
  int bx, by;
  Units() {
    LONG base = GetDialogBaseUnits();
    bx = LOWORD(base), by = HIWORD(base);
  }
  int X(int v) const { return v * bx / 4; }
  int Y(int v) const { return v * by / 8; }
};

// The dialog's window, placed in its parent's coordinates or centred (DS_CENTER).
HWND CreateDialogWindow(const Template &t, const Units &u, HWND parent, HWND owner, HINSTANCE inst,
                        Dialog *d) {
  int ox = 0, oy = 0;
  if (Window *pw = FromHandle(parent)) ScreenOrigin(pw, &ox, &oy);
  int wx = ox + u.X(t.x), wy = oy + u.Y(t.y), wcx = u.X(t.cx), wcy = u.Y(t.cy);
  if (t.style & DS_CENTER) {
    wx = (kScreenWidth - wcx) / 2;
    wy = (kScreenHeight - wcy) / 2;
  }
  const char *windowClass = t.cls.empty() ? kDialogClass : t.cls.c_str();
  return CreateWindowExA(t.exStyle, windowClass, t.title.c_str(),
                         (t.style & ~(WS_VISIBLE | WS_CHILD)) | WS_POPUP, wx, wy, wcx, wcy, owner,
                         nullptr, inst, d);
}

// The template's items, each a child control in the dialog's font.
void CreateControls(Reader &rd, const Template &t, const Units &u, HWND dlg, HINSTANCE inst,
                    HFONT font) {
  for (WORD i = 0; i < t.count; ++i) {
    rd.AlignDword();
    DWORD istyle = rd.Dword();
    DWORD iex = rd.Dword();
    short ix = rd.Short(), iy = rd.Short(), icx = rd.Short(), icy = rd.Short();
    WORD id = rd.Word();
    std::string icls = ClassOfOrdinal(rd.SzOrOrd());
    std::string itext = rd.SzOrOrd();
    WORD extra = rd.Word();
    rd.pos += extra;
    HWND c = CreateWindowExA(iex, icls.c_str(), itext.c_str(), istyle | WS_CHILD, u.X(ix), u.Y(iy),
                             u.X(icx), u.Y(icy), dlg,
                             reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), inst, nullptr);
    if (c && font) SendMessageA(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
}

// Shows the dialog and runs it until EndDialog; false when WM_QUIT ended it instead.
bool RunDialog(HWND dlg, Dialog *d, int *quitCode) {
  if (!FromHandle(dlg) || d->ended) return true;
  ShowWindow(dlg, SW_SHOWNORMAL);
  if (d->lastFocus && FromHandle(d->lastFocus)) SetFocus(d->lastFocus);
  const ModalEnd end = RunModalLoop(
      dlg, [d] { return d->ended; }, [dlg](const MSG &m) { return DialogMessage(dlg, m); },
      quitCode);
  return end != ModalEnd::kQuit;
}

}  // namespace

}  // namespace tbw::user

using namespace tbw;
using namespace tbw::user;

INT_PTR WINAPI DialogBoxIndirectParamA(HINSTANCE hInstance, LPCDLGTEMPLATEA hDialogTemplate,
                                       HWND hWndParent, DLGPROC lpDialogFunc, LPARAM dwInitParam) {
  if (!hDialogTemplate) return -1;
  EnsureSystemClasses();
  Reader rd(hDialogTemplate);
  Template t;
  if (!ReadTemplate(rd, &t)) return -1;
  const Units units;
  Window *ownerWin = TopLevelOf(FromHandle(hWndParent));
  HWND owner = ownerWin ? ownerWin->hwnd : nullptr;

  auto d = std::make_unique<Dialog>();
  d->proc = lpDialogFunc;
  HWND dlg = CreateDialogWindow(t, units, hWndParent, owner, hInstance, d.get());
  if (!dlg) return -1;
  Window *dw = FromHandle(dlg);
  if (!dw->dialog) dw->dialog = d.get();

  if ((t.style & DS_SETFONT) && t.pointSize)
    d->font = CreateFontA(-(t.pointSize * 96 + 36) / 72, 0, 0, 0, FW_NORMAL, 0, 0, 0,
                          DEFAULT_CHARSET, 0, 0, 0, 0, t.face.c_str());
  CreateControls(rd, t, units, dlg, hInstance, d->font);
  if (d->font) SendMessageA(dlg, WM_SETFONT, reinterpret_cast<WPARAM>(d->font), FALSE);

  d->owner = owner;
  d->reenableOwner = ownerWin && ownerWin->enabled;
  if (d->reenableOwner) EnableWindow(owner, FALSE);

  // Keyboard cues stay hidden until the keyboard is used in the dialog.
  SendMessageA(dlg, WM_CHANGEUISTATE, MAKEWPARAM(UIS_INITIALIZE, UISF_HIDEFOCUS | UISF_HIDEACCEL),
               0);
  HWND first = FirstFocusable(dw);
  if (SendMessageA(dlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), dwInitParam) && first)
    d->lastFocus = first;

  int quitCode = 0;
  const bool quit = !RunDialog(dlg, d.get(), &quitCode);
  INT_PTR result = d->ended ? d->result : -1;
  // Enable first, so that activation goes back to the owner when the dialog goes.
  GiveOwnerBack(d.get());
  if (FromHandle(dlg)) DestroyWindow(dlg);
  if (d->font) DeleteObject(d->font);
  if (quit) PostQuitMessage(quitCode);
  return result;
}

BOOL WINAPI EndDialog(HWND hDlg, INT_PTR nResult) {
  Dialog *d = DialogOf(hDlg);
  if (!d) return FALSE;
  d->ended = true;
  d->result = nResult;
  // The owner is enabled before the dialog hides, so that it becomes the active window;
  // the dialog is destroyed by its loop once the procedure has returned.
  GiveOwnerBack(d);
  ShowWindow(hDlg, SW_HIDE);
  return TRUE;
}

BOOL WINAPI CheckRadioButton(HWND hDlg, int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
  if (!FromHandle(hDlg)) return FALSE;
  for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
    SendDlgItemMessageA(hDlg, id, BM_SETCHECK, id == nIDCheckButton ? BST_CHECKED : BST_UNCHECKED,
                        0);
  return TRUE;
}

UINT WINAPI IsDlgButtonChecked(HWND hDlg, int nIDButton) {
  return static_cast<UINT>(SendDlgItemMessageA(hDlg, nIDButton, BM_GETCHECK, 0, 0));
}
