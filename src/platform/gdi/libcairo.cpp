// cairo, opened when a document is first recorded as PDF (core/lazy_library.h): the program
// starts without it and the libraries it brings. These are the calls the PDF page code makes,
// each passed on to the library under its own name; a call that code starts making needs its
// line here (the link names it).
#include <cairo-pdf.h>
#include <cairo.h>

#include "core/lazy_library.h"

namespace {
constinit tbw::LazyLibrary g_cairo("libcairo.so.2");
}  // namespace
#define TB_CAIRO(name) TB_LAZY_CALL(g_cairo, name)

extern "C" {

// Surfaces.
cairo_surface_t *cairo_pdf_surface_create_for_stream(cairo_write_func_t write_func, void *closure,
                                                     double width_in_points,
                                                     double height_in_points) {
  return TB_CAIRO(cairo_pdf_surface_create_for_stream)(write_func, closure, width_in_points,
                                                       height_in_points);
}
void cairo_pdf_surface_set_size(cairo_surface_t *surface, double width_in_points,
                                double height_in_points) {
  TB_CAIRO(cairo_pdf_surface_set_size)(surface, width_in_points, height_in_points);
}
void cairo_pdf_surface_set_metadata(cairo_surface_t *surface, cairo_pdf_metadata_t metadata,
                                    const char *utf8) {
  TB_CAIRO(cairo_pdf_surface_set_metadata)(surface, metadata, utf8);
}
cairo_surface_t *cairo_image_surface_create(cairo_format_t format, int width, int height) {
  return TB_CAIRO(cairo_image_surface_create)(format, width, height);
}
cairo_surface_t *cairo_image_surface_create_for_data(unsigned char *data, cairo_format_t format,
                                                     int width, int height, int stride) {
  return TB_CAIRO(cairo_image_surface_create_for_data)(data, format, width, height, stride);
}
unsigned char *cairo_image_surface_get_data(cairo_surface_t *surface) {
  return TB_CAIRO(cairo_image_surface_get_data)(surface);
}
int cairo_image_surface_get_stride(cairo_surface_t *surface) {
  return TB_CAIRO(cairo_image_surface_get_stride)(surface);
}
void cairo_surface_flush(cairo_surface_t *surface) { TB_CAIRO(cairo_surface_flush)(surface); }
void cairo_surface_mark_dirty(cairo_surface_t *surface) {
  TB_CAIRO(cairo_surface_mark_dirty)(surface);
}
void cairo_surface_finish(cairo_surface_t *surface) { TB_CAIRO(cairo_surface_finish)(surface); }
cairo_status_t cairo_surface_status(cairo_surface_t *surface) {
  return TB_CAIRO(cairo_surface_status)(surface);
}
void cairo_surface_destroy(cairo_surface_t *surface) { TB_CAIRO(cairo_surface_destroy)(surface); }

// The drawing context.
cairo_t *cairo_create(cairo_surface_t *target) { return TB_CAIRO(cairo_create)(target); }
void cairo_destroy(cairo_t *cr) { TB_CAIRO(cairo_destroy)(cr); }
cairo_status_t cairo_status(cairo_t *cr) { return TB_CAIRO(cairo_status)(cr); }
void cairo_save(cairo_t *cr) { TB_CAIRO(cairo_save)(cr); }
void cairo_restore(cairo_t *cr) { TB_CAIRO(cairo_restore)(cr); }
void cairo_show_page(cairo_t *cr) { TB_CAIRO(cairo_show_page)(cr); }
void cairo_scale(cairo_t *cr, double sx, double sy) { TB_CAIRO(cairo_scale)(cr, sx, sy); }
void cairo_translate(cairo_t *cr, double tx, double ty) { TB_CAIRO(cairo_translate)(cr, tx, ty); }
void cairo_identity_matrix(cairo_t *cr) { TB_CAIRO(cairo_identity_matrix)(cr); }
void cairo_clip(cairo_t *cr) { TB_CAIRO(cairo_clip)(cr); }
void cairo_reset_clip(cairo_t *cr) { TB_CAIRO(cairo_reset_clip)(cr); }
void cairo_set_antialias(cairo_t *cr, cairo_antialias_t antialias) {
  TB_CAIRO(cairo_set_antialias)(cr, antialias);
}

// Sources and painting.
void cairo_set_source_rgb(cairo_t *cr, double red, double green, double blue) {
  TB_CAIRO(cairo_set_source_rgb)(cr, red, green, blue);
}
void cairo_set_source_surface(cairo_t *cr, cairo_surface_t *surface, double x, double y) {
  TB_CAIRO(cairo_set_source_surface)(cr, surface, x, y);
}
cairo_pattern_t *cairo_get_source(cairo_t *cr) { return TB_CAIRO(cairo_get_source)(cr); }
void cairo_pattern_set_filter(cairo_pattern_t *pattern, cairo_filter_t filter) {
  TB_CAIRO(cairo_pattern_set_filter)(pattern, filter);
}
void cairo_paint(cairo_t *cr) { TB_CAIRO(cairo_paint)(cr); }

// Paths.
void cairo_new_path(cairo_t *cr) { TB_CAIRO(cairo_new_path)(cr); }
void cairo_move_to(cairo_t *cr, double x, double y) { TB_CAIRO(cairo_move_to)(cr, x, y); }
void cairo_line_to(cairo_t *cr, double x, double y) { TB_CAIRO(cairo_line_to)(cr, x, y); }
void cairo_close_path(cairo_t *cr) { TB_CAIRO(cairo_close_path)(cr); }
void cairo_rectangle(cairo_t *cr, double x, double y, double width, double height) {
  TB_CAIRO(cairo_rectangle)(cr, x, y, width, height);
}
void cairo_fill(cairo_t *cr) { TB_CAIRO(cairo_fill)(cr); }
void cairo_fill_preserve(cairo_t *cr) { TB_CAIRO(cairo_fill_preserve)(cr); }
void cairo_stroke(cairo_t *cr) { TB_CAIRO(cairo_stroke)(cr); }
void cairo_stroke_preserve(cairo_t *cr) { TB_CAIRO(cairo_stroke_preserve)(cr); }
void cairo_set_line_width(cairo_t *cr, double width) { TB_CAIRO(cairo_set_line_width)(cr, width); }
void cairo_set_line_join(cairo_t *cr, cairo_line_join_t line_join) {
  TB_CAIRO(cairo_set_line_join)(cr, line_join);
}

}  // extern "C"
