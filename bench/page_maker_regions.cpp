// How well tintabel3-page keeps a drawing's regions, on drawings made here and on copies of
// them as a phone or a tired scanner gives them; and that it refuses what makes no page.
// The figures (per 100 regions drawn, per 10 copies) stand beside the times in make bench:
//   clean_pages_leaking      pages where two drawn regions of 300 pixels or more became one
//   clean_lost_per_100       drawn regions lost (merged, broken up, gone to line, under 100 px)
//   copies_refused_per_10    copies refused
//   copies_over_30pc_black   copies accepted with more than 30 % of the drawing line
//   copies_lost_per_100      regions lost over the accepted copies
//   unusable_accepted        blank or faint sheets and photos accepted
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "photo_copies.h"
#include "sample_drawings.h"
#include "tools/page_maker/make_page.h"

namespace {

using Points = std::vector<std::pair<double, double>>;

struct CleanDrawing {
  const char *name;
  std::function<Canvas()> draw;
  Points regions;  // a point in each region drawn
};

Canvas Grid() {
  Canvas c(1500, 1000);
  c.Rect(100, 100, 1400, 900, 4, 0);
  for (double x : {533.0, 966.0}) c.Line(x, 100, x, 900, 4, 0);
  for (double y : {366.0, 633.0}) c.Line(100, y, 1400, y, 4, 0);
  c.Line(100, 100, 533, 366, 2, 0);
  return c;
}
Canvas Rings() {
  Canvas c(1200, 900);
  for (double r : {80.0, 180.0, 280.0, 380.0}) c.Ring(600, 450, r, 5, 0);
  c.Line(600, 70, 600, 830, 3, 0);
  return c;
}
Canvas Cross() {
  Canvas c(900, 900);
  c.Line(0, 450, 900, 450, 5, 0);
  c.Line(450, 0, 450, 900, 5, 0);
  c.Ring(450, 450, 250, 5, 0);
  return c;
}

const CleanDrawing kClean[] = {
    {"house", House, kHousePoints},
    {"grid",
     Grid,
     {{400, 150},
      {200, 330},
      {750, 230},
      {1180, 230},
      {300, 500},
      {750, 500},
      {1180, 500},
      {300, 770},
      {750, 770},
      {1180, 770},
      {120, 950}}},
    {"rings",
     Rings,
     {{560, 450},
      {640, 450},
      {470, 450},
      {730, 450},
      {370, 450},
      {830, 450},
      {270, 450},
      {930, 450},
      {100, 100}}},
    {"cross",
     Cross,
     {{100, 100},
      {800, 100},
      {100, 800},
      {800, 800},
      {350, 350},
      {550, 350},
      {350, 550},
      {550, 550}}},
};

struct Copy {
  const char *name;
  Light light;
  int jpeg = 0;
  int table = 0;  // the sheet lies on a table showing this many pixels round it
  int threshold = 0;
};

const Copy kCopies[] = {
    {"grey paper", {190}},
    {"fading light", {230, 0.5}},
    {"blur", {230, 0, 2}},
    {"grainy JPEG", {220, 0, 0, 8}, 60},
    {"phone photo", {200, 0.5, 2, 8}, 70},
    {"on a table", {220, 0.4, 1, 6}, 75, 150},
    {"phone photo at --threshold 200", {200, 0.5, 2, 8}, 70, 0, 200},
};

struct Outcome {
  bool made = false, accepted = false, leaked = false;
  double ink = 0;
  int lost = 0;
};

// The drawing's regions on the page made of `file`: those lost, and whether two became one
// (every region drawn here is larger than 300 pixels on the page).
Outcome Judge(const std::string &file, const Points &regions, double shift, int threshold) {
  Outcome o;
  std::string why;
  int level = threshold;
  const auto page = pagemaker::PageFromDrawing(file, level, why);
  if (!page) return o;
  o.made = true;
  const pagemaker::PageMeasures m = pagemaker::MeasurePage(*page);
  o.accepted = pagemaker::JudgePage(*page, m, level, threshold != 0).empty();
  o.ink = m.ink;
  std::vector<int> labels;
  for (auto [x, y] : regions) {
    const int k = page->components.label[page->placement.PageY(y + shift) * pagemaker::kPageWidth +
                                         page->placement.PageX(x + shift)];
    labels.push_back(k);
  }
  for (size_t i = 0; i < labels.size(); i++) {
    const int k = labels[i];
    bool shared = false;
    for (size_t j = 0; j < labels.size(); j++) {
      if (j == i || labels[j] != k || !k) continue;
      shared = o.leaked = true;
    }
    if (!k || shared || page->components.area[k] < 100) o.lost++;
  }
  return o;
}

void RegionFigures(benchmark::State &state) {
  const std::filesystem::path here = std::filesystem::current_path();
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tb-bench-regions-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  for (auto _ : state) {
    int drawn = 0, leaking = 0, lost = 0;
    int copies = 0, refused = 0, black = 0, copyRegions = 0, copyLost = 0, unusable = 0;
    for (const CleanDrawing &d : kClean) {
      const Canvas clean = d.draw();
      const Outcome o = Judge(Save(clean, d.name), d.regions, 0, 0);
      drawn += int(d.regions.size());
      leaking += o.leaked;
      lost += o.lost;
      for (const Copy &c : kCopies) {
        Canvas copy = Photographed(clean, c.light, 1);
        if (c.table) copy = OnTable(copy, c.table, 70);
        const Outcome k = Judge(Save(copy, d.name + std::string("-copy"), c.jpeg), d.regions,
                                c.table, c.threshold);
        copies++;
        if (!k.accepted) {
          refused++;
          continue;
        }
        black += k.ink > pagemaker::kMaxInk;
        copyRegions += int(d.regions.size());
        copyLost += k.lost;
      }
    }
    for (const std::string &file : {BlankSheet(), FaintSheet(), SmoothPhoto(), PhotoLike()}) {
      int level = 0;
      std::string why;
      const auto page = pagemaker::PageFromDrawing(file, level, why);
      unusable +=
          page && pagemaker::JudgePage(*page, pagemaker::MeasurePage(*page), level, false).empty();
    }
    state.counters["clean_pages_leaking"] = leaking;
    state.counters["clean_lost_per_100"] = 100.0 * lost / drawn;
    state.counters["copies_refused_per_10"] = 10.0 * refused / copies;
    state.counters["copies_over_30pc_black"] = black;
    state.counters["copies_lost_per_100"] = copyRegions ? 100.0 * copyLost / copyRegions : 0;
    state.counters["unusable_accepted"] = unusable;
  }
  std::filesystem::current_path(here);
  std::filesystem::remove_all(dir);
}
BENCHMARK(RegionFigures)->Name("PageMaker_RegionFigures")->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
