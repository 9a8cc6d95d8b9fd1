#include "tools/page_maker/line_split.h"

#include <algorithm>
#include <cmath>

namespace pagemaker {

namespace {
// The drawing seen through non-overlapping 3 x 3 means: the grain of paper and scanner is a
// third as wide there, so the split falls between paper and line, not inside the paper's own
// spread. A ninth of the pixels, added up in integers: the whole step reads the picture once.
GreyImage Means(const GreyImage &image, int f) {
  const int w = image.width, sw = std::max(1, w / f), sh = std::max(1, image.height / f);
  GreyImage small{sw, sh, std::vector<uint8_t>(static_cast<size_t>(sw) * sh), {}};
  std::vector<uint32_t> sums(sw);
  for (int j = 0; j < sh; j++) {
    std::fill(sums.begin(), sums.end(), 0);
    for (int r = 0; r < f; r++) {
      const uint8_t *row = image.pixels.data() + static_cast<size_t>(j * f + r) * w;
      for (int i = 0; i < sw; i++) {
        uint32_t s = 0;
        for (int k = 0; k < f; k++) s += row[i * f + k];
        sums[i] += s;
      }
    }
    uint8_t *out = small.pixels.data() + static_cast<size_t>(j) * sw;
    const uint32_t n = static_cast<uint32_t>(f * f);
    for (int i = 0; i < sw; i++) out[i] = static_cast<uint8_t>((sums[i] + n / 2) / n);
  }
  return small;
}

// The paper's brightness of each cell: the level that a tenth of its pixels are brighter
// than, so lines crossing it do not darken it.
std::vector<uint8_t> CellPaper(const GreyImage &small, int cell, int gridW, int gridH) {
  std::vector<uint8_t> paper(static_cast<size_t>(gridW) * gridH);
  std::vector<uint32_t> counts(static_cast<size_t>(gridW) * 256);
  std::vector<int> column(small.width);
  for (int i = 0; i < small.width; i++) column[i] = (i / cell) * 256;
  for (int cy = 0; cy < gridH; cy++) {
    std::fill(counts.begin(), counts.end(), 0);
    const int y0 = cy * cell, y1 = std::min(small.height, y0 + cell);
    for (int y = y0; y < y1; y++) {
      const uint8_t *row = small.pixels.data() + static_cast<size_t>(y) * small.width;
      for (int i = 0; i < small.width; i++) counts[column[i] + row[i]]++;
    }
    for (int cx = 0; cx < gridW; cx++) {
      const uint32_t *h = &counts[static_cast<size_t>(cx) * 256];
      uint32_t total = 0;
      for (int v = 0; v < 256; v++) total += h[v];
      uint32_t seen = 0;
      int v = 255;
      while (v > 0 && (seen += h[v]) * 10 < total) v--;
      paper[static_cast<size_t>(cy) * gridW + cx] = static_cast<uint8_t>(v);
    }
  }
  return paper;
}

template <class F>
void EachNeighbour(int x, int y, int w, int h, F f) {
  for (int dy = -1; dy <= 1; dy++)
    for (int dx = -1; dx <= 1; dx++) {
      const int nx = x + dx, ny = y + dy;
      if ((dx || dy) && nx >= 0 && ny >= 0 && nx < w && ny < h) f(ny * w + nx);
    }
}

// Cells far darker than the brightest paper (below 3/5 of it) are not paper: a black area of
// the drawing, or where they reach the picture's edge and are not black (a fifth of the paper
// or more, as a table is under the same light), the table around the sheet. Both take the
// paper of the cells around them; the table's are left out of the sheet.
Box SheetAndPaper(std::vector<uint8_t> &paper, int gridW, int gridH, int cellPixels, int width,
                  int height) {
  const size_t n = paper.size();
  std::vector<uint8_t> sorted = paper;
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(n * 9 / 10), sorted.end());
  const int brightest = sorted[n * 9 / 10];
  std::vector<uint8_t> dark(n), table(n), outside(n, 0);
  for (size_t i = 0; i < n; i++) {
    dark[i] = paper[i] * 5 < brightest * 3;
    table[i] = dark[i] && paper[i] * 5 >= brightest;
  }
  std::vector<int> queue;
  for (int y = 0; y < gridH; y++)
    for (int x = 0; x < gridW; x++) {
      const int i = y * gridW + x;
      if ((x == 0 || y == 0 || x == gridW - 1 || y == gridH - 1) && table[i]) {
        outside[i] = 1;
        queue.push_back(i);
      }
    }
  for (size_t head = 0; head < queue.size(); head++) {
    const int i = queue[head];
    EachNeighbour(i % gridW, i / gridW, gridW, gridH, [&](int k) {
      if (table[k] && !outside[k] && (k % gridW == i % gridW || k / gridW == i / gridW)) {
        outside[k] = 1;
        queue.push_back(k);
      }
    });
  }

