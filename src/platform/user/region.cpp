#include "user/region.h"

#include <algorithm>

namespace tbw::user {

namespace {

// The parts of `a` outside `b` (at most four rectangles).
void Cut(const IRect &a, const IRect &b, std::vector<IRect> *out) {
  IRect i = Intersect(a, b);
  if (i.Empty()) {
    out->push_back(a);
    return;
  }
  if (a.top < i.top) out->push_back({a.left, a.top, a.right, i.top});
  if (i.bottom < a.bottom) out->push_back({a.left, i.bottom, a.right, a.bottom});
  if (a.left < i.left) out->push_back({a.left, i.top, i.left, i.bottom});
  if (i.right < a.right) out->push_back({i.right, i.top, a.right, i.bottom});
}

}  // namespace

void Region::Add(const IRect &r) {
  if (r.Empty()) return;
  std::vector<IRect> pieces{r};
  for (const IRect &have : rects_) {
    std::vector<IRect> next;
    for (const IRect &p : pieces) Cut(p, have, &next);
    pieces.swap(next);
    if (pieces.empty()) return;
  }
  rects_.insert(rects_.end(), pieces.begin(), pieces.end());
}

void Region::Add(const Region &r) {
  for (const IRect &x : r.rects_) Add(x);
}

void Region::Subtract(const IRect &r) {
  if (r.Empty()) return;
  std::vector<IRect> next;
  for (const IRect &have : rects_) Cut(have, r, &next);
  rects_.swap(next);
}

void Region::Intersect(const IRect &r) {
  std::vector<IRect> next;
  for (const IRect &have : rects_) {
    IRect i = tbw::Intersect(have, r);
    if (!i.Empty()) next.push_back(i);
  }
  rects_.swap(next);
}

void Region::Intersect(const Region &r) {
  std::vector<IRect> next;
  for (const IRect &have : rects_)
    for (const IRect &o : r.rects_) {
      IRect i = tbw::Intersect(have, o);
      if (!i.Empty()) next.push_back(i);
    }
  rects_.swap(next);
}

void Region::Offset(int dx, int dy) {
  for (IRect &r : rects_) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
  }
}

IRect Region::Bounds() const {
  if (rects_.empty()) return IRect{};
  IRect b = rects_[0];
  for (const IRect &r : rects_) {
    b.left = std::min(b.left, r.left);
    b.top = std::min(b.top, r.top);
    b.right = std::max(b.right, r.right);
    b.bottom = std::max(b.bottom, r.bottom);
  }
  return b;
}

bool Region::Contains(int x, int y) const {
  for (const IRect &r : rects_)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  return false;
}

}  // namespace tbw::user
