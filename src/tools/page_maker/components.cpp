#include "tools/page_maker/components.h"

namespace pagemaker {

Components FindComponents(const LineMask &mask, uint8_t value, Neighbours neighbours) {
  const int w = mask.width, h = mask.height;
  Components c{std::vector<int32_t>(mask.line.size(), 0), std::vector<int>(1, 0), 0};
  std::vector<int32_t> queue(mask.line.size());
  const bool eight = neighbours == Neighbours::Eight;
  for (int start = 0; start < w * h; start++) {
    if (mask.line[start] != value || c.label[start]) continue;
    const int k = ++c.count;
    int head = 0, tail = 0;
    queue[tail++] = start;
    c.label[start] = k;
    while (head < tail) {
      const int i = queue[head++];
      const int x = i % w, y = i / w;
      for (int dy = -1; dy <= 1; dy++) {
        for (int dx = -1; dx <= 1; dx++) {
          if ((dx == 0) == (dy == 0) && !(eight && dx && dy)) continue;
          const int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
          const int n = ny * w + nx;
          if (mask.line[n] == value && !c.label[n]) {
            c.label[n] = k;
            queue[tail++] = n;
          }
        }
      }
    }
    c.area.push_back(tail);
  }
  return c;
}

}  // namespace pagemaker
