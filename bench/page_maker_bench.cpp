// tintabel3-page's work on large drawings, as a phone or scanner gives them (4000 x 3000) and
// as a 75-megapixel camera or a scan at 1200 dpi does (10000 x 7500): read, the paper evened
// out and the grey level chosen, fitted, made colourable and written as a page file. Beside
// it the plain one-liner of an image library, ImageMagick's `convert in.png -resize 660x460
// -threshold 50% out.png`, which the whole page maker should be no slower than.
#include <benchmark/benchmark.h>
#include <stb_image_write.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "tools/page_maker/fit_page.h"
#include "tools/page_maker/line_art_file.h"
#include "tools/page_maker/line_split.h"
#include "tools/page_maker/make_page.h"
#include "tools/page_maker/read_drawing.h"

namespace {

// Rings and a grid on grey paper with grain, the light falling off across it, written once
// per run and size: the paper's grain makes the PNG as heavy as a real scan's.
const std::string &LargeDrawing(int w, int h) {
  static std::map<int, std::string> files;
  std::string &file = files[w];
  if (!file.empty()) return file;
  const int line = std::max(3, w / 650);
  std::vector<uint8_t> px(size_t(w) * h);
  std::mt19937 random(1);
  std::uniform_int_distribution<int> grain(-6, 6);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      const double d = std::hypot(x - w / 2.0, y - h / 2.0);
      const bool ink = std::fmod(d, w / 22.0) < line || x % (w / 8) < line || y % (h / 6) < line;
      const double light = 1 - 0.3 * (x + y) / double(w + h);
      px[size_t(y) * w + x] = uint8_t((ink ? 40 : 225) * light + grain(random));
    }
  file = (std::filesystem::temp_directory_path() /
          ("tb-bench-drawing-" + std::to_string(getpid()) + "-" + std::to_string(w) + ".png"))
             .string();
  stbi_write_png(file.c_str(), w, h, 1, px.data(), w);
  return file;
}

void ReadPng(benchmark::State &state) {
  const std::string &file = LargeDrawing(int(state.range(0)), int(state.range(1)));
  std::string why;
  for (auto _ : state) benchmark::DoNotOptimize(pagemaker::ReadDrawing(file, why));
}
BENCHMARK(ReadPng)
    ->Name("PageMaker_ReadPng")
    ->Args({4000, 3000})
    ->Args({10000, 7500})
    ->Unit(benchmark::kMillisecond);

// The grey-level step alone: the paper estimated, the picture evened out, the level chosen.
void GreyLevel(benchmark::State &state) {
  std::string why;
  const auto image =
      pagemaker::ReadDrawing(LargeDrawing(int(state.range(0)), int(state.range(1))), why);
  int level = 0;
  for (auto _ : state) level = pagemaker::SplitLineFromPaper(*image, 0).level;
  state.counters["level"] = level;
}
BENCHMARK(GreyLevel)
    ->Name("PageMaker_GreyLevel")
    ->Args({4000, 3000})
    ->Args({10000, 7500})
    ->Unit(benchmark::kMillisecond);

void Fit(benchmark::State &state) {
  std::string why;
  const auto image =
      pagemaker::ReadDrawing(LargeDrawing(int(state.range(0)), int(state.range(1))), why);
  const pagemaker::LineSplit split = pagemaker::SplitLineFromPaper(*image, 0);
  for (auto _ : state) benchmark::DoNotOptimize(pagemaker::FitToPage(*image, split));
}
BENCHMARK(Fit)
    ->Name("PageMaker_Fit")
    ->Args({4000, 3000})
    ->Args({10000, 7500})
    ->Unit(benchmark::kMillisecond);

// The whole page maker, from the file to the page file.
void ToPageFile(benchmark::State &state) {
  const std::string &file = LargeDrawing(int(state.range(0)), int(state.range(1)));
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
BENCHMARK(ToPageFile)
    ->Name("PageMaker_PngToPageFile")
    ->Args({4000, 3000})
    ->Args({10000, 7500})
    ->Unit(benchmark::kMillisecond);

// tintabel3-page itself, beside this program, as a parent runs it: its report only.
void PageMakerProgram(benchmark::State &state) {
  const std::string &file = LargeDrawing(int(state.range(0)), int(state.range(1)));
  const std::string program =
      std::filesystem::read_symlink("/proc/self/exe").parent_path() / "tintabel3-page";
  const std::string command = "'" + program + "' '" + file + "' >/dev/null";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError("tintabel3-page failed");
}
BENCHMARK(PageMakerProgram)
    ->Name("PageMaker_Program")
    ->Args({4000, 3000})
    ->Args({10000, 7500})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The image library's one-liner on the same file, as a process of its own too.
void ImageMagickOneLiner(benchmark::State &state) {
  const std::string &file = LargeDrawing(int(state.range(0)), int(state.range(1)));
  const std::string out = file + ".out.png";
  if (std::system("command -v convert >/dev/null 2>&1") != 0) {
    state.SkipWithError("ImageMagick's convert is not installed");
    return;
  }
  // Debian's policy holds ImageMagick to 256 MiB and 128 megapixels, too little for the larger
  // drawing: a policy of this run's own raises the limits.
  const std::filesystem::path policy = file + ".policy";
  std::filesystem::create_directories(policy);
  std::ofstream(policy / "policy.xml")
      << "<policymap>\n"
         "  <policy domain=\"resource\" name=\"memory\" value=\"4GiB\"/>\n"
         "  <policy domain=\"resource\" name=\"map\" value=\"8GiB\"/>\n"
         "  <policy domain=\"resource\" name=\"area\" value=\"1GP\"/>\n"
         "  <policy domain=\"resource\" name=\"disk\" value=\"16GiB\"/>\n"
         "  <policy domain=\"resource\" name=\"width\" value=\"64KP\"/>\n"
         "  <policy domain=\"resource\" name=\"height\" value=\"64KP\"/>\n"
         "</policymap>\n";
  const std::string command = "MAGICK_CONFIGURE_PATH='" + policy.string() + "' convert '" + file +
                              "' -resize 660x460 -threshold 50% '" + out + "'";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError("convert failed");
  std::filesystem::remove(out);
  std::filesystem::remove_all(policy);
}
BENCHMARK(ImageMagickOneLiner)
    ->Name("PageMaker_ImageMagickResizeThreshold")
    ->Args({4000, 3000})
    ->Args({10000, 7500})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The drawings are removed when the benchmarks end.
struct RemoveDrawings {
  ~RemoveDrawings() {
    std::error_code ec;
    for (const auto &f :
         std::filesystem::directory_iterator(std::filesystem::temp_directory_path(), ec))
      if (f.path().filename().string().rfind("tb-bench-drawing-" + std::to_string(getpid()) + "-",
                                             0) == 0)
        std::filesystem::remove(f.path(), ec);
  }
} removeDrawings;

}  // namespace
