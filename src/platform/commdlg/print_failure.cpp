#include "commdlg/print_failure.h"

#include <algorithm>
#include <mutex>

#include "commdlg/ansi_text.h"
#include "user/warm_look.h"
#include "user/box_window.h"
#include "user/modal.h"
#include "user/state.h"
#include "user/window.h"

namespace tbw::commdlg {
namespace {

constexpr const char *kClass = "TbwPrintFailure";
constexpr int kWidth = 420;
constexpr int kInside = warm::kRim + 16;
constexpr int kTitleH = 44, kGap = 10;
constexpr int kButtonW = 132, kButtonH = 54;
constexpr UINT kWrap = DT_LEFT | DT_WORDBREAK | DT_NOPREFIX;

std::mutex g_mutex;
PrintFailureState g_state;

struct Box {
  std::string title, headline, reason;  // 8-bit, as drawn
  int headlineH = 0, reasonH = 0;
  HWND ok = nullptr;
  bool done = false;
};

void Publish(bool open, const std::string &title, const std::string &text) {
  std::lock_guard<std::mutex> lk(g_mutex);
  g_state.open = open;
  g_state.title = title;
  g_state.text = text;
  if (open) ++g_state.shown;
}

int TextHeight(const std::string &text, HFONT font) {
  HDC hdc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(hdc, font);
  RECT r{0, 0, kWidth - 2 * kInside, 0};
  DrawTextA(hdc, text.c_str(), -1, &r, kWrap | DT_CALCRECT);
  SelectObject(hdc, old);
  DeleteDC(hdc);
  return r.bottom - r.top;
}

void Paint(Box *b, HDC hdc, int cx, int cy) {
  warm::PaintFrame(hdc, cx, cy, b->title.c_str(), kTitleH);
  int oldMode = SetBkMode(hdc, TRANSPARENT);
  COLORREF oldColor = SetTextColor(hdc, warm::kInk);
  HGDIOBJ oldFont = SelectObject(hdc, warm::ChosenFont());
  int y = warm::kRim + kTitleH;
  RECT head{kInside, y, cx - kInside, y + b->headlineH};
  DrawTextA(hdc, b->headline.c_str(), -1, &head, kWrap);
  SelectObject(hdc, warm::LabelFont());
  y += b->headlineH + kGap;
  RECT why{kInside, y, cx - kInside, y + b->reasonH};
  DrawTextA(hdc, b->reason.c_str(), -1, &why, kWrap);
  SelectObject(hdc, oldFont);
  SetTextColor(hdc, oldColor);
  SetBkMode(hdc, oldMode);
}

LRESULT CALLBACK BoxProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (LRESULT r; user::BoxWindowMessage(hwnd, msg, lp, Paint, &r)) return r;
  user::Window *w = user::FromHandle(hwnd);
  Box *b = w ? reinterpret_cast<Box *>(w->userData) : nullptr;
  switch (msg) {
    case WM_DRAWITEM:
      if (const auto *dis = reinterpret_cast<const DRAWITEMSTRUCT *>(lp))
        warm::DrawCandyButton(dis->hDC, dis->rcItem, "OK", warm::kGreen,
                              (dis->itemState & ODS_SELECTED) != 0,
                              (dis->itemState & ODS_FOCUS) != 0);
      return TRUE;
    case WM_COMMAND:
    case WM_CLOSE:
      if (b) b->done = true;
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wp) != WA_INACTIVE && b && b->ok) {
        SetFocus(b->ok);
        return 0;
      }
      return DefWindowProcA(hwnd, msg, wp, lp);
    default:
      return DefWindowProcA(hwnd, msg, wp, lp);
  }
}

bool BoxKey(HWND box, Box *b, const MSG &m) {
  if (m.message != WM_KEYDOWN) return false;
  user::Window *target = user::FromHandle(m.hwnd);
  user::Window *self = user::FromHandle(box);
  if (!target || !self || !user::IsAncestor(self, target)) return false;
  if (m.wParam != VK_RETURN && m.wParam != VK_ESCAPE && m.wParam != VK_SPACE) return false;
  b->done = true;
  return true;
}

}  // namespace

void ShowPrintFailure(HWND owner, const std::string &reason) {
  user::EnsureSystemClasses();
  if (!user::HasClass(kClass))
    user::RegisterSystemClass(kClass, BoxProc, LoadCursorA(nullptr, IDC_ARROW), 0);
  user::Window *top = user::TopLevelOf(user::FromHandle(owner));
  Box box;
  box.title = top && !top->text.empty() ? top->text : "Print";
  box.headline = kCouldNotPrint;
  box.reason = Utf8ToAnsi(reason);
  box.headlineH = TextHeight(box.headline, warm::ChosenFont());
  box.reasonH = TextHeight(box.reason, warm::LabelFont());
  int cy = warm::kRim + kTitleH + box.headlineH + kGap + box.reasonH + 2 * kGap + kButtonH +
           warm::kRim + 4;
  cy = std::min(cy, 580);
  HWND disabled = nullptr;
  if (top && top->enabled) {
    disabled = top->hwnd;
    EnableWindow(disabled, FALSE);
  }
  HWND hwnd = CreateWindowExA(WS_EX_TOPMOST, kClass, box.title.c_str(), WS_POPUP,
                              (800 - kWidth) / 2, (600 - cy) / 2, kWidth, cy,
                              top ? top->hwnd : nullptr, nullptr, nullptr, &box);
  if (hwnd) {
    box.ok = CreateWindowExA(0, "button", "OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW,
                             (kWidth - kButtonW) / 2, cy - warm::kRim - 4 - kButtonH, kButtonW,
                             kButtonH, hwnd, reinterpret_cast<HMENU>(static_cast<intptr_t>(IDOK)),
                             nullptr, nullptr);
    Publish(true, box.title, std::string(kCouldNotPrint) + "\n\n" + reason);
    ShowWindow(hwnd, SW_SHOW);
    SetFocus(box.ok);
    int quitCode = 0;
    const user::ModalEnd end = user::RunModalLoop(
        hwnd, [&box] { return box.done; },
        [hwnd, &box](const MSG &m) { return BoxKey(hwnd, &box, m); }, &quitCode);
    Publish(false, box.title, std::string(kCouldNotPrint) + "\n\n" + reason);
    // Enable first, so that activation goes back to the owner when the box goes.
    if (disabled) EnableWindow(disabled, TRUE);
    disabled = nullptr;
    if (user::FromHandle(hwnd)) DestroyWindow(hwnd);
    if (end == user::ModalEnd::kQuit) PostQuitMessage(quitCode);
  }
  if (disabled) EnableWindow(disabled, TRUE);
}

PrintFailureState PrintFailureNow() {
  std::lock_guard<std::mutex> lk(g_mutex);
  return g_state;
}

}  // namespace tbw::commdlg
