// What the display was last handed, kept to send it only what really changed: the program
// redraws far more than it changes (a fill draws the whole page for every frame), and a
// scaled present costs in proportion to the screen area it covers.
#pragma once
#include <cstdint>
#include <vector>

#include "core/surface.h"

namespace tbw::user {

class ShownFrame {
 public:
  // The part of `area` whose pixels differ from what was shown, as one rectangle (empty when
  // none do); what is shown is brought up to date. `all`: the display shows the whole screen
  // afresh (the first frame, or after it lost what it showed): all of `area` is sent.
  IRect Changed(const Surface &screen, const IRect &area, bool all);

 private:
  int width_ = 0, height_ = 0;
  std::vector<uint32_t> pixels_;
};

}  // namespace tbw::user
