#include "tools/page_maker/close_gaps.h"

#include "tools/page_maker/components.h"
#include "tools/page_maker/line_shapes.h"

namespace pagemaker {

namespace {
// Smaller pieces of paper between the grown lines seed nothing; the regions around take them.
constexpr int kMinSeedPixels = 8;
}  // namespace

LineMask CloseGaps(const LineMask &lines) {
  const int w = lines.width, h = lines.height;
  Components seeds = FindComponents(Grow(lines), 0, Neighbours::Four);

  // Grow every seed at once, breadth first, over the paper of the real lines.
  std::vector<int32_t> &owner = seeds.label;
  std::vector<int32_t> queue;
  queue.reserve(lines.line.size());
  for (int i = 0; i < w * h; i++) {
    if (owner[i] && seeds.area[owner[i]] < kMinSeedPixels) owner[i] = 0;
    if (owner[i]) queue.push_back(i);
  }
  for (size_t head = 0; head < queue.size(); head++) {
    const int i = queue[head], x = i % w, y = i / w;
    const int next[4] = {x > 0 ? i - 1 : -1, x < w - 1 ? i + 1 : -1, y > 0 ? i - w : -1,
                         y < h - 1 ? i + w : -1};
    for (int n : next) {
      if (n >= 0 && !lines.line[n] && !owner[n]) {
        owner[n] = owner[i];
        queue.push_back(n);
      }
    }
  }

  // A seam where two regions touch. Paper no seed reached stays paper: it is enclosed by the
  // lines on its own and is a region of its own, or a speck.
  LineMask out = lines;
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      const int i = y * w + x, k = owner[i];
      if (!k) continue;
      if ((x > 0 && owner[i - 1] && owner[i - 1] != k) ||
          (x < w - 1 && owner[i + 1] && owner[i + 1] != k) ||
          (y > 0 && owner[i - w] && owner[i - w] != k) ||
          (y < h - 1 && owner[i + w] && owner[i + w] != k))
        out.line[i] = 1;
    }
  return out;
}

}  // namespace pagemaker
