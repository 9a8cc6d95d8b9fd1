// FreeType, opened when the first font is made (core/lazy_library.h): the program starts
// without it and the libraries it brings (libpng, brotli, zlib). These are the calls the font
// code makes, each passed on to the library under its own name; a call that code starts making
// needs its line here (the link names it).
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include "core/lazy_library.h"

namespace {
constinit tbw::LazyLibrary g_freetype("libfreetype.so.6");
}  // namespace
#define TB_FT(name) TB_LAZY_CALL(g_freetype, name)

extern "C" {

FT_Error FT_Init_FreeType(FT_Library *alibrary) { return TB_FT(FT_Init_FreeType)(alibrary); }
FT_Error FT_New_Face(FT_Library library, const char *filepathname, FT_Long face_index,
                     FT_Face *aface) {
  return TB_FT(FT_New_Face)(library, filepathname, face_index, aface);
}
FT_Error FT_New_Memory_Face(FT_Library library, const FT_Byte *file_base, FT_Long file_size,
                            FT_Long face_index, FT_Face *aface) {
  return TB_FT(FT_New_Memory_Face)(library, file_base, file_size, face_index, aface);
}
FT_Error FT_Done_Face(FT_Face face) { return TB_FT(FT_Done_Face)(face); }
void *FT_Get_Sfnt_Table(FT_Face face, FT_Sfnt_Tag tag) {
  return TB_FT(FT_Get_Sfnt_Table)(face, tag);
}
FT_Error FT_Set_Char_Size(FT_Face face, FT_F26Dot6 char_width, FT_F26Dot6 char_height,
                          FT_UInt horz_resolution, FT_UInt vert_resolution) {
  return TB_FT(FT_Set_Char_Size)(face, char_width, char_height, horz_resolution, vert_resolution);
}
FT_UInt FT_Get_Char_Index(FT_Face face, FT_ULong charcode) {
  return TB_FT(FT_Get_Char_Index)(face, charcode);
}
FT_Error FT_Load_Glyph(FT_Face face, FT_UInt glyph_index, FT_Int32 load_flags) {
  return TB_FT(FT_Load_Glyph)(face, glyph_index, load_flags);
}
void FT_GlyphSlot_Embolden(FT_GlyphSlot slot) { TB_FT(FT_GlyphSlot_Embolden)(slot); }
void FT_GlyphSlot_Oblique(FT_GlyphSlot slot) { TB_FT(FT_GlyphSlot_Oblique)(slot); }
FT_Error FT_Render_Glyph(FT_GlyphSlot slot, FT_Render_Mode render_mode) {
  return TB_FT(FT_Render_Glyph)(slot, render_mode);
}

}  // extern "C"
