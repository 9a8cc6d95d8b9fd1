#include "recorder.h"

#include <map>

#include "common/test_window.h"

namespace {

std::vector<Seen> g_log;
Handler g_handler;
std::map<HWND, uint32_t> g_paint;

LRESULT CALLBACK RecProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  g_log.push_back(Seen{hwnd, msg, wp, lp});
  if (g_handler) {
    LRESULT r = 0;
    if (g_handler(hwnd, msg, wp, lp, &r)) return r;
  }
  if (msg == WM_PAINT) {
    auto it = g_paint.find(hwnd);
    if (it != g_paint.end()) {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hwnd, &ps);
      uint32_t c = it->second;
      HBRUSH br = CreateSolidBrush(RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF));
      RECT r;
      GetClientRect(hwnd, &r);
      FillRect(hdc, &r, br);
      DeleteObject(br);
      EndPaint(hwnd, &ps);
      return 0;
    }
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

}  // namespace

std::vector<Seen> &Log() { return g_log; }

std::vector<UINT> Filtered(std::initializer_list<UINT> wanted, HWND hwnd) {
  std::vector<UINT> out;
  for (const Seen &s : g_log) {
    if (hwnd && s.hwnd != hwnd) continue;
    for (UINT w : wanted)
      if (s.msg == w) out.push_back(s.msg);
  }
  return out;
}

void OnMessage(Handler h) { g_handler = std::move(h); }

void Fresh() {
  tbh::Reset();
  g_log.clear();
  g_handler = nullptr;
  g_paint.clear();
  RegisterTestClass("Rec", RecProc);
}

HWND MakeTop(int x, int y, int cx, int cy, bool show, DWORD style) {
  HWND h =
      CreateWindowExA(0, "Rec", "top", style, x, y, cx, cy, nullptr, nullptr, nullptr, nullptr);
  if (h && show) ShowWindow(h, SW_SHOWNORMAL);
  return h;
}

HWND MakeChild(HWND parent, int id, int x, int y, int cx, int cy, DWORD style) {
  return CreateWindowExA(0, "Rec", "", WS_CHILD | WS_VISIBLE | style, x, y, cx, cy, parent,
                         reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
}

HWND MakeButton(HWND parent, int id, int x, int y, int cx, int cy) {
  return CreateWindowExA(0, "button", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, x, y, cx, cy,
                         parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr,
                         nullptr);
}

void PaintWith(HWND hwnd, uint32_t rgb) { g_paint[hwnd] = rgb; }
