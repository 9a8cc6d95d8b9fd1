#include <cairo.h>
#include <poppler.h>

#include "tools/page_maker/decoders.h"

namespace pagemaker {

std::optional<GreyImage> DecodePdf(const std::vector<uint8_t> &bytes, std::string &why) {
  GError *error = nullptr;
  GBytes *data = g_bytes_new(bytes.data(), bytes.size());
  PopplerDocument *document = poppler_document_new_from_bytes(data, nullptr, &error);
  g_bytes_unref(data);
  if (!document) {
    why = std::string("the PDF cannot be read (") + (error ? error->message : "?") + ")";
    if (error) g_error_free(error);
    return std::nullopt;
  }
  const int pages = poppler_document_get_n_pages(document);
  PopplerPage *page = pages > 0 ? poppler_document_get_page(document, 0) : nullptr;
  if (!page) {
    g_object_unref(document);
    why = "the PDF has no page";
    return std::nullopt;
  }
  double width = 0, height = 0;
  poppler_page_get_size(page, &width, &height);
  std::optional<GreyImage> image;
  int w, h;
  if (VectorRenderSize(width, height, w, h)) {
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(surface);
      g_object_unref(page);
      g_object_unref(document);
      why = "there is not enough memory to draw it";
      return std::nullopt;
    }
    cairo_t *cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);  // the sheet is white paper
    cairo_paint(cr);
    cairo_scale(cr, w / width, h / height);
    poppler_page_render(page, cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    image = GreyFromPremultiplied(cairo_image_surface_get_data(surface), w, h,
                                  cairo_image_surface_get_stride(surface));
    cairo_surface_destroy(surface);
    if (pages > 1)
      image->notes.push_back("the PDF has " + std::to_string(pages) +
                             " pages: the first was used (save the one you want on its own)");
  } else {
    why = "the PDF's first page has no size that makes sense";
  }
  g_object_unref(page);
  g_object_unref(document);
  return image;
}

}  // namespace pagemaker
