// A set of pixels as disjoint rectangles: update regions and visible areas of windows.
#pragma once
#include <vector>

#include "core/surface.h"

namespace tbw::user {

class Region {
 public:
  Region() = default;
  explicit Region(const IRect &r) { Add(r); }
  void Add(const IRect &r);
  void Add(const Region &r);
  void Subtract(const IRect &r);
  void Intersect(const IRect &r);
  void Intersect(const Region &r);
  void Offset(int dx, int dy);
  void Clear() { rects_.clear(); }
  bool Empty() const { return rects_.empty(); }
  IRect Bounds() const;
  bool Contains(int x, int y) const;
  const std::vector<IRect> &Rects() const { return rects_; }

 private:
  std::vector<IRect> rects_;
};

}  // namespace tbw::user
