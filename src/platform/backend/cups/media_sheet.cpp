#include "backend/cups/media_sheet.h"

#include <algorithm>
#include <cstdint>

namespace tbw::cups {
namespace {

constexpr int kFallbackDpi = 300;
constexpr int kMinDpi = 72, kMaxDpi = 2400;
constexpr int kMinSide = 1000, kMaxSide = 200000;  // 1 cm and 2 m

// Hundredths of a millimetre to device pixels.
int ToPixels(int64_t hmm, int dpi) { return static_cast<int>((hmm * dpi + 1270) / 2540); }

// A margin's device pixels, held to at least 0 and less than half of `side` pixels.
int Margin(int hmm, int dpi, int side) {
  return std::clamp(ToPixels(std::max(hmm, 0), dpi), 0, (side - 1) / 2);
}

}  // namespace

backend::SheetGeometry SheetFromMedia(const MediaReport &m) {
  bool told = m.dpiX >= kMinDpi && m.dpiX <= kMaxDpi && m.dpiY >= kMinDpi && m.dpiY <= kMaxDpi;
  // Square pixels: the picture keeps its proportions whatever the driver makes of them.
  const int dpi = told ? std::min(m.dpiX, m.dpiY) : kFallbackDpi;
  if (!m.known || m.width <= 0 || m.length <= 0) return backend::FallbackSheet(dpi);
  backend::SheetGeometry g;
  g.dpiX = g.dpiY = dpi;
  g.physicalWidth = ToPixels(std::clamp(m.width, kMinSide, kMaxSide), dpi);
  g.physicalHeight = ToPixels(std::clamp(m.length, kMinSide, kMaxSide), dpi);
  g.offsetX = Margin(m.left, dpi, g.physicalWidth);
  g.offsetY = Margin(m.top, dpi, g.physicalHeight);
  g.width = g.physicalWidth - g.offsetX - Margin(m.right, dpi, g.physicalWidth);
  g.height = g.physicalHeight - g.offsetY - Margin(m.bottom, dpi, g.physicalHeight);
  return g;
}

}  // namespace tbw::cups
