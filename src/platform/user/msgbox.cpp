// MessageBoxA: a modal box centred on the screen in the program's warm look (the rim, the
// caption on the card, candy buttons), with an icon and the text wrapped to fit. The modal loop
// (modal.h) runs until a button is chosen; meanwhile the owner (or, task-modal without owner, every
// top-level window) is disabled.
#include "user/msgbox.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>

#include "user/warm_look.h"
#include "core/contracts.h"
#include "user/box_window.h"
#include "user/look.h"
#include "user/modal.h"
#include "user/queue.h"
#include "user/state.h"

namespace tbw::user {

namespace {

constexpr int kTitleH = 44;  // the caption's band at the top of the card
constexpr int kCaptionHeight = warm::kRim + kTitleH;
constexpr int kPad = warm::kRim + 16;  // from the box's edge to the text and the buttons
constexpr int kGap = 10;               // between the caption, the text and the buttons
constexpr int kIcon = 40;
constexpr int kButtonW = 120, kButtonH = 48, kButtonGap = 16;
constexpr int kMaxTextWidth = 460;

struct Button {
  int id;
  const char *label;
};

struct Box {
  HWND hwnd = nullptr;
  std::string caption, text;
  UINT type = 0;
  std::vector<Button> buttons;
  std::vector<HWND> buttonWindows;
  RECT textRect{};
  int result = 0;
  bool done = false;
};

std::mutex g_mutex;
std::vector<BoxRecord> g_records;
std::deque<int> g_answers;
std::atomic<int> g_instantAnswer{0};
std::vector<HWND> g_openBoxes;  // innermost last

std::vector<Button> ButtonsFor(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE:
      return {{IDABORT, "Abort"}, {IDRETRY, "Retry"}, {IDIGNORE, "Ignore"}};
    case MB_YESNOCANCEL:
      return {{IDYES, "Yes"}, {IDNO, "No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO:
      return {{IDYES, "Yes"}, {IDNO, "No"}};
    case MB_RETRYCANCEL:
      return {{IDRETRY, "Retry"}, {IDCANCEL, "Cancel"}};
    default:
      return {{IDOK, "OK"}};
  }
}

// What Esc chooses: Cancel where there is one, OK in an OK-only box, else nothing.
int EscapeResult(const Box &b) {
  for (const Button &bt : b.buttons)
    if (bt.id == IDCANCEL) return IDCANCEL;
  if (b.buttons.size() == 1 && b.buttons[0].id == IDOK) return IDOK;
  return 0;
}

int DefaultIndex(const Box &b) {
  int i = static_cast<int>((b.type & MB_DEFMASK) >> 8);
  return std::clamp(i, 0, static_cast<int>(b.buttons.size()) - 1);
}

void Paint(Box *b, HDC hdc, int cx, int cy) {
  warm::PaintFrame(hdc, cx, cy, b->caption.c_str(), kTitleH);
  int oldMode = SetBkMode(hdc, TRANSPARENT);
  COLORREF oldColor = SetTextColor(hdc, warm::kInk);
  HGDIOBJ oldFont = SelectObject(hdc, warm::LabelFont());
  if (b->type & MB_ICONMASK) look::DrawBoxIcon(hdc, kPad, kCaptionHeight + kGap, b->type);
  RECT tr = b->textRect;
  DrawTextA(hdc, b->text.c_str(), -1, &tr, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
  SelectObject(hdc, oldFont);
  SetTextColor(hdc, oldColor);
  SetBkMode(hdc, oldMode);
}

LRESULT CALLBACK BoxProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (LRESULT r; BoxWindowMessage(hwnd, msg, lp, Paint, &r)) return r;
  Window *w = FromHandle(hwnd);
  Box *b = w ? reinterpret_cast<Box *>(w->userData) : nullptr;
  switch (msg) {
    case WM_DRAWITEM:
      if (const auto *dis = reinterpret_cast<const DRAWITEMSTRUCT *>(lp); dis && b) {
        const int id = static_cast<int>(dis->CtlID);
        const char *label = "";
        for (const Button &bt : b->buttons)
          if (bt.id == id) label = bt.label;
        // What turns back or stops is red, the rest green, as in the program's dialogs.
        const bool back = id == IDCANCEL || id == IDNO || id == IDABORT;
        warm::DrawCandyButton(dis->hDC, dis->rcItem, label, back ? warm::kRed : warm::kGreen,
                              (dis->itemState & ODS_SELECTED) != 0,
                              (dis->itemState & ODS_FOCUS) != 0);
      }
      return TRUE;
    case WM_COMMAND:
      if (b && HIWORD(wp) == BN_CLICKED) {
        b->result = LOWORD(wp);
        b->done = true;
      }
      return 0;
    case WM_CLOSE:
      if (b && EscapeResult(*b)) {
        b->result = EscapeResult(*b);
        b->done = true;
      }
      return 0;
    case WM_ACTIVATE:
      // Keep the focus on the box's buttons.
      if (LOWORD(wp) != WA_INACTIVE && b && !b->buttonWindows.empty()) {
        HWND f = GetFocus();
        bool ours = std::find(b->buttonWindows.begin(), b->buttonWindows.end(), f) !=
                    b->buttonWindows.end();
        if (!ours) SetFocus(b->buttonWindows[DefaultIndex(*b)]);
        return 0;
      }
      return DefWindowProcA(hwnd, msg, wp, lp);
    default:
      return DefWindowProcA(hwnd, msg, wp, lp);
  }
}

int FocusedButton(const Box &b) {
  HWND f = GetFocus();
  for (size_t i = 0; i < b.buttonWindows.size(); ++i)
    if (b.buttonWindows[i] == f) return static_cast<int>(i);
  return -1;
}

// Keys the box handles itself; true when the message was used.
bool BoxKey(Box *b, const MSG &m) {
  if (m.message != WM_KEYDOWN) return false;
  Window *target = FromHandle(m.hwnd);
  Window *box = FromHandle(b->hwnd);
  if (!target || !box || !IsAncestor(box, target)) return false;
  int n = static_cast<int>(b->buttons.size());
  int focused = FocusedButton(*b);
  switch (m.wParam) {
    case VK_RETURN:
      b->result = b->buttons[focused >= 0 ? focused : DefaultIndex(*b)].id;
      b->done = true;
      return true;
    case VK_ESCAPE:
      if (int r = EscapeResult(*b)) {
        b->result = r;
        b->done = true;
      }
      return true;
    case VK_TAB:
    case VK_RIGHT:
    case VK_LEFT:
    case VK_UP:
    case VK_DOWN: {
      int step = (m.wParam == VK_LEFT || m.wParam == VK_UP || KeyIsDown(VK_SHIFT)) ? -1 : 1;
      int next = ((focused < 0 ? DefaultIndex(*b) : focused) + step + n) % n;
      SetFocus(b->buttonWindows[next]);
      return true;
    }
    default:
      return false;
  }
}

bool TakeAnswer(int *answer) {
  std::lock_guard<std::mutex> lk(g_mutex);
  if (g_answers.empty()) return false;
  *answer = g_answers.front();
  g_answers.pop_front();
  return true;
}

// Where the box goes and how big it is; the text's place is kept in the box.
struct Layout {
  int x = 0, y = 0, cx = 0, cy = 0, buttonsW = 0;
};

// Sizes the box around its text and caption, centred on the screen.
Layout LayOut(Box *box) {
  HDC screen = GetDC(nullptr);
  HGDIOBJ oldFont = SelectObject(screen, warm::LabelFont());
  RECT measure{0, 0, kMaxTextWidth, 0};
  DrawTextA(screen, box->text.c_str(), -1, &measure,
            DT_LEFT | DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
  SelectObject(screen, warm::TitleFont());
  RECT capMeasure{0, 0, 700, 0};
  DrawTextA(screen, box->caption.c_str(), -1, &capMeasure,
            DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
  SelectObject(screen, oldFont);
  ReleaseDC(nullptr, screen);
  int textW = std::max<int>(measure.right - measure.left, 40);
  int textH = std::max<int>(measure.bottom - measure.top, 18);
  bool hasIcon = (box->type & MB_ICONMASK) != 0;
  int iconSpace = hasIcon ? kIcon + kPad : 0;
  int nb = static_cast<int>(box->buttons.size());
  Layout l;
  l.buttonsW = nb * kButtonW + (nb - 1) * kButtonGap;
  l.cx = std::max({2 * kPad + iconSpace + textW, 2 * kPad + l.buttonsW,
                   static_cast<int>(capMeasure.right - capMeasure.left) + 2 * kPad, 280});
  l.cx = std::min(l.cx, kScreenWidth - 20);
  int body = std::max(textH, hasIcon ? kIcon : 0);
  l.cy = std::min(kCaptionHeight + kGap + body + 2 * kGap + kButtonH + kGap + warm::kRim,
                  kScreenHeight - 20);
  l.x = (kScreenWidth - l.cx) / 2;
  l.y = (kScreenHeight - l.cy) / 2;
  int textTop = kCaptionHeight + kGap + (body - textH) / 2;
  box->textRect = RECT{kPad + iconSpace, textTop, l.cx - kPad, textTop + textH};
  return l;
}

// Disables what the box keeps from input: the owner, or, task-modal without one, every
// top-level window. Returns the windows it disabled.
std::vector<HWND> DisableForBox(Window *owner, UINT type) {
  std::vector<HWND> disabled;
  if (owner) {
    if (owner->enabled) {
      EnableWindow(owner->hwnd, FALSE);
      disabled.push_back(owner->hwnd);
    }
  } else if (type & MB_TASKMODAL) {
    std::vector<HWND> tops;
    for (Window *t : TopLevels()) tops.push_back(t->hwnd);
    for (HWND h : tops)
      if (Window *t = FromHandle(h); t && t->enabled) {
        EnableWindow(h, FALSE);
        disabled.push_back(h);
      }
  }
  return disabled;
}

// The box's window and its row of buttons; false when the window cannot be made.
bool CreateBoxWindows(Box *box, const Layout &l, Window *owner) {
  box->hwnd =
      CreateWindowExA(WS_EX_TOPMOST, kMessageBoxClass, box->caption.c_str(), WS_POPUP, l.x, l.y,
                      l.cx, l.cy, owner ? owner->hwnd : nullptr, nullptr, nullptr, box);
  if (!box->hwnd) return false;
  int bx = (l.cx - l.buttonsW) / 2, by = l.cy - warm::kRim - kGap - kButtonH;
  for (int i = 0; i < static_cast<int>(box->buttons.size()); ++i) {
    DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW;
    HWND bh = CreateWindowExA(0, "button", box->buttons[i].label, style,
                              bx + i * (kButtonW + kButtonGap), by, kButtonW, kButtonH, box->hwnd,
                              reinterpret_cast<HMENU>(static_cast<intptr_t>(box->buttons[i].id)),
                              nullptr, nullptr);
    box->buttonWindows.push_back(bh);
  }
  return true;
}

// Shows the box and runs it until a button is chosen, a queued answer is taken, or the
// program quits; then gives the input back and destroys the box. Returns the choice.
int RunBox(Box *box, std::vector<HWND> *disabled) {
  {
    std::lock_guard<std::mutex> lk(g_mutex);
    g_openBoxes.push_back(box->hwnd);
  }
  ShowWindow(box->hwnd, SW_SHOW);
  SetFocus(box->buttonWindows[DefaultIndex(*box)]);

  auto done = [box] {
    int answer;
    if (box->done) return true;
    if (!TakeAnswer(&answer)) return false;
    box->result = answer;
    return true;
  };
  int quitCode = 0;
  const ModalEnd end = RunModalLoop(
      box->hwnd, done, [box](const MSG &m) { return BoxKey(box, m); }, &quitCode);
  if (end == ModalEnd::kQuit)
    box->result = EscapeResult(*box) ? EscapeResult(*box) : box->buttons[0].id;
  {
    std::lock_guard<std::mutex> lk(g_mutex);
    std::erase(g_openBoxes, box->hwnd);
  }
  // Enable first, so that activation goes back to the owner when the box goes.
  for (HWND h : *disabled) EnableWindow(h, TRUE);
  disabled->clear();
  if (FromHandle(box->hwnd)) DestroyWindow(box->hwnd);
  if (end == ModalEnd::kQuit) PostQuitMessage(quitCode);
  return box->result;
}

}  // namespace

WNDPROC MessageBoxWindowProc() { return BoxProc; }

std::vector<BoxRecord> MessageBoxRecords() {
  std::lock_guard<std::mutex> lk(g_mutex);
  return g_records;
}

bool MessageBoxIsOpen() {
  std::lock_guard<std::mutex> lk(g_mutex);
  return !g_openBoxes.empty();
}

void QueueMessageBoxAnswers(const std::vector<int> &answers) {
  HWND wake = nullptr;
  {
    std::lock_guard<std::mutex> lk(g_mutex);
    g_answers.insert(g_answers.end(), answers.begin(), answers.end());
    if (!g_openBoxes.empty()) wake = g_openBoxes.back();
  }
  // The box's loop looks at the answers after each message.
  if (wake) PostInternal(wake, WM_NULL, 0, 0);
}

void AnswerEveryMessageBoxAtOnce(int answer) { g_instantAnswer.store(answer); }

void ResetMessageBoxes() {
  g_instantAnswer.store(0);
  std::lock_guard<std::mutex> lk(g_mutex);
  g_records.clear();
  g_answers.clear();
  g_openBoxes.clear();
}

}  // namespace tbw::user

using namespace tbw;
using namespace tbw::user;

int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
  if (const int answer = g_instantAnswer.load()) return answer;
  EnsureSystemClasses();
  Box box;
  box.caption = lpCaption ? lpCaption : "Error";
  box.text = lpText ? lpText : "";
  box.type = uType;
  box.buttons = ButtonsFor(uType);
  size_t record;
  {
    std::lock_guard<std::mutex> lk(g_mutex);
    g_records.push_back(BoxRecord{box.caption, box.text, uType, 0});
    record = g_records.size() - 1;
  }

  const Layout layout = LayOut(&box);
  Window *owner = TopLevelOf(FromHandle(hWnd));
  std::vector<HWND> disabled = DisableForBox(owner, uType);
  int result = 0;
  if (CreateBoxWindows(&box, layout, owner)) result = RunBox(&box, &disabled);
  for (HWND h : disabled) EnableWindow(h, TRUE);
  {
    std::lock_guard<std::mutex> lk(g_mutex);
    g_records[record].result = result;
  }
  return result;
}
