// The flood fill and the clear wipe: their work alone, and whole animations through the layer.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "../tests/common/test_window.h"
#include "app/base/globals.h"
#include "harness/harness.h"
#include "page/animation.h"
#include "page/colours.h"
#include "page/fill.h"
#include "page/page_file.h"
#include "page/point_queue.h"
#include "page/wipe.h"

namespace {

// A 660 x 460 page in memory, blank or loaded from one of the generated page files.
struct BenchPage {
  std::vector<BYTE> dib = std::vector<BYTE>(660 * 460, BLANK_INDEX);
  std::vector<BYTE> mask = std::vector<BYTE>(660 * 460);
  BenchPage() {
    BuildColourTemplate();
    memset(&bmfhPage, 0, sizeof bmfhPage);
    memset(&bmiPage, 0, sizeof bmiPage);
    bmiPage.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmiPage.bmiHeader.biWidth = 660;
    bmiPage.bmiHeader.biHeight = 460;
    bmiPage.bmiHeader.biPlanes = 1;
    bmiPage.bmiHeader.biBitCount = 8;
    bmiPage.bmiHeader.biSizeImage = 660 * 460;
    CopyColourTemplate(bmiPage.bmiColors);
    lpDib = dib.data();
    lpDibClear = mask.data();
  }
  bool Load(const char *name) {
    std::string path = std::string(TB_GEN_DIR) + "/pages/" + name;
    return LoadPage(path.c_str()) == 1 && PageWidth() * PageHeight() <= 660 * 460;
  }
  ~BenchPage() { lpDib = lpDibClear = nullptr; }
};

// The seed of the page's largest region, found with the fill itself.
void LargestRegion(int *sx, int *sy) {
  const int w = PageWidth(), h = PageHeight();
  std::vector<BYTE> keep(lpDib, lpDib + w * h);
  int best = -1;
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      if (*PagePixel(x, y) != BLANK_INDEX) continue;
      PointQueue q(x, y);
      *PagePixel(x, y) = 1;
      int n = 1;
      while (!q.IsEmpty()) {
        SpreadFromHead(q, 1);
        n++;
      }
      if (n > best) best = n, *sx = x, *sy = y;
    }
  memcpy(lpDib, keep.data(), keep.size());
}

// The fill's own work: the breadth-first spread over the region, nothing drawn or handled.
void FillWork(benchmark::State &state, int x, int y) {
  int colour = 1, points = 0;
  for (auto _ : state) {
    colour = colour % 224 + 1;  // each pass repaints the whole region
    PointQueue q(x, y);
    *PagePixel(x, y) = static_cast<BYTE>(colour);
    while (!q.IsEmpty()) {
      SpreadFromHead(q, colour);
      points++;
    }
  }
  state.SetItemsProcessed(points);
}

void BM_FillWork_BlankPage(benchmark::State &state) {
  BenchPage page;
  FillWork(state, 330, 230);
}
BENCHMARK(BM_FillWork_BlankPage)->Unit(benchmark::kMillisecond);

void BM_FillWork_RealPage(benchmark::State &state) {
  BenchPage page;
  if (!page.Load("BAT.TB3")) return state.SkipWithError("no page BAT.TB3 in the build");
  int x = 0, y = 0;
  LargestRegion(&x, &y);
  FillWork(state, x, y);
}
BENCHMARK(BM_FillWork_RealPage)->Unit(benchmark::kMillisecond);

// The whole program side of an animation on the headless layer: the main window, frames
// drawn on it and presented, one message looked at per point (fill) or per frame (wipe).
struct LayerSetup {
  LayerSetup() {
    tbh::Reset();
    hInst = GetModuleHandleA(nullptr);
    RegisterTestClass("BenchMain", DefWindowProcA, hInst);
    hwndMain = MakeTestPopup("BenchMain", "", 800, 600, WS_POPUP | WS_VISIBLE, hInst);
    tbh::Pump();
  }
  ~LayerSetup() {
    DestroyWindow(hwndMain);
    hwndMain = nullptr;
    tbh::Pump();
  }
};

void ReportFrames(benchmark::State &state, long frames) {
  state.counters["frames"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
  state.counters["time_per_frame"] = benchmark::Counter(
      static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Whole fills of one region, in a new colour each time.
void AnimatedFill(benchmark::State &state, int x, int y) {
  long frames = 0;
  int colour = 1;
  for (auto _ : state) {
    colour = colour % 224 + 1;
    FloodFill(x, y, colour);
    frames += nFramesDrawn;
  }
  ReportFrames(state, frames);
}

void BM_AnimatedFill_BlankPage(benchmark::State &state) {
  LayerSetup layer;
  BenchPage page;
  AnimatedFill(state, 330, 230);
}
BENCHMARK(BM_AnimatedFill_BlankPage)->Unit(benchmark::kMillisecond);

void BM_AnimatedFill_RealPage(benchmark::State &state) {
  LayerSetup layer;
  BenchPage page;
  if (!page.Load("BAT.TB3")) return state.SkipWithError("no page BAT.TB3 in the build");
  int x = 0, y = 0;
  LargestRegion(&x, &y);
  AnimatedFill(state, x, y);
}
BENCHMARK(BM_AnimatedFill_RealPage)->Unit(benchmark::kMillisecond);

void BM_ClearWipe(benchmark::State &state) {
  LayerSetup layer;
  BenchPage page;
  long frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    memset(lpDib, 1, 660 * 460);  // a page painted all over
    state.ResumeTiming();
    ClearWipe();
    frames += nFramesDrawn;
  }
  ReportFrames(state, frames);
}
BENCHMARK(BM_ClearWipe)->Unit(benchmark::kMillisecond);

// One frame alone: the page drawn on the main window and handed to the display.
void BM_AnimationFrame(benchmark::State &state) {
  LayerSetup layer;
  BenchPage page;
  for (auto _ : state) {
    DrawAnimationFrame();
    GetTickCount();  // the clock moves on, as between two frames of an animation
  }
}
BENCHMARK(BM_AnimationFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