  // Not paper: filled in from paper cells around, ring by ring.
  std::vector<uint8_t> known(n);
  bool any = false;
  for (size_t i = 0; i < n; i++) {
    known[i] = !dark[i];
    any = any || known[i];
  }
  for (bool changed = any; changed;) {
    changed = false;
    std::vector<uint8_t> next = known;
    for (int i = 0; i < static_cast<int>(n); i++) {
      if (known[i]) continue;
      int sum = 0, count = 0;
      EachNeighbour(i % gridW, i / gridW, gridW, gridH, [&](int k) {
        if (known[k]) sum += paper[k], count++;
      });
      if (count) {
        paper[i] = static_cast<uint8_t>(sum / count);
        next[i] = 1;
        changed = true;
      }
    }
    known.swap(next);
  }

  // A cell crossed by much line is darker than its paper: each takes the brightest around
  // it, then the grid is smoothed.
  std::vector<uint8_t> bright(n);
  for (int i = 0; i < static_cast<int>(n); i++) {
    int best = paper[i];
    EachNeighbour(i % gridW, i / gridW, gridW, gridH,
                  [&](int k) { best = std::max<int>(best, paper[k]); });
    bright[i] = static_cast<uint8_t>(best);
  }
  for (int i = 0; i < static_cast<int>(n); i++) {
    int sum = bright[i], count = 1;
    EachNeighbour(i % gridW, i / gridW, gridW, gridH, [&](int k) { sum += bright[k], count++; });
    paper[i] = static_cast<uint8_t>((sum + count / 2) / count);
  }

  // The sheet: the cells that are not the table, a cell further in where the table is
  // beside it, since its edge runs somewhere through the cell.
  int cx0 = gridW, cy0 = gridH, cx1 = -1, cy1 = -1;
  for (int y = 0; y < gridH; y++)
    for (int x = 0; x < gridW; x++)
      if (!outside[y * gridW + x]) {
        cx0 = std::min(cx0, x), cx1 = std::max(cx1, x);
        cy0 = std::min(cy0, y), cy1 = std::max(cy1, y);
      }
  Box whole{0, 0, width, height};
  if (cx1 < 0) return whole;
  auto tableOnColumn = [&](int x) {
    for (int y = cy0; y <= cy1; y++)
      if (outside[y * gridW + x]) return true;
    return false;
  };
  auto tableOnRow = [&](int y) {
    for (int x = cx0; x <= cx1; x++)
      if (outside[y * gridW + x]) return true;
    return false;
  };
  const bool left = cx0 > 0 || tableOnColumn(cx0), right = cx1 < gridW - 1 || tableOnColumn(cx1);
  const bool top = cy0 > 0 || tableOnRow(cy0), bottom = cy1 < gridH - 1 || tableOnRow(cy1);
  const Box sheet{left ? std::min(width, (cx0 + 1) * cellPixels) : 0,
                  top ? std::min(height, (cy0 + 1) * cellPixels) : 0,
                  right ? std::min(width, cx1 * cellPixels) : width,
                  bottom ? std::min(height, cy1 * cellPixels) : height};
  // Too little left for a sheet: the dark picture is taken whole.
  if (sheet.Width() * 4 < width || sheet.Height() * 4 < height) return whole;
  return sheet;
}

// Where coordinate u of a picture falls between the centres of cells `cell` pixels wide:
// the cell before, the one after, and the weight of the one after out of 256.
struct Between {
  int before, after, weight;
};
Between CellsAround(int u, int cell, int cells) {
  const double t = (u + 0.5) / cell - 0.5;
  const int before = std::clamp(static_cast<int>(std::floor(t)), 0, cells - 1);
  const int after = std::min(before + 1, cells - 1);
  const int weight = std::clamp(static_cast<int>(std::lround((t - before) * 256)), 0, 256);
  return {before, after, after == before ? 0 : weight};
}

// The paper of each grid row interpolated across `width` pixels, in 256ths of a level.
std::vector<uint16_t> PaperAcross(const LineSplit &s, int cellPixels, int width) {
  std::vector<uint16_t> across(static_cast<size_t>(s.gridH) * width);
  for (int x = 0; x < width; x++) {
    const Between b = CellsAround(x, cellPixels, s.gridW);
    for (int r = 0; r < s.gridH; r++) {
      const uint8_t *row = &s.paper[static_cast<size_t>(r) * s.gridW];
      across[static_cast<size_t>(r) * width + x] =
          static_cast<uint16_t>(row[b.before] * (256 - b.weight) + row[b.after] * b.weight);
    }
  }
  return across;
}

// The paper under row y, in 256ths of a level.
void PaperRow(const LineSplit &s, const std::vector<uint16_t> &across, int cellPixels, int y,
              int width, uint32_t *out) {
  const Between b = CellsAround(y, cellPixels, s.gridH);
  const uint16_t *p0 = &across[static_cast<size_t>(b.before) * width];
  const uint16_t *p1 = &across[static_cast<size_t>(b.after) * width];
  const uint32_t w1 = static_cast<uint32_t>(b.weight), w0 = 256 - w1;
  for (int x = 0; x < width; x++) out[x] = (p0[x] * w0 + p1[x] * w1 + 128) >> 8;
}

// Otsu's method on the evened-out levels: the split with the largest variance between the
// two classes. Sets the level (darker is line) and the two classes' distance.
void ChooseLevel(const std::vector<uint64_t> &histogram, LineSplit &split) {
  double total = 0, sumAll = 0;
  for (int i = 0; i < 256; i++) total += histogram[i], sumAll += i * double(histogram[i]);
  double darkCount = 0, darkSum = 0, best = -1;
  split.level = 128;
  split.contrast = 0;
  for (int t = 0; t < 255; t++) {  // dark class: levels 0..t
    darkCount += histogram[t];
    darkSum += t * double(histogram[t]);
    const double lightCount = total - darkCount;
    if (darkCount == 0 || lightCount == 0) continue;
    const double meanDark = darkSum / darkCount, meanLight = (sumAll - darkSum) / lightCount;
    const double between = darkCount * lightCount * (meanDark - meanLight) * (meanDark - meanLight);
    if (between > best) {
      best = between;
      split.level = t + 1;
      split.contrast = static_cast<int>(std::lround(meanLight - meanDark));
    }
  }
}

}  // namespace

