// PrintDlgA: a modal box in the look of the program's own dialogs that lists where the sheet
// can go (the system's printers, default first, then "Save as PDF"), with Print and Cancel.
// The arrow keys or a click choose, Enter prints, Esc cancels. The box comes up at once: a
// "Looking for printers..." row stands for the printers until the lookup, on a thread of its
// own, hands them over. When there are more rows than fit, the printers scroll (the wheel, a
// scrollbar beside them) and "Save as PDF" stays in the last row.
#include "commdlg/print_dialog.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <tuple>

#include "commdlg/ansi_text.h"
#include "commdlg/destinations.h"
#include "user/warm_look.h"
#include "user/box_window.h"
#include "user/modal.h"
#include "user/state.h"
#include "user/window.h"

namespace tbw::commdlg {
namespace {

using user::FromHandle;
using user::Window;

constexpr const char *kClass = "TbwPrintDialog";
constexpr int kWidth = 460;
constexpr int kInside = warm::kRim + 12;  // the rows' and the prompt's margin
constexpr int kTitleH = 44, kPromptH = 26;
constexpr int kRowsTop = warm::kRim + kTitleH + kPromptH + 4;
constexpr int kRowH = 40, kRowGap = 6, kMaxRows = 8;
constexpr int kBarW = 22, kBarGap = 8, kMinThumbH = 30;
// Rows a notch of the wheel scrolls, as Windows' default of three lines.
constexpr int kWheelRows = 3;
constexpr int kButtonW = 132, kButtonH = 54, kButtonGap = 18;
constexpr int kFootH = 10 + kButtonH + warm::kRim + 4;
// How long the "Looking for printers..." row stays; printers that answer later still come in.
constexpr UINT kLookingMs = 5000;
constexpr UINT_PTR kLookingTimer = 1;

std::mutex g_mutex;
std::condition_variable g_changed;
PrintDialogState g_state;

struct Box {
  HWND hwnd = nullptr;
  std::vector<Destination> dests;
  int selected = 0;
  int top = 0;        // first row shown
  int wheelRest = 0;  // wheel turned by less than a row so far
  bool dragging = false;
  int dragOffset = 0;  // from the thumb's top to where it was taken
  HWND print = nullptr, cancel = nullptr;
  bool done = false, accepted = false;
  // Print was chosen on the "Looking for printers..." row: the default printer is taken as
  // soon as it is known.
  bool printWhenFound = false;
};

bool Looking(const Box &b) {
  return std::any_of(b.dests.begin(), b.dests.end(),
                     [](const Destination &d) { return d.kind == Destination::kLooking; });
}

void GetScrollRects(const Box &b, RECT *bar, RECT *thumb);
int IndexAt(const Box &b, int slot);
int VisibleRows(const Box &b);

void Publish(const Box *b, bool open) {
  std::lock_guard<std::mutex> lk(g_mutex);
  g_state.open = open;
  g_state.entries.clear();
  if (b)
    for (const Destination &d : b->dests) g_state.entries.push_back(d.label);
  g_state.selected = b ? b->selected : -1;
  g_state.looking = b && Looking(*b);
  g_state.rect = RECT{};
  g_state.onScreen.clear();
  g_state.bar = g_state.thumb = RECT{};
  if (b) {
    GetWindowRect(b->hwnd, &g_state.rect);
    for (int k = 0; k < VisibleRows(*b); ++k)
      g_state.onScreen.push_back(b->dests[IndexAt(*b, k)].label);
    GetScrollRects(*b, &g_state.bar, &g_state.thumb);
    for (RECT *r : {&g_state.bar, &g_state.thumb})
      if (r->right > r->left)
        *r = RECT{r->left + g_state.rect.left, r->top + g_state.rect.top,
                  r->right + g_state.rect.left, r->bottom + g_state.rect.top};
  }
  g_changed.notify_all();
}

int Count(const Box &b) { return static_cast<int>(b.dests.size()); }
int VisibleRows(const Box &b) { return std::min(Count(b), kMaxRows); }
// More rows than fit: the printers scroll above "Save as PDF", which keeps the last row.
bool Scrolls(const Box &b) { return Count(b) > kMaxRows; }
int ScrollRows(const Box &b) { return Scrolls(b) ? kMaxRows - 1 : VisibleRows(b); }
int MaxTop(const Box &b) { return Scrolls(b) ? Count(b) - kMaxRows : 0; }
int IndexAt(const Box &b, int slot) {
  return Scrolls(b) && slot == kMaxRows - 1 ? Count(b) - 1 : b.top + slot;
}

int BoxHeight(const Box &b) { return kRowsTop + VisibleRows(b) * (kRowH + kRowGap) + kFootH; }

// Sizes the box to its rows, centred on the screen, the buttons along its foot.
void Layout(Box *b) {
  int cy = BoxHeight(*b);
  MoveWindow(b->hwnd, (800 - kWidth) / 2, std::max(0, (600 - cy) / 2), kWidth, cy, TRUE);
  int buttonsW = 2 * kButtonW + kButtonGap;
  int bx = (kWidth - buttonsW) / 2, by = cy - warm::kRim - 4 - kButtonH;
  MoveWindow(b->print, bx, by, kButtonW, kButtonH, TRUE);
  MoveWindow(b->cancel, bx + kButtonW + kButtonGap, by, kButtonW, kButtonH, TRUE);
}

RECT RowRect(const Box &b, int slot) {
  int y = kRowsTop + slot * (kRowH + kRowGap);
  int right = kWidth - kInside;
  if (Scrolls(b) && slot < kMaxRows - 1) right -= kBarW + kBarGap;
  return RECT{kInside, y, right, y + kRowH};
}

// The scrollbar beside the scrolling rows and its thumb, in the box's coordinates; empty
// when nothing scrolls.
void GetScrollRects(const Box &b, RECT *bar, RECT *thumb) {
  *bar = *thumb = RECT{};
  if (!Scrolls(b)) return;
  *bar = RECT{kWidth - kInside - kBarW, RowRect(b, 0).top, kWidth - kInside,
              RowRect(b, kMaxRows - 2).bottom};
  const int trackH = bar->bottom - bar->top;
  const int thumbH = std::max(kMinThumbH, trackH * ScrollRows(b) / (Count(b) - 1));
  const int y = bar->top + (trackH - thumbH) * b.top / MaxTop(b);
  *thumb = RECT{bar->left, y, bar->right, y + thumbH};
}

bool Inside(const RECT &r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

void Fill(HDC hdc, const RECT &r, COLORREF c) {
  HBRUSH br = CreateSolidBrush(c);
  FillRect(hdc, &r, br);
  DeleteObject(br);
}

// A small printer, or a sheet with a folded corner for the PDF file.
void DrawGlyph(HDC hdc, int x, int y, bool file, COLORREF ink, COLORREF paper) {
  if (file) {
    warm::RoundedBox(hdc, RECT{x, y, x + 20, y + 26}, 3, paper, ink, 2);
    Fill(hdc, RECT{x + 5, y + 9, x + 15, y + 11}, ink);
    Fill(hdc, RECT{x + 5, y + 14, x + 15, y + 16}, ink);
    Fill(hdc, RECT{x + 5, y + 19, x + 12, y + 21}, ink);
    return;
  }
  warm::RoundedBox(hdc, RECT{x + 5, y, x + 21, y + 10}, 2, paper, ink, 2);
  warm::RoundedBox(hdc, RECT{x, y + 8, x + 26, y + 20}, 4, ink, ink, 0);
  warm::RoundedBox(hdc, RECT{x + 5, y + 16, x + 21, y + 26}, 2, paper, ink, 2);
}

void DrawRow(HDC hdc, const Destination &d, const RECT &r, bool chosen) {
  warm::RoundedBox(hdc, r, 10, chosen ? warm::kChosen : warm::kRow,
                   chosen ? warm::kInk : warm::kRowEdge, chosen ? 2 : 1);
  bool looking = d.kind == Destination::kLooking;
  COLORREF ink = looking ? warm::kRowEdge : warm::kInk;
  DrawGlyph(hdc, r.left + 12, r.top + 7, d.kind == Destination::kPdfFile, ink, RGB(255, 255, 255));
  HGDIOBJ oldFont = SelectObject(hdc, chosen ? warm::ChosenFont() : warm::LabelFont());
  SetTextColor(hdc, looking ? warm::kCardEdge : warm::kInk);
  RECT tr{r.left + 50, r.top, r.right - 12, r.bottom};
  std::string label = warm::FitWithEllipsis(hdc, Utf8ToAnsi(d.label), tr.right - tr.left);
  DrawTextA(hdc, label.c_str(), -1, &tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(hdc, oldFont);
}

void Paint(Box *b, HDC hdc, int cx, int cy) {
  warm::PaintFrame(hdc, cx, cy, "Print", kTitleH);
  int oldMode = SetBkMode(hdc, TRANSPARENT);
  COLORREF oldColor = SetTextColor(hdc, warm::kInk);
  HGDIOBJ oldFont = SelectObject(hdc, warm::LabelFont());
  RECT prompt{kInside, warm::kRim + kTitleH, cx - kInside, warm::kRim + kTitleH + kPromptH};
  DrawTextA(hdc, "Where shall the picture go?", -1, &prompt,
            DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  for (int k = 0; k < VisibleRows(*b); ++k)
    DrawRow(hdc, b->dests[IndexAt(*b, k)], RowRect(*b, k), IndexAt(*b, k) == b->selected);
  RECT bar, thumb;
  GetScrollRects(*b, &bar, &thumb);
  if (bar.right > bar.left) {
    warm::RoundedBox(hdc, bar, kBarW / 2, warm::kRow, warm::kRowEdge, 1);
    RECT knob{thumb.left + 2, thumb.top + 2, thumb.right - 2, thumb.bottom - 2};
    warm::RoundedBox(hdc, knob, (kBarW - 4) / 2, warm::kThumb, warm::kInk, 2);
  }
  SelectObject(hdc, oldFont);
  SetTextColor(hdc, oldColor);
  SetBkMode(hdc, oldMode);
}

// The Print and Cancel buttons, owner-drawn as candy.
void DrawButton(const DRAWITEMSTRUCT &dis) {
  bool print = dis.CtlID == IDOK;
  warm::DrawCandyButton(dis.hDC, dis.rcItem, print ? "Print" : "Cancel",
                        print ? warm::kGreen : warm::kRed, (dis.itemState & ODS_SELECTED) != 0,
                        (dis.itemState & ODS_FOCUS) != 0);
}

// Shows the printers from row `top` on.
void ScrollTo(Box *b, int top) {
  top = std::clamp(top, 0, MaxTop(*b));
  if (top == b->top) return;
  b->top = top;
  InvalidateRect(b->hwnd, nullptr, FALSE);
  Publish(b, true);
}

void Select(Box *b, int i) {
  int n = Count(*b);
  i = std::clamp(i, 0, n - 1);
  if (i != b->selected) b->printWhenFound = false;
  b->selected = i;
  // "Save as PDF" is always in sight; another row is scrolled into it.
  if (!Scrolls(*b) || i != n - 1) {
    if (i < b->top) b->top = i;
    if (i >= b->top + ScrollRows(*b)) b->top = i - ScrollRows(*b) + 1;
  }
  b->top = std::clamp(b->top, 0, MaxTop(*b));
  InvalidateRect(b->hwnd, nullptr, FALSE);
  Publish(b, true);
}

// The wheel: positive turns (away from the child) show the rows above.
void Wheel(Box *b, int delta) {
  if (!Scrolls(*b)) {
    b->wheelRest = 0;
    return;
  }
  b->wheelRest += delta;
  const int perRow = WHEEL_DELTA / kWheelRows;
  const int rows = b->wheelRest / perRow;
  b->wheelRest -= rows * perRow;
  ScrollTo(b, b->top - rows);
}

// A press on the scrollbar: the thumb is taken, the track above or below it pages.
bool PressBar(Box *b, int x, int y) {
  RECT bar, thumb;
  GetScrollRects(*b, &bar, &thumb);
  if (!Inside(bar, x, y)) return false;
  if (Inside(thumb, x, y)) {
    b->dragging = true;
    b->dragOffset = y - thumb.top;
    SetCapture(b->hwnd);
  } else {
    ScrollTo(b, b->top + (y < thumb.top ? -ScrollRows(*b) : ScrollRows(*b)));
  }
  return true;
}

void DragThumb(Box *b, int y) {
  RECT bar, thumb;
  GetScrollRects(*b, &bar, &thumb);
  const int travel = (bar.bottom - bar.top) - (thumb.bottom - thumb.top);
  if (travel <= 0) return;
  const int at = std::clamp(y - b->dragOffset - static_cast<int>(bar.top), 0, travel);
  ScrollTo(b, (at * MaxTop(*b) + travel / 2) / travel);
}

void Accept(Box *b) {
  if (b->dests[b->selected].kind == Destination::kLooking) {
    b->printWhenFound = true;
    return;
  }
  b->accepted = true;
  b->done = true;
}

// Puts `printers` at row `at`; the choice stays on the row it was on.
void Insert(Box *b, int at, const std::vector<Destination> &printers) {
  int count = static_cast<int>(printers.size());
  b->dests.insert(b->dests.begin() + at, printers.begin(), printers.end());
  if (b->selected >= at) b->selected += count;
  b->top = 0;
  Layout(b);
  Select(b, b->selected);
}

std::vector<Destination>::iterator LookingRow(Box *b) {
  return std::find_if(b->dests.begin(), b->dests.end(),
                      [](const Destination &d) { return d.kind == Destination::kLooking; });
}

// No answer for a while: the "Looking for printers..." row goes, and with it a Print chosen
// on it; a choice made on it moves to "Save as PDF".
void GiveUpLooking(Box *b) {
  KillTimer(b->hwnd, kLookingTimer);
  auto looking = LookingRow(b);
  if (looking == b->dests.end()) return;
  int at = static_cast<int>(looking - b->dests.begin());
  b->dests.erase(looking);
  if (b->selected >= at) b->selected = std::max(at, b->selected - 1);
  b->printWhenFound = false;
  b->top = 0;
  Layout(b);
  Select(b, std::min(b->selected, static_cast<int>(b->dests.size()) - 1));
}

// The lookup's answer: the printers take the place of the "Looking for printers..." row, or
// go before "Save as PDF" when the row has gone. A choice on the row moves to the default
// printer, or to "Save as PDF" when there is none; a Print chosen on it prints there.
void Found(Box *b, const std::vector<Destination> &printers) {
  auto looking = LookingRow(b);
  if (looking == b->dests.end()) {
    Insert(b, static_cast<int>(b->dests.size()) - 1, printers);
    return;
  }
  KillTimer(b->hwnd, kLookingTimer);
  int at = static_cast<int>(looking - b->dests.begin());
  bool onLooking = b->selected == at;
  bool printNow = b->printWhenFound && !printers.empty();
  b->printWhenFound = false;
  b->dests.erase(looking);
  if (b->selected > at) --b->selected;
  Insert(b, at, printers);
  if (onLooking) Select(b, printers.empty() ? static_cast<int>(b->dests.size()) - 1 : at);
  if (printNow) Accept(b);
}

LRESULT CALLBACK BoxProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (LRESULT r; user::BoxWindowMessage(hwnd, msg, lp, Paint, &r)) return r;
  Window *w = FromHandle(hwnd);
  Box *b = w ? reinterpret_cast<Box *>(w->userData) : nullptr;
  switch (msg) {
    case WM_LBUTTONDOWN:
      if (b) {
        int x = static_cast<short>(LOWORD(lp)), y = static_cast<short>(HIWORD(lp));
        if (PressBar(b, x, y)) return 0;
        for (int k = 0; k < VisibleRows(*b); ++k)
          if (Inside(RowRect(*b, k), x, y)) Select(b, IndexAt(*b, k));
      }
      return 0;
    case WM_MOUSEMOVE:
      if (b && b->dragging) DragThumb(b, static_cast<short>(HIWORD(lp)));
      return 0;
    case WM_LBUTTONUP:
      if (b && b->dragging) ReleaseCapture();
      return 0;
    case WM_CAPTURECHANGED:
      if (b) b->dragging = false;
      return 0;
    case WM_MOUSEWHEEL:
      if (b) Wheel(b, GET_WHEEL_DELTA_WPARAM(wp));
      return 0;
    case WM_COMMAND:
      if (b && HIWORD(wp) == BN_CLICKED) {
        if (LOWORD(wp) == IDOK)
          Accept(b);
        else
          b->done = true;
      }
      return 0;
    case WM_DRAWITEM:
      if (lp) DrawButton(*reinterpret_cast<const DRAWITEMSTRUCT *>(lp));
      return TRUE;
    case WM_TIMER:
      if (b && wp == kLookingTimer) GiveUpLooking(b);
      return 0;
    case WM_CLOSE:
      if (b) b->done = true;
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wp) != WA_INACTIVE && b && b->print) {
        HWND f = GetFocus();
        if (f != b->print && f != b->cancel) SetFocus(b->print);
        return 0;
      }
      return DefWindowProcA(hwnd, msg, wp, lp);
    default:
      return DefWindowProcA(hwnd, msg, wp, lp);
  }
}

// Keys the dialog handles itself; true when the message was used.
bool BoxKey(Box *b, const MSG &m) {
  if (m.message != WM_KEYDOWN) return false;
  Window *target = FromHandle(m.hwnd);
  Window *box = FromHandle(b->hwnd);
  if (!target || !box || !user::IsAncestor(box, target)) return false;
  switch (m.wParam) {
    case VK_RETURN:
      if (GetFocus() == b->cancel)
        b->done = true;
      else
        Accept(b);
      return true;
    case VK_ESCAPE:
      b->done = true;
      return true;
    case VK_UP:
      Select(b, b->selected - 1);
      return true;
    case VK_DOWN:
      Select(b, b->selected + 1);
      return true;
    case VK_HOME:
      Select(b, 0);
      return true;
    case VK_END:
      Select(b, static_cast<int>(b->dests.size()) - 1);
      return true;
    case VK_TAB:
    case VK_LEFT:
    case VK_RIGHT:
      SetFocus(GetFocus() == b->print ? b->cancel : b->print);
      return true;
    default:
      return false;
  }
}

// Runs the box; the chosen destination, or none when it was cancelled.
std::optional<Destination> RunBox(HWND owner) {
  user::EnsureSystemClasses();
  if (!user::HasClass(kClass))
    user::RegisterSystemClass(kClass, BoxProc, LoadCursorA(nullptr, IDC_ARROW), 0);
  auto shared = std::make_shared<Box>();
  Box &box = *shared;
  box.dests = FirstDestinations();
  int cy = BoxHeight(box);
  int x = (800 - kWidth) / 2, y = std::max(0, (600 - cy) / 2);

  Window *top = user::TopLevelOf(FromHandle(owner));
  HWND disabled = nullptr;
  if (top && top->enabled) {
    disabled = top->hwnd;
    EnableWindow(disabled, FALSE);
  }
  box.hwnd = CreateWindowExA(WS_EX_TOPMOST, kClass, "Print", WS_POPUP, x, y, kWidth, cy,
                             top ? top->hwnd : nullptr, nullptr, nullptr, &box);
  std::optional<Destination> result;
  if (box.hwnd) {
    for (auto [id, text, out] :
         {std::tuple{IDOK, "Print", &box.print}, std::tuple{IDCANCEL, "Cancel", &box.cancel}})
      *out = CreateWindowExA(0, "button", text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW,
                             0, 0, kButtonW, kButtonH, box.hwnd,
                             reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
    Layout(&box);
    {
      std::lock_guard<std::mutex> lk(g_mutex);
      ++g_state.shown;
    }
    Publish(&box, true);
    ShowWindow(box.hwnd, SW_SHOW);
    SetFocus(box.print);
    if (Looking(box)) {
      SetTimer(box.hwnd, kLookingTimer, kLookingMs, nullptr);
      LookUpPrinters([weak = std::weak_ptr<Box>(shared)](const std::vector<Destination> &printers) {
        // A box closed before the answer came takes no more.
        if (std::shared_ptr<Box> b = weak.lock(); b && !b->done) Found(b.get(), printers);
      });
    }
    int quitCode = 0;
    const user::ModalEnd end = user::RunModalLoop(
        box.hwnd, [&box] { return box.done; }, [&box](const MSG &m) { return BoxKey(&box, m); },
        &quitCode);
    if (box.done && box.accepted) result = box.dests[box.selected];
    Publish(nullptr, false);
    if (disabled) EnableWindow(disabled, TRUE);
    disabled = nullptr;
    if (FromHandle(box.hwnd)) DestroyWindow(box.hwnd);
    if (end == user::ModalEnd::kQuit) PostQuitMessage(quitCode);
  }
  if (disabled) EnableWindow(disabled, TRUE);
  return result;
}

}  // namespace

PrintDialogState PrintDialogNow() {
  std::lock_guard<std::mutex> lk(g_mutex);
  return g_state;
}

bool WaitForPrinters(int limitMs) {
  std::unique_lock<std::mutex> lk(g_mutex);
  return g_changed.wait_for(lk, std::chrono::milliseconds(limitMs),
                            [] { return g_state.open && !g_state.looking; });
}

void ResetPrintDialog() {
  std::lock_guard<std::mutex> lk(g_mutex);
  g_state = PrintDialogState{};
}

}  // namespace tbw::commdlg

using namespace tbw::commdlg;

BOOL WINAPI PrintDlgA(LPPRINTDLGA pPD) {
  if (!pPD || pPD->lStructSize != sizeof(PRINTDLGA)) {
    return FALSE;
  }
  std::optional<Destination> chosen = RunBox(pPD->hwndOwner);
  if (!chosen) {
    pPD->hDC = nullptr;
    return FALSE;
  }
  pPD->nCopies = 1;
  pPD->hDC = nullptr;
  if (pPD->Flags & PD_RETURNDC) {
    pPD->hDC = CreateDestinationDc(*chosen, pPD->hwndOwner);
    if (!pPD->hDC) return FALSE;
  }
  return TRUE;
}
