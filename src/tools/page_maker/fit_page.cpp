#include "tools/page_maker/fit_page.h"

#include <algorithm>
#include <cmath>

namespace pagemaker {

namespace {
// Level counts of the drawing seen through a 3 x 3 mean. The grain of paper and scanner is a
// third as wide there, so the split falls between paper and line, not inside the paper's own
// spread when the line is a small part of the picture.
std::vector<double> SmoothedHistogram(const GreyImage &image) {
  std::vector<double> histogram(256, 0);
  const int w = image.width, h = image.height;
  std::vector<int> rows(w);  // the column sums of three rows around y
  for (int y = 0; y < h; y++) {
    const uint8_t *up = image.pixels.data() + static_cast<size_t>(y > 0 ? y - 1 : y) * w;
    const uint8_t *mid = image.pixels.data() + static_cast<size_t>(y) * w;
    const uint8_t *down = image.pixels.data() + static_cast<size_t>(y < h - 1 ? y + 1 : y) * w;
    for (int x = 0; x < w; x++) rows[x] = up[x] + mid[x] + down[x];
    for (int x = 0; x < w; x++) {
      const int sum = rows[x > 0 ? x - 1 : x] + rows[x] + rows[x < w - 1 ? x + 1 : x];
      histogram[(sum + 4) / 9] += 1;
    }
  }
  return histogram;
}
}  // namespace

int OtsuThreshold(const GreyImage &image) {
  const std::vector<double> histogram = SmoothedHistogram(image);
  const double total = static_cast<double>(image.pixels.size());
  double sumAll = 0;
  for (int i = 0; i < 256; i++) sumAll += i * histogram[i];
  double darkCount = 0, darkSum = 0, best = -1;
  int threshold = 128;
  for (int t = 0; t < 255; t++) {  // dark class: levels 0..t
    darkCount += histogram[t];
    darkSum += t * histogram[t];
    const double lightCount = total - darkCount;
    if (darkCount == 0 || lightCount == 0) continue;
    const double meanDark = darkSum / darkCount, meanLight = (sumAll - darkSum) / lightCount;
    const double between = darkCount * lightCount * (meanDark - meanLight) * (meanDark - meanLight);
    if (between > best) {
      best = between;
      threshold = t + 1;
    }
  }
  return threshold;
}

namespace {
// The drawing's columns (or rows) [begin[i], end[i]) under page column (or row) i; when the
// drawing is enlarged, each page pixel takes the one drawing pixel its centre falls on.
struct Spans {
  std::vector<int> begin, end;
  Spans(int source, int target) : begin(target), end(target) {
    for (int i = 0; i < target; i++) {
      if (source >= target) {
        begin[i] = static_cast<int>(static_cast<long long>(i) * source / target);
        end[i] = static_cast<int>(static_cast<long long>(i + 1) * source / target);
      } else {
        begin[i] = static_cast<int>((2LL * i + 1) * source / (2LL * target));
        end[i] = begin[i] + 1;
      }
    }
  }
};

// A line that runs into the drawing's edge goes on across the margin to the page's edge, so
// the regions it parts stay apart instead of meeting in the margin.
void CarryEdgeLinesToThePageEdge(LineMask &page, int left, int top, int w, int h) {
  uint8_t *px = page.line.data();
  for (int y = top; y < top + h; y++) {
    uint8_t *row = px + static_cast<size_t>(y) * kPageWidth;
    if (row[left]) std::fill(row, row + left, 1);
    if (row[left + w - 1]) std::fill(row + left + w, row + kPageWidth, 1);
  }
  for (int x = 0; x < kPageWidth; x++) {
    if (px[static_cast<size_t>(top) * kPageWidth + x])
      for (int y = 0; y < top; y++) px[static_cast<size_t>(y) * kPageWidth + x] = 1;
    if (px[static_cast<size_t>(top + h - 1) * kPageWidth + x])
      for (int y = top + h; y < kPageHeight; y++) px[static_cast<size_t>(y) * kPageWidth + x] = 1;
  }
}
}  // namespace

LineMask FitToPage(const GreyImage &image, int threshold) {
  LineMask page{kPageWidth, kPageHeight, std::vector<uint8_t>(kPageWidth * kPageHeight, 0)};
  const double scale = std::min(static_cast<double>(kPageWidth) / image.width,
                                static_cast<double>(kPageHeight) / image.height);
  const int w = std::clamp(static_cast<int>(std::lround(image.width * scale)), 1, kPageWidth);
  const int h = std::clamp(static_cast<int>(std::lround(image.height * scale)), 1, kPageHeight);
  const int left = (kPageWidth - w) / 2, top = (kPageHeight - h) / 2;
  // Reduced by s drawing pixels a page pixel, a line one pixel wide covers 1/s of a page
  // pixel it crosses, and at least half of that in one of two it straddles.
  const double share = std::min(0.5, scale / 2);

  const Spans cols(image.width, w), rows(image.height, h);
  std::vector<int> columnCount(image.width);
  for (int y = 0; y < h; y++) {
    std::fill(columnCount.begin(), columnCount.end(), 0);
    for (int sy = rows.begin[y]; sy < rows.end[y]; sy++) {
      const uint8_t *src = image.pixels.data() + static_cast<size_t>(sy) * image.width;
      for (int sx = 0; sx < image.width; sx++) columnCount[sx] += src[sx] < threshold;
    }
    const int spanRows = rows.end[y] - rows.begin[y];
    uint8_t *dst = page.line.data() + static_cast<size_t>(top + y) * kPageWidth + left;
    for (int x = 0; x < w; x++) {
      int count = 0;
      for (int sx = cols.begin[x]; sx < cols.end[x]; sx++) count += columnCount[sx];
      const int area = spanRows * (cols.end[x] - cols.begin[x]);
      dst[x] = count > 0 && count >= share * area;
    }
  }
  CarryEdgeLinesToThePageEdge(page, left, top, w, h);
  return page;
}

}  // namespace pagemaker
