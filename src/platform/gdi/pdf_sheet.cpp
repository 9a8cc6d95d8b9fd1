#include "gdi/pdf_sheet.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <cstdlib>
#include <cstring>
#include <numeric>
#include <string>

#include "gdi/fonts.h"

namespace tbw::gdi {

struct PdfSheet::Impl {
  std::string bytes;
  cairo_surface_t *surface = nullptr;
  cairo_t *cr = nullptr;
  bool drawn = false;
};

namespace {

constexpr double kMaxPagePoints = 14400;

cairo_status_t Append(void *closure, const unsigned char *data, unsigned int length) {
  static_cast<std::string *>(closure)->append(reinterpret_cast<const char *>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

void SetColour(cairo_t *cr, uint32_t rgb) {
  cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                       (rgb & 0xFF) / 255.0);
}

// The document's properties are UTF-8; the program's text is in the Windows Latin-1 page.
std::string Cp1252ToUtf8(const std::string &text) {
  std::string out;
  for (unsigned char c : text) {
    uint32_t cp = Cp1252CodePoint(c);
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

}  // namespace

Surface ShrinkUniformBlocks(const Surface &image) {
  // The blocks are uniform exactly when every change of colour along a row, and every change
  // from one row to the next, falls on a multiple of the block size.
  int k = std::gcd(image.width, image.height);
  const uint32_t *px = image.pixels.data();
  const size_t w = static_cast<size_t>(image.width);
  for (int y = 0; y < image.height && k > 1; ++y) {
    const uint32_t *row = px + y * w;
    for (int x = 1; x < image.width && k > 1; ++x)
      if (row[x] != row[x - 1]) k = std::gcd(k, x);
    if (y > 0 && k > 1 && y % k && std::memcmp(row, row - w, w * sizeof(uint32_t)) != 0)
      k = std::gcd(k, y);
  }
  if (k <= 1) return image;
  Surface small;
  small.width = image.width / k;
  small.height = image.height / k;
  small.pixels.resize(size_t(small.width) * small.height);
  for (int y = 0; y < small.height; ++y)
    for (int x = 0; x < small.width; ++x)
      small.pixels[size_t(y) * small.width + x] = px[size_t(y) * k * w + size_t(x) * k];
  return small;
}

PdfSheet::PdfSheet(const backend::SheetGeometry &g) : impl_(std::make_unique<Impl>()) {
  // A sheet without a printable area is still a sheet: everything drawn on it is cut off.
  int sheetW = g.physicalWidth > 0 ? g.physicalWidth : g.width;
  int sheetH = g.physicalHeight > 0 ? g.physicalHeight : g.height;
  if (sheetW <= 0 || sheetH <= 0 || g.width < 0 || g.height < 0 || g.dpiX <= 0 || g.dpiY <= 0)
    return;
  double ptX = 72.0 / g.dpiX, ptY = 72.0 / g.dpiY;
  // Beyond PDF's largest page (200 inches) cairo's fixed-point coordinates give out.
  if (sheetW * ptX > kMaxPagePoints || sheetH * ptY > kMaxPagePoints) return;
  impl_->surface =
      cairo_pdf_surface_create_for_stream(Append, &impl_->bytes, sheetW * ptX, sheetH * ptY);
  impl_->cr = cairo_create(impl_->surface);
  // User space is the printable area in device pixels; nothing is drawn outside it.
  cairo_scale(impl_->cr, ptX, ptY);
  cairo_translate(impl_->cr, g.offsetX, g.offsetY);
  cairo_rectangle(impl_->cr, 0, 0, g.width, g.height);
  cairo_clip(impl_->cr);
  cairo_set_antialias(impl_->cr, CAIRO_ANTIALIAS_NONE);
}

PdfSheet::~PdfSheet() {
  if (impl_->cr) cairo_destroy(impl_->cr);
  if (impl_->surface) cairo_surface_destroy(impl_->surface);
}

bool PdfSheet::ok() const { return impl_->cr && cairo_status(impl_->cr) == CAIRO_STATUS_SUCCESS; }

void PdfSheet::SetTitle(const std::string &docName) {
  if (!impl_->surface) return;
  cairo_pdf_surface_set_metadata(impl_->surface, CAIRO_PDF_METADATA_CREATOR,
                                 "Tintabel 3 " TB_VERSION);
  if (!docName.empty())
    cairo_pdf_surface_set_metadata(impl_->surface, CAIRO_PDF_METADATA_TITLE,
                                   Cp1252ToUtf8(docName).c_str());
}

void PdfSheet::Image(double x, double y, double w, double h, const Surface &image) {
  if (!ok() || image.width <= 0 || image.height <= 0 || w == 0 || h == 0) return;
  Surface small = ShrinkUniformBlocks(image);
  cairo_surface_t *img = cairo_image_surface_create(CAIRO_FORMAT_RGB24, small.width, small.height);
  cairo_surface_flush(img);
  unsigned char *data = cairo_image_surface_get_data(img);
  int stride = cairo_image_surface_get_stride(img);
  for (int r = 0; r < small.height; ++r)
    std::memcpy(data + size_t(r) * stride, small.pixels.data() + size_t(r) * small.width,
                sizeof(uint32_t) * small.width);
  cairo_surface_mark_dirty(img);
  cairo_t *cr = impl_->cr;
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, w / small.width, h / small.height);
  // The pattern does not extend beyond the image, so painting covers just the image.
  cairo_set_source_surface(cr, img, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(img);
  impl_->drawn = true;
}

void PdfSheet::Rect(double x, double y, double w, double h, uint32_t rgb) {
  if (!ok()) return;
  cairo_t *cr = impl_->cr;
  cairo_save(cr);
  SetColour(cr, rgb);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
  cairo_restore(cr);
}

void PdfSheet::Polygon(const std::vector<std::pair<int, int>> &pts, int64_t fill, int64_t pen,
                       int penWidth) {
  if (!ok() || pts.size() < 2) return;
  cairo_t *cr = impl_->cr;
  cairo_save(cr);
  cairo_move_to(cr, pts[0].first + 0.5, pts[0].second + 0.5);
  for (size_t i = 1; i < pts.size(); ++i)
    cairo_line_to(cr, pts[i].first + 0.5, pts[i].second + 0.5);
  cairo_close_path(cr);
  if (fill >= 0) {
    SetColour(cr, static_cast<uint32_t>(fill));
    cairo_fill_preserve(cr);
  }
  if (pen >= 0) {
    SetColour(cr, static_cast<uint32_t>(pen));
    cairo_set_line_width(cr, penWidth > 0 ? penWidth : 1);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_stroke_preserve(cr);
  }
  cairo_new_path(cr);
  cairo_restore(cr);
}

void PdfSheet::EndPage() {
  if (ok()) cairo_show_page(impl_->cr);
}

std::string PdfSheet::Finish() {
  if (!impl_->surface) return {};
  cairo_destroy(impl_->cr);
  impl_->cr = nullptr;
  cairo_surface_finish(impl_->surface);
  bool good = cairo_surface_status(impl_->surface) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(impl_->surface);
  impl_->surface = nullptr;
  return good ? std::move(impl_->bytes) : std::string{};
}

}  // namespace tbw::gdi
