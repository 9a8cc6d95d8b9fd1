#include "user/shown_frame.h"

#include <algorithm>
#include <cstring>

namespace tbw::user {

IRect ShownFrame::Changed(const Surface &screen, const IRect &area, bool all) {
  if (screen.width != width_ || screen.height != height_) {
    width_ = screen.width;
    height_ = screen.height;
    all = true;
  }
  const IRect a = Intersect(area, IRect{0, 0, width_, height_});
  if (all) {
    // The display is given all of it again, or shows it whole the first time.
    pixels_ = screen.pixels;
    return a;
  }
  if (a.Empty()) return IRect{};
  IRect changed{};
  const size_t rowBytes = static_cast<size_t>(a.right - a.left) * sizeof(uint32_t);
  for (int y = a.top; y < a.bottom; y++) {
    const size_t at = static_cast<size_t>(y) * width_;
    const uint32_t *now = screen.pixels.data() + at;
    uint32_t *was = pixels_.data() + at;
    int left = a.left, right = a.right;
    while (left < right && now[left] == was[left]) left++;
    if (left == right) continue;  // the row as it was shown
    while (now[right - 1] == was[right - 1]) right--;
    std::memcpy(was + a.left, now + a.left, rowBytes);
    if (changed.Empty()) {
      changed = IRect{left, y, right, y + 1};
    } else {
      changed.left = std::min(changed.left, left);
      changed.right = std::max(changed.right, right);
      changed.bottom = y + 1;
    }
  }
  return changed;
}

}  // namespace tbw::user
