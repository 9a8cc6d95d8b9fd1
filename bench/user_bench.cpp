// The window layer's per-message costs on a window tree like the main screen's (a full-screen
// window with 42 owner-drawn buttons): the empty PeekMessage the fill makes once per point,
// a posted message through the queue, and a button redrawn by BM_SETSTATE.
#include <benchmark/benchmark.h>

#include <vector>

#include "../tests/common/test_window.h"
#include "harness/harness.h"
#include "winapi.h"

namespace {

LRESULT CALLBACK BenchProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_DRAWITEM) {
    auto *d = reinterpret_cast<const DRAWITEMSTRUCT *>(lp);
    PatBlt(d->hDC, 0, 0, d->rcItem.right, d->rcItem.bottom,
           (d->itemState & ODS_SELECTED) ? BLACKNESS : WHITENESS);
    return TRUE;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

struct Screen {
  HWND main = nullptr;
  std::vector<HWND> buttons;
  Screen() {
    tbh::Reset();
    RegisterTestClass("BenchMain", BenchProc);
    main = MakeTestPopup("BenchMain");
    for (int i = 0; i < 42; ++i)
      buttons.push_back(CreateWindowExA(
          0, "button", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, (i % 14) * 56, (i / 14) * 56, 50,
          50, main, reinterpret_cast<HMENU>(static_cast<intptr_t>(2000 + i)), nullptr, nullptr));
    ShowWindow(main, SW_SHOWNORMAL);
    tbh::Pump();
  }
};

void BM_EmptyPeek(benchmark::State &state) {
  Screen s;
  MSG m;
  for (auto _ : state) benchmark::DoNotOptimize(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
}
BENCHMARK(BM_EmptyPeek);

void BM_PostPeekDispatch(benchmark::State &state) {
  Screen s;
  MSG m;
  for (auto _ : state) {
    PostMessageA(s.main, WM_USER, 0, 0);
    PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);
    DispatchMessageA(&m);
  }
}
BENCHMARK(BM_PostPeekDispatch);

// One colour-family change redraws 29 buttons.
void BM_RedrawButtonRow(benchmark::State &state) {
  Screen s;
  bool down = false;
  for (auto _ : state) {
    down = !down;
    for (int i = 0; i < 29; ++i) SendMessageA(s.buttons[i], BM_SETSTATE, down, 0);
  }
}
BENCHMARK(BM_RedrawButtonRow);

}  // namespace
