// Where a DC's drawing lands, resolved for each drawing call, and the pixel helpers on it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/surface.h"
#include "gdi/objects.h"

namespace tbw::gdi {

// Clip rectangles. The usual single one (a memory DC, an uncovered window) is kept inline, so
// that a drawing call on it allocates nothing; more go to the heap.
class ClipList {
 public:
  void Add(const IRect &r);
  // Keeps the first n rectangles (n <= size), as rewritten in place through data().
  void Truncate(size_t n);
  IRect *data() { return n_ <= 1 ? &one_ : many_.data(); }
  const IRect *data() const { return n_ <= 1 ? &one_ : many_.data(); }
  size_t size() const { return n_; }
  std::span<const IRect> rects() const { return {data(), n_}; }

 private:
  IRect one_{};
  std::vector<IRect> many_;  // all of them when there are more than one
  size_t n_ = 0;
};

// A DC's surface with its origin (logical (0, 0) in surface pixels) and the rectangles that
// may be drawn (surface coordinates, inside the surface). A window DC reports what it drew
// to the display when the target goes out of scope.
class Target {
 public:
  Target(HDC hdc);
  ~Target();
  Target(const Target &) = delete;
  Target &operator=(const Target &) = delete;

  bool ok() const { return surface_ != nullptr; }
  Dc *dc() const { return dc_; }
  Surface &surface() const { return *surface_; }
  int ox() const { return ox_; }
  int oy() const { return oy_; }
  bool mono() const { return mono_; }
  std::span<const IRect> clip() const { return clip_.rects(); }

  // Logical rectangle [l, r) x [t, b) in surface coordinates, kept far from overflowing.
  IRect ToSurface(int64_t l, int64_t t, int64_t r, int64_t b) const;

  // The bounds of what may be drawn, in logical coordinates.
  IRect VisibleLogical() const;

  // Narrows drawing to logical rectangle r as well.
  void Restrict(const IRect &r);

  // Marks surface area `r` as drawn (it is clipped to the clip rectangles for reporting).
  void Touch(const IRect &r);

  // Fills surface rectangle `r` (clipped) with colour 0x00RRGGBB.
  void FillSurfaceRect(const IRect &r, uint32_t rgb);
  // Fills logical span [x0, x1) on logical row y.
  void FillSpan(int y, int x0, int x1, uint32_t rgb);
  void PutPixel(int x, int y, uint32_t rgb);  // logical coordinates, clipped

  // Colour as it is stored in this target (black or white in a 1-bit bitmap).
  uint32_t Store(uint32_t rgb) const;

 private:
  Dc *dc_ = nullptr;
  Surface *surface_ = nullptr;
  int ox_ = 0, oy_ = 0;
  bool mono_ = false;
  bool screen_ = false;
  ClipList clip_;
  IRect touched_{};
};

inline uint32_t ToRgb(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }
inline COLORREF ToColorref(uint32_t rgb) {
  return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}
inline uint32_t MonoOf(uint32_t rgb) {
  int lum = ((rgb >> 16) & 0xFF) * 30 + ((rgb >> 8) & 0xFF) * 59 + (rgb & 0xFF) * 11;
  return lum >= 128 * 100 ? 0xFFFFFF : 0;
}

IRect Union(const IRect &a, const IRect &b);

}  // namespace tbw::gdi
