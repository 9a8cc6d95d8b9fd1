// The layer's drawing: the page's DIB transfer each animation frame, the full-screen blit of
// a composed screen, the intro's tiling, and text.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "winapi.h"

namespace {

// A memory DC with a w x h colour bitmap, as the off-screen composition uses.
struct Canvas {
  HDC dc;
  HBITMAP bm;
  HGDIOBJ old;
  Canvas(int w, int h)
      : dc(CreateCompatibleDC(nullptr)),
        bm(CreateBitmap(w, h, 1, 32, nullptr)),
        old(SelectObject(dc, bm)) {}
  ~Canvas() {
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bm);
  }
};

// The page: 660 x 460, 8 bits, a full colour table, bottom-up.
struct PageDib {
  std::vector<uint8_t> info = std::vector<uint8_t>(sizeof(BITMAPINFOHEADER) + 256 * 4);
  std::vector<uint8_t> bits = std::vector<uint8_t>(660 * 460);
  PageDib() {
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = 660;
    h.biHeight = 460;
    h.biPlanes = 1;
    h.biBitCount = 8;
    std::memcpy(info.data(), &h, sizeof h);
    for (int i = 0; i < 256; ++i) {
      uint8_t *q = info.data() + sizeof h + 4 * i;
      q[0] = static_cast<uint8_t>(i), q[1] = static_cast<uint8_t>(255 - i), q[2] = 128;
    }
    for (size_t i = 0; i < bits.size(); ++i) bits[i] = static_cast<uint8_t>(i * 7);
  }
  const BITMAPINFO *bmi() const { return reinterpret_cast<const BITMAPINFO *>(info.data()); }
};

void BM_PageStretchDIBits(benchmark::State &state) {
  Canvas screen(800, 600);
  PageDib page;
  for (auto _ : state) {
    StretchDIBits(screen.dc, 70, 70, 660, 460, 0, 0, 660, 460, page.bits.data(), page.bmi(),
                  DIB_RGB_COLORS, SRCCOPY);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PageStretchDIBits)->Unit(benchmark::kMicrosecond);

void BM_FullScreenBitBlt(benchmark::State &state) {
  Canvas screen(800, 600), off(800, 600);
  for (auto _ : state) {
    BitBlt(screen.dc, 0, 0, 800, 600, off.dc, 0, 0, SRCCOPY);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FullScreenBitBlt)->Unit(benchmark::kMicrosecond);

void BM_IntroTiles(benchmark::State &state) {
  // The intro's background: 8 x 8 dot tiles over the off-screen 800 x 600, one BitBlt each.
  Canvas screen(800, 600), tile(8, 8);
  for (auto _ : state) {
    for (int y = 0; y < 600; y += 8) {
      for (int x = 0; x < 800; x += 8) BitBlt(screen.dc, x, y, 8, 8, tile.dc, 0, 0, SRCCOPY);
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_IntroTiles)->Unit(benchmark::kMicrosecond);

void BM_LoadIntroBitmaps(benchmark::State &state) {
  // The intro loads its three pictures as it paints, after the start-up's pause.
  HINSTANCE inst = GetModuleHandleA(nullptr);
  for (auto _ : state) {
    for (const char *name : {"IntroBackGrd", "IntroScr", "CopyRight"}) {
      HBITMAP bm = LoadBitmapA(inst, name);
      benchmark::DoNotOptimize(bm);
      DeleteObject(bm);
    }
  }
}
BENCHMARK(BM_LoadIntroBitmaps)->Unit(benchmark::kMicrosecond);

void BM_TiledStretchBlt(benchmark::State &state) {
  // One tile of a magnified print: 20 x 20 pixels to 160 x 160.
  Canvas half(500, 400), scratch(400, 400);
  for (auto _ : state) {
    StretchBlt(scratch.dc, 0, 0, 160, 160, half.dc, 40, 40, 20, 20, SRCCOPY);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TiledStretchBlt)->Unit(benchmark::kMicrosecond);

void BM_DrawTextWrapped(benchmark::State &state) {
  Canvas c(400, 200);
  HFONT font =
      CreateFontA(-16, 0, 0, 0, 0, FALSE, FALSE, FALSE, ANSI_CHARSET, 0, 0, 0, 0, "arial bold");
  HGDIOBJ old = SelectObject(c.dc, font);
  SetBkMode(c.dc, TRANSPARENT);
  const char *text = "The page could not be saved. Please check the disk and try again.";
  for (auto _ : state) {
    RECT r{10, 10, 390, 190};
    DrawTextA(c.dc, text, -1, &r, DT_CENTER | DT_WORDBREAK);
  }
  SelectObject(c.dc, old);
  DeleteObject(font);
}
BENCHMARK(BM_DrawTextWrapped)->Unit(benchmark::kMicrosecond);

}  // namespace
