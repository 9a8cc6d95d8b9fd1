// Where the 800 x 600 frame sits in a window of another size: scaled by the largest factor
// that fits, aspect kept, centred between black bars. Pixels are mapped nearest-centre: a
// window pixel shows the frame pixel under its centre, as a renderer's nearest scaling does.
#pragma once
#include <algorithm>

#include "core/contracts.h"
#include "core/surface.h"

namespace tbw::sdl {

struct Letterbox {
  int x = 0, y = 0, w = kScreenWidth, h = kScreenHeight;  // the frame's place in the window

  Letterbox() = default;
  Letterbox(int windowW, int windowH) {
    if (windowW * kScreenHeight >= windowH * kScreenWidth) {
      h = windowH;
      w = windowH * kScreenWidth / kScreenHeight;
    } else {
      w = windowW;
      h = windowW * kScreenHeight / kScreenWidth;
    }
    x = (windowW - w) / 2;
    y = (windowH - h) / 2;
  }

  bool OneToOne() const { return w == kScreenWidth && h == kScreenHeight; }

  // The frame column and row shown by box column X and row Y (0 <= X < w, 0 <= Y < h).
  int SourceColumn(int X) const {
    return static_cast<int>((2LL * X + 1) * kScreenWidth / (2LL * w));
  }
  int SourceRow(int Y) const { return static_cast<int>((2LL * Y + 1) * kScreenHeight / (2LL * h)); }

  // The window rectangle whose pixels show frame pixels of `area`.
  IRect ToWindow(const IRect &area) const {
    return IRect{x + First(area.left, w, kScreenWidth), y + First(area.top, h, kScreenHeight),
                 x + First(area.right, w, kScreenWidth), y + First(area.bottom, h, kScreenHeight)};
  }

  // A window point to the frame point shown there (points on the bars go to the nearest edge).
  void ToFrame(int *px, int *py) const {
    *px = SourceColumn(std::clamp(*px - x, 0, w - 1));
    *py = SourceRow(std::clamp(*py - y, 0, h - 1));
  }

 private:
  // The first box pixel (of `size`) whose centre maps to frame pixel `s` or later.
  static int First(int s, int size, int frame) {
    const long long n = 2LL * s * size - frame;
    return n <= 0 ? 0 : static_cast<int>((n + 2LL * frame - 1) / (2LL * frame));
  }
};

}  // namespace tbw::sdl
