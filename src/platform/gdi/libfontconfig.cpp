// fontconfig, opened when the first font is chosen (core/lazy_library.h): the program starts
// without it and what it brings, and a program whose text is never drawn never reads the font
// configuration. These are the calls the font code makes, each passed on to the library under
// its own name; a call that code starts making needs its line here (the link names it).
#include <fontconfig/fontconfig.h>

#include "core/lazy_library.h"

namespace {
constinit tbw::LazyLibrary g_fontconfig("libfontconfig.so.1");
}  // namespace
#define TB_FC(name) TB_LAZY_CALL(g_fontconfig, name)

extern "C" {

// The configuration.
FcConfig *FcInitLoadConfigAndFonts(void) { return TB_FC(FcInitLoadConfigAndFonts)(); }
void FcConfigDestroy(FcConfig *config) { TB_FC(FcConfigDestroy)(config); }
void FcFini(void) { TB_FC(FcFini)(); }

// Patterns and matching.
FcPattern *FcPatternCreate(void) { return TB_FC(FcPatternCreate)(); }
void FcPatternDestroy(FcPattern *p) { TB_FC(FcPatternDestroy)(p); }
FcBool FcPatternAddString(FcPattern *p, const char *object, const FcChar8 *s) {
  return TB_FC(FcPatternAddString)(p, object, s);
}
FcBool FcPatternAddInteger(FcPattern *p, const char *object, int i) {
  return TB_FC(FcPatternAddInteger)(p, object, i);
}
FcBool FcPatternAddBool(FcPattern *p, const char *object, FcBool b) {
  return TB_FC(FcPatternAddBool)(p, object, b);
}
FcResult FcPatternGetString(const FcPattern *p, const char *object, int n, FcChar8 **s) {
  return TB_FC(FcPatternGetString)(p, object, n, s);
}
FcResult FcPatternGetInteger(const FcPattern *p, const char *object, int n, int *i) {
  return TB_FC(FcPatternGetInteger)(p, object, n, i);
}
int FcWeightFromOpenType(int ot_weight) { return TB_FC(FcWeightFromOpenType)(ot_weight); }
FcBool FcConfigSubstitute(FcConfig *config, FcPattern *p, FcMatchKind kind) {
  return TB_FC(FcConfigSubstitute)(config, p, kind);
}
void FcDefaultSubstitute(FcPattern *pattern) { TB_FC(FcDefaultSubstitute)(pattern); }
FcPattern *FcFontMatch(FcConfig *config, FcPattern *p, FcResult *result) {
  return TB_FC(FcFontMatch)(config, p, result);
}

}  // extern "C"
