#include "tools/page_maker/judge_page.h"

#include <algorithm>
#include <cmath>

namespace pagemaker {

namespace {
std::string Percent(double share) { return std::to_string(std::lround(share * 100)) + " %"; }

// A level further towards fainter (up) or darker (down) lines, within 1..255.
std::string Level(int level) { return std::to_string(std::clamp(level, 1, 255)); }
}  // namespace

PageMeasures MeasurePage(const ColouringPage &page) {
  const int w = page.lines.width, h = page.lines.height, count = page.components.count;
  const std::vector<int32_t> &label = page.components.label;
  // A region is thick where one of its pixels has all eight neighbours in it.
  std::vector<uint8_t> thick(static_cast<size_t>(count) + 1, 0);
  for (int y = 1; y < h - 1; y++)
    for (int x = 1; x < w - 1; x++) {
      const int i = y * w + x, k = label[i];
      if (!k || thick[k]) continue;
      bool all = true;
      for (int dy = -1; dy <= 1 && all; dy++)
        for (int dx = -1; dx <= 1 && all; dx++) all = label[i + dy * w + dx] == k;
      thick[k] = all;
    }
  PageMeasures m;
  m.regions = count;
  for (int k = 1; k <= count; k++) m.slivers += !thick[k];

  const Placement &p = page.placement;
  long long line = 0, fillable = 0;
  for (int y = p.top; y < p.top + p.height; y++)
    for (int x = p.left; x < p.left + p.width; x++) {
      const int k = label[y * w + x];
      if (!k)
        line++;
      else if (thick[k] && page.components.area[k] >= kFillablePixels)
        fillable++;
    }
  const double area = static_cast<double>(p.width) * p.height;
  m.ink = line / area;
  m.fillable = fillable / area;
  return m;
}

std::string JudgePage(const ColouringPage &page, const PageMeasures &m, int level, bool asked) {
  const std::string at = " at grey level " + std::to_string(level);
  const std::string darker = asked ? "try a lower --threshold than " + std::to_string(level)
                                   : "try --threshold " + Level(level - 40);
  if (!asked && page.contrast < kMinContrast)
    return "no lines were found on it" + at +
           ": it looks like a blank sheet, or its lines are too faint to tell from the paper. "
           "Go over the lines with a dark pen, or scan or photograph the sheet in good light.";
  if (m.ink > kMaxInk)
    return Percent(m.ink) + " of it came out as line" + at +
           ", too dark for a colouring page (at most " + Percent(kMaxInk) +
           "): it looks like a photo, a shaded picture or a dark sheet. Use a line drawing "
           "on light paper, or " +
           darker + ".";
  if (m.regions < kMinRegions)
    return "it gives " + std::to_string(m.regions) + (m.regions == 1 ? " region" : " regions") +
           at + ", too few to colour (a page needs " + std::to_string(kMinRegions) +
           "): its lines may be very faint (try --threshold " + Level(level + 40) +
           "), or have gaps wider than 3 pixels (draw them shut).";
  if (m.regions > kMaxRegions)
    return "it gives " + std::to_string(m.regions) + " regions" + at +
           ", more than a page can take (" + std::to_string(kMaxRegions) +
           "): it looks like a photo or a shaded picture. Use a line drawing, or " + darker + ".";
  if (m.slivers * 3 > m.regions)
    return std::to_string(m.slivers) + " of its " + std::to_string(m.regions) + " regions" + at +
           " are thin slivers a child cannot fill: it looks like noise, shading or a photo "
           "rather than a line drawing. Use a line drawing, or " +
           darker + ".";
  if (m.fillable < kMinFillable)
    return "only " + Percent(m.fillable) + " of it lies in regions large enough to colour" + at +
           " (a page needs " + Percent(kMinFillable) +
           "): its lines are too close together or too thick. Use a simpler drawing, or " + darker +
           ".";
  return "";
}

}  // namespace pagemaker