LineSplit SplitLineFromPaper(const GreyImage &image, int askedLevel) {
  const int f = image.width >= 3 && image.height >= 3 ? 3 : 1;
  const GreyImage small = Means(image, f);
  LineSplit split;
  const int cell = std::max(8, (std::max(small.width, small.height) + 31) / 32);
  split.gridW = (small.width + cell - 1) / cell;
  split.gridH = (small.height + cell - 1) / cell;
  split.cell = cell * f;
  split.paper = CellPaper(small, cell, split.gridW, split.gridH);
  split.sheet =
      SheetAndPaper(split.paper, split.gridW, split.gridH, split.cell, image.width, image.height);
  split.evenPaper =
      std::all_of(split.paper.begin(), split.paper.end(), [](uint8_t p) { return p >= 250; });
  if (split.evenPaper) std::fill(split.paper.begin(), split.paper.end(), 255);

  // The levels of the sheet, evened out: each mean over the paper around it.
  std::vector<uint64_t> histogram(256, 0);
  const int sx0 = split.sheet.x0 / f, sx1 = std::max(sx0 + 1, split.sheet.x1 / f);
  const int sy0 = split.sheet.y0 / f, sy1 = std::max(sy0 + 1, split.sheet.y1 / f);
  std::vector<uint32_t> counts(256 * 4, 0), paper(small.width);
  const std::vector<uint16_t> across =
      split.evenPaper ? std::vector<uint16_t>() : PaperAcross(split, cell, small.width);
  for (int y = sy0; y < std::min(sy1, small.height); y++) {
    const uint8_t *row = small.pixels.data() + static_cast<size_t>(y) * small.width;
    const int x1 = std::min(sx1, small.width);
    if (split.evenPaper) {
      // Four histograms in turn, so that no count waits on the one before.
      int x = sx0;
      for (; x + 4 <= x1; x += 4) {
        counts[row[x]]++;
        counts[256 + row[x + 1]]++;
        counts[512 + row[x + 2]]++;
        counts[768 + row[x + 3]]++;
      }
      for (; x < x1; x++) counts[row[x]]++;
    } else {
      PaperRow(split, across, cell, y, small.width, paper.data());
      for (int x = sx0; x < x1; x++) {
        const uint32_t v = (row[x] * 255u * 256u + paper[x] / 2) / std::max(paper[x], 1u);
        counts[std::min(v, 255u)]++;
      }
    }
  }
  for (int v = 0; v < 256; v++)
    histogram[v] = uint64_t(counts[v]) + counts[256 + v] + counts[512 + v] + counts[768 + v];
  ChooseLevel(histogram, split);
  if (askedLevel > 0) split.level = askedLevel;
  if (!split.evenPaper) split.across = PaperAcross(split, split.cell, image.width);
  return split;
}

void RowLevels(const LineSplit &split, int y, int width, uint8_t *levels) {
  if (split.evenPaper) {
    std::fill(levels, levels + width, static_cast<uint8_t>(split.level));
    return;
  }
  std::vector<uint32_t> paper(width);
  PaperRow(split, split.across, split.cell, y, width, paper.data());
  const uint32_t level = static_cast<uint32_t>(split.level);
  for (int x = 0; x < width; x++)
    levels[x] = static_cast<uint8_t>((level * paper[x] + 255 * 128) / (255 * 256));
}

}  // namespace pagemaker
