// A print job's document recorded as PDF: what is drawn on a printer DC, in device pixels,
// placed on sheets of the printer's paper. Images keep their own resolution and are scaled
// nearest-neighbour, so no page-sized raster ever exists.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "backend/driver.h"
#include "core/surface.h"

namespace tbw::gdi {

class PdfSheet {
 public:
  explicit PdfSheet(const backend::SheetGeometry &g);
  ~PdfSheet();
  PdfSheet(const PdfSheet &) = delete;
  PdfSheet &operator=(const PdfSheet &) = delete;

  bool ok() const;
  // The document's title in its properties (the job's document name, 8-bit Windows text);
  // its maker is always this program and its version.
  void SetTitle(const std::string &docName);
  // `image` (0x00RRGGBB) stretched onto device rectangle (x, y, w, h); negative extents mirror.
  void Image(double x, double y, double w, double h, const Surface &image);
  void Rect(double x, double y, double w, double h, uint32_t rgb);
  // A polygon through the centres of the device pixels given: filled (fill >= 0) and
  // outlined with a pen of `penWidth` pixels (pen >= 0).
  void Polygon(const std::vector<std::pair<int, int>> &pts, int64_t fill, int64_t pen,
               int penWidth);
  void EndPage();
  // Ends the document and hands over its bytes; empty when it could not be made.
  std::string Finish();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// When every k x k block of `image` is one colour, for the largest such k > 1 that divides
// both sides, the image shrunk by k; else the image itself. A magnified copy is thereby kept
// at the resolution it came from.
Surface ShrinkUniformBlocks(const Surface &image);

}  // namespace tbw::gdi
