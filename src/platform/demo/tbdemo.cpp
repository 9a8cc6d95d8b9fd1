// A small program on the window layer alone, for people to try it: a window that paints,
// owner-drawn buttons that show pressed while held and act on release, and a message box
// that reports the button chosen.
#include <cstdio>

#include "winapi.h"

namespace {

enum { ID_RED = 101, ID_GREEN, ID_BLUE, ID_ASK, ID_QUITDEMO };

HWND hwndDemo;
COLORREF crBackground = RGB(250, 240, 220);
char szLast[128] = "Press a colour, or ask a question.";

struct DemoButton {
  int id;
  const char *label;
  COLORREF color;
  int x, y;
};
const DemoButton kButtons[] = {
    {ID_RED, "Red", RGB(220, 70, 60), 60, 480},
    {ID_GREEN, "Green", RGB(60, 170, 80), 200, 480},
    {ID_BLUE, "Blue", RGB(60, 110, 210), 340, 480},
    {ID_ASK, "Ask", RGB(240, 170, 40), 480, 480},
    {ID_QUITDEMO, "Quit", RGB(120, 120, 120), 620, 480},
};
constexpr int kButtonW = 120, kButtonH = 70;

void DrawButton(const DRAWITEMSTRUCT *dis) {
  const DemoButton *b = nullptr;
  for (const DemoButton &d : kButtons)
    if (d.id == static_cast<int>(dis->CtlID)) b = &d;
  if (!b) return;
  bool pressed = (dis->itemState & ODS_SELECTED) != 0;
  RECT r = dis->rcItem;
  HBRUSH back = CreateSolidBrush(crBackground);
  FillRect(dis->hDC, &r, back);
  DeleteObject(back);
  // Raised when up: a dark shadow below; pressed: moved down onto it.
  int dy = pressed ? 6 : 0;
  HBRUSH shadow = CreateSolidBrush(RGB(90, 80, 70));
  RECT s{r.left + 4, r.top + 10, r.right, r.bottom};
  FillRect(dis->hDC, &s, shadow);
  DeleteObject(shadow);
  COLORREF c = b->color;
  if (pressed) c = RGB(GetRValue(c) * 3 / 4, GetGValue(c) * 3 / 4, GetBValue(c) * 3 / 4);
  HBRUSH face = CreateSolidBrush(c);
  RECT f{r.left, r.top + dy, r.right - 4, r.bottom - 10 + dy};
  FillRect(dis->hDC, &f, face);
  DeleteObject(face);
  if (dis->itemState & ODS_FOCUS) {
    HBRUSH ring = CreateSolidBrush(RGB(255, 255, 255));
    RECT lines[4] = {{f.left + 4, f.top + 4, f.right - 4, f.top + 6},
                     {f.left + 4, f.bottom - 6, f.right - 4, f.bottom - 4},
                     {f.left + 4, f.top + 4, f.left + 6, f.bottom - 4},
                     {f.right - 6, f.top + 4, f.right - 4, f.bottom - 4}};
    for (const RECT &l : lines) FillRect(dis->hDC, &l, ring);
    DeleteObject(ring);
  }
  SetBkMode(dis->hDC, TRANSPARENT);
  SetTextColor(dis->hDC, RGB(255, 255, 255));
  HFONT font = CreateFontA(-22, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, "arial bold");
  HGDIOBJ old = SelectObject(dis->hDC, font);
  DrawTextA(dis->hDC, b->label, -1, &f, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  SelectObject(dis->hDC, old);
  DeleteObject(font);
}

void Paint(HDC hdc) {
  RECT all{0, 0, 800, 600};
  HBRUSH back = CreateSolidBrush(crBackground);
  FillRect(hdc, &all, back);
  DeleteObject(back);
  // A band of colour stripes, so that scaling and letterboxing are easy to judge.
  for (int i = 0; i < 16; ++i) {
    HBRUSH br = CreateSolidBrush(RGB(255 - i * 12, 80 + i * 10, 60 + i * 12));
    RECT s{i * 50, 0, i * 50 + 50, 40};
    FillRect(hdc, &s, br);
    DeleteObject(br);
  }
  SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, RGB(60, 50, 40));
  HFONT big = CreateFontA(-40, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, "arial bold");
  HGDIOBJ old = SelectObject(hdc, big);
  RECT title{0, 80, 800, 160};
  DrawTextA(hdc, "Window layer demo", -1, &title, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  HFONT text = CreateFontA(-24, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, "arial");
  SelectObject(hdc, text);
  RECT line{40, 220, 760, 420};
  DrawTextA(hdc, szLast, -1, &line, DT_CENTER | DT_WORDBREAK);
  SelectObject(hdc, old);
  DeleteObject(big);
  DeleteObject(text);
}

void Command(int id) {
  switch (id) {
    case ID_RED:
      crBackground = RGB(250, 215, 210);
      std::snprintf(szLast, sizeof szLast, "Red was clicked.");
      break;
    case ID_GREEN:
      crBackground = RGB(215, 245, 215);
      std::snprintf(szLast, sizeof szLast, "Green was clicked.");
      break;
    case ID_BLUE:
      crBackground = RGB(215, 225, 250);
      std::snprintf(szLast, sizeof szLast, "Blue was clicked.");
      break;
    case ID_ASK: {
      int r = MessageBoxA(hwndDemo, "Do you like the colours? Retry asks again.", "A question",
                          MB_RETRYCANCEL | MB_ICONQUESTION);
      std::snprintf(szLast, sizeof szLast, "The message box returned %s (%d).",
                    r == IDRETRY    ? "IDRETRY"
                    : r == IDCANCEL ? "IDCANCEL"
                                    : "?",
                    r);
      break;
    }
    case ID_QUITDEMO:
      if (MessageBoxA(hwndDemo, "Leave the demo?", "Quit", MB_OKCANCEL | MB_ICONEXCLAMATION) ==
          IDOK)
        DestroyWindow(hwndDemo);
      return;
    default:
      return;
  }
  InvalidateRect(hwndDemo, nullptr, FALSE);
}

LRESULT CALLBACK DemoProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hwnd, &ps);
      Paint(hdc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_DRAWITEM:
      DrawButton(reinterpret_cast<const DRAWITEMSTRUCT *>(lp));
      return TRUE;
    case WM_COMMAND:
      Command(LOWORD(wp));
      return 0;
    case WM_KEYDOWN:
      if (wp == VK_ESCAPE) Command(ID_QUITDEMO);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(hwnd, msg, wp, lp);
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR lpCmdLine, int nShowCmd) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DemoProc;
  wc.hInstance = hInstance;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = "TbwDemo";
  RegisterClassA(&wc);
  hwndDemo = CreateWindowExA(0, "TbwDemo", "Window layer demo", WS_POPUP, 0, 0, 800, 600, nullptr,
                             nullptr, hInstance, nullptr);
  if (!hwndDemo) return 1;
  for (const DemoButton &b : kButtons)
    CreateWindowExA(0, "button", b.label, WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, b.x, b.y, kButtonW,
                    kButtonH, hwndDemo, reinterpret_cast<HMENU>(static_cast<intptr_t>(b.id)),
                    hInstance, nullptr);
  LPDIRECTDRAW dd = nullptr;
  bool full = lpCmdLine && lpCmdLine[0] == 'f';  // "tbdemo full": the display-mode path
  if (full && DirectDrawCreate(nullptr, &dd, nullptr) == DD_OK) {
    dd->SetCooperativeLevel(hwndDemo, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN);
    dd->SetDisplayMode(800, 600, 32);
  }
  ShowWindow(hwndDemo, nShowCmd);
  MSG m;
  while (GetMessageA(&m, nullptr, 0, 0)) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  if (dd) dd->Release();
  return static_cast<int>(m.wParam);
}
