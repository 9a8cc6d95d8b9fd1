#include <cairo.h>
#include <librsvg/rsvg.h>

#include "tools/page_maker/decoders.h"
#include "tools/page_maker/svg_checks.h"

namespace pagemaker {

namespace {
// The drawing's own size in pixels; from its view box when it gives none.
bool DrawingSize(RsvgHandle *handle, double &width, double &height) {
  if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height) && width > 0 && height > 0)
    return true;
  gboolean hasWidth, hasHeight, hasViewBox;
  RsvgLength w, h;
  RsvgRectangle viewBox;
  rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &w, &hasHeight, &h, &hasViewBox,
                                       &viewBox);
  if (!hasViewBox || viewBox.width <= 0 || viewBox.height <= 0) return false;
  width = viewBox.width;
  height = viewBox.height;
  return true;
}
}  // namespace

std::optional<GreyImage> DecodeSvg(const std::vector<uint8_t> &bytes, std::string &why) {
  const std::string text(bytes.begin(), bytes.end());
  if (!EmbeddedPicturesAllowed(text, why)) return std::nullopt;
  GError *error = nullptr;
  // From memory, with no base address: the drawing cannot make the library read other files.
  RsvgHandle *handle = rsvg_handle_new_from_data(bytes.data(), bytes.size(), &error);
  if (!handle) {
    why = std::string("the SVG drawing cannot be read (") + (error ? error->message : "?") + ")";
    if (error) g_error_free(error);
    // Often because it needs a file of its own beside it, which is never read.
    const std::string other = FirstExternalReference(text);
    if (!other.empty()) why += ": it needs " + other + ", and only what is inside the SVG is read";
    return std::nullopt;
  }
  double width = 0, height = 0;
  if (!DrawingSize(handle, width, height)) {
    g_object_unref(handle);
    why = "the SVG drawing gives no size";
    return std::nullopt;
  }
  int w, h;
  if (!VectorRenderSize(width, height, w, h)) {
    g_object_unref(handle);
    why = "the SVG drawing's size makes no sense";
    return std::nullopt;
  }
  cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    g_object_unref(handle);
    why = "there is not enough memory to draw it";
    return std::nullopt;
  }
  cairo_t *cr = cairo_create(surface);
  const RsvgRectangle viewport{0, 0, static_cast<double>(w), static_cast<double>(h)};
  const bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &error);
  cairo_destroy(cr);
  g_object_unref(handle);
  std::optional<GreyImage> image;
  if (drawn) {
    cairo_surface_flush(surface);
    image = GreyFromPremultiplied(cairo_image_surface_get_data(surface), w, h,
                                  cairo_image_surface_get_stride(surface));
    const std::string other = FirstExternalReference(text);
    if (!other.empty())
      image->notes.push_back("the drawing refers to " + other +
                             ", which was left out: only what is inside the SVG is drawn");
  } else {
    const std::string message = error ? error->message : "?";
    why = message.find("NoMemory") != std::string::npos
              ? "there is not enough memory to draw it"
              : "the SVG drawing cannot be drawn (" + message + ")";
  }
  if (error) g_error_free(error);
  cairo_surface_destroy(surface);
  return image;
}

}  // namespace pagemaker
