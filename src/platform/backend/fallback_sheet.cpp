// The sheet where a printer tells nothing of its paper.
#include <cstdlib>
#include <string>

#include "backend/driver.h"

namespace tbw::backend {

namespace {

// Letter in the Americas that use it, A4 everywhere else.
bool LetterLocale() {
  for (const char *n : {"LC_ALL", "LC_PAPER", "LANG"}) {
    const char *v = std::getenv(n);
    if (!v || !*v) continue;
    std::string s = v;
    for (const char *t : {"_US", "_CA", "_MX", "_PH", "_CL", "_CO", "_VE"})
      if (s.find(t) != std::string::npos) return true;
    return false;
  }
  return false;
}

}  // namespace

SheetGeometry FallbackSheet(int dpiX, int dpiY) {
  if (dpiY <= 0) dpiY = dpiX;
  // A4 is 210 x 297 mm, Letter 8.5 x 11 inches.
  bool letter = LetterLocale();
  SheetGeometry g;
  g.dpiX = dpiX;
  g.dpiY = dpiY;
  g.width = g.physicalWidth = static_cast<int>(letter ? 8.5 * dpiX + 0.5 : 210 * dpiX / 25.4 + 0.5);
  g.height = g.physicalHeight =
      static_cast<int>(letter ? 11.0 * dpiY + 0.5 : 297 * dpiY / 25.4 + 0.5);
  return g;
}

}  // namespace tbw::backend
