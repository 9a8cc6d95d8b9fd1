// Pixels the layer draws into: the screen frame and every bitmap.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tbw {

// 32-bit pixels 0x00RRGGBB, rows top-down, no padding.
struct Surface {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  uint32_t *Row(int y) { return pixels.data() + static_cast<size_t>(y) * width; }
};

struct IRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool Empty() const { return right <= left || bottom <= top; }
};

// The common part of two rectangles; an empty one is always {0, 0, 0, 0}.
inline IRect Intersect(const IRect &a, const IRect &b) {
  IRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
  if (r.Empty()) return IRect{};
  return r;
}

// Where a window DC draws, resolved afresh for every drawing call: the screen surface,
// the window's origin on it, and the visible parts (clip rectangles, surface coordinates).
struct WindowTarget {
  Surface *surface = nullptr;
  int originX = 0, originY = 0;
  std::vector<IRect> clip;
};

}  // namespace tbw
