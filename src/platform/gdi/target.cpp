#include "gdi/target.h"

#include <algorithm>

#include "core/contracts.h"

namespace tbw::gdi {

IRect Union(const IRect &a, const IRect &b) {
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  return IRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
               std::max(a.bottom, b.bottom)};
}

void ClipList::Add(const IRect &r) {
  if (n_ == 0) {
    one_ = r;
  } else {
    if (n_ == 1) many_.assign(1, one_);
    many_.push_back(r);
  }
  ++n_;
}

void ClipList::Truncate(size_t n) {
  if (n >= n_) return;
  if (n_ > 1) {
    if (n == 1) one_ = many_[0];
    many_.resize(n > 1 ? n : 0);
  }
  n_ = n;
}

Target::Target(HDC hdc) {
  Bitmap *bm = nullptr;
  dc_ = GetDc(hdc, &bm);
  if (!dc_) return;
  switch (dc_->kind) {
    case DcKind::kMemory: {
      if (!bm || bm->surface.pixels.empty()) return;
      surface_ = &bm->surface;
      mono_ = bm->bitsPixel == 1;
      clip_.Add(IRect{0, 0, bm->surface.width, bm->surface.height});
      break;
    }
    case DcKind::kWindow: {
      WindowTarget wt;
      if (!ResolveWindowTarget(dc_->hwnd, dc_->paintDc, &wt) || !wt.surface) return;
      surface_ = wt.surface;
      ox_ = wt.originX;
      oy_ = wt.originY;
      screen_ = true;
      IRect bounds{0, 0, surface_->width, surface_->height};
      for (const IRect &c : wt.clip) {
        IRect r = Intersect(c, bounds);
        if (!r.Empty()) clip_.Add(r);
      }
      break;
    }
    case DcKind::kPrinter:
      // A printer's sheet has no pixels: its drawing calls record onto the sheet instead.
      return;
  }
}

Target::~Target() {
  if (screen_ && !touched_.Empty()) NoteScreenDrawn(touched_);
}

void Target::Touch(const IRect &r) {
  if (!screen_) return;
  for (const IRect &c : clip()) touched_ = Union(touched_, Intersect(r, c));
}

IRect Target::ToSurface(int64_t l, int64_t t, int64_t r, int64_t b) const {
  static constexpr int64_t kFar = int64_t(1) << 30;
  auto c = [](int64_t v) { return static_cast<int>(std::clamp(v, -kFar, kFar)); };
  return IRect{c(l + ox_), c(t + oy_), c(r + ox_), c(b + oy_)};
}

IRect Target::VisibleLogical() const {
  IRect b{};
  for (const IRect &c : clip()) b = Union(b, c);
  return IRect{b.left - ox_, b.top - oy_, b.right - ox_, b.bottom - oy_};
}

void Target::Restrict(const IRect &r) {
  IRect s = ToSurface(r.left, r.top, r.right, r.bottom);
  // Filtered in place: each kept rectangle lands at or before where it was read.
  IRect *rects = clip_.data();
  size_t kept = 0;
  for (size_t i = 0; i < clip_.size(); ++i) {
    IRect a = Intersect(rects[i], s);
    if (!a.Empty()) rects[kept++] = a;
  }
  clip_.Truncate(kept);
}

uint32_t Target::Store(uint32_t rgb) const { return mono_ ? MonoOf(rgb) : (rgb & 0xFFFFFF); }

void Target::FillSurfaceRect(const IRect &r, uint32_t rgb) {
  uint32_t v = Store(rgb);
  for (const IRect &c : clip()) {
    IRect a = Intersect(r, c);
    if (a.Empty()) continue;
    for (int y = a.top; y < a.bottom; ++y)
      std::fill(surface_->Row(y) + a.left, surface_->Row(y) + a.right, v);
  }
  Touch(r);
}

void Target::FillSpan(int y, int x0, int x1, uint32_t rgb) {
  if (x1 <= x0) return;
  FillSurfaceRect(ToSurface(x0, y, x1, int64_t(y) + 1), rgb);
}

void Target::PutPixel(int x, int y, uint32_t rgb) {
  FillSurfaceRect(ToSurface(x, y, int64_t(x) + 1, int64_t(y) + 1), rgb);
}

}  // namespace tbw::gdi
