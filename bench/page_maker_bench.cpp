// tintabel3-page's work on a large drawing: a 4000 x 3000 PNG, as a phone or scanner gives,
// read, fitted, made colourable and written as a page file (under a second wanted).
#include <benchmark/benchmark.h>
#include <stb_image_write.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/page_maker/line_art_file.h"
#include "tools/page_maker/make_page.h"
#include "tools/page_maker/read_drawing.h"

namespace {

// Rings and a grid six pixels wide on white, written once per run.
const std::string &LargeDrawing() {
  static const std::string file = [] {
    const int w = 4000, h = 3000;
    std::vector<uint8_t> px(size_t(w) * h, 255);
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) {
        const double d = std::hypot(x - 2000.0, y - 1500.0);
        if (std::fmod(d, 180) < 6 || x % 500 < 6 || y % 500 < 6) px[size_t(y) * w + x] = 0;
      }
    const std::string name = (std::filesystem::temp_directory_path() /
                              ("tb-bench-drawing-" + std::to_string(getpid()) + ".png"))
                                 .string();
    stbi_write_png(name.c_str(), w, h, 1, px.data(), w);
    return name;
  }();
  return file;
}

void PageMaker_ReadPng4000x3000(benchmark::State &state) {
  const std::string &file = LargeDrawing();
  std::string why;
  for (auto _ : state) benchmark::DoNotOptimize(pagemaker::ReadDrawing(file, why));
}
BENCHMARK(PageMaker_ReadPng4000x3000)->Unit(benchmark::kMillisecond);

void PageMaker_Png4000x3000ToPageFile(benchmark::State &state) {
  const std::string &file = LargeDrawing();
  const std::string page = file + ".TB3";
  size_t regions = 0;
  for (auto _ : state) {
    int threshold = 0;
    std::string why;
    const auto made = pagemaker::PageFromDrawing(file, threshold, why);
    const std::vector<uint8_t> bytes = pagemaker::LineArtPageFile(made->lines);
    std::ofstream(page, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    regions = made->regions.size();
  }
  state.counters["regions"] = double(regions);
  std::filesystem::remove(page);
}
BENCHMARK(PageMaker_Png4000x3000ToPageFile)->Unit(benchmark::kMillisecond);

// The drawing is removed when the benchmarks end.
struct RemoveDrawing {
  ~RemoveDrawing() {
    std::error_code ec;
    std::filesystem::remove(LargeDrawing(), ec);
  }
} removeDrawing;

}  // namespace
