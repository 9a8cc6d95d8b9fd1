// The browser build has no cairo: a printer DC records nothing and its job fails, which the
// Print dialog reports as on the desktop when a document cannot be made.
#include "gdi/pdf_sheet.h"

namespace tbw::gdi {

struct PdfSheet::Impl {};

PdfSheet::PdfSheet(const backend::SheetGeometry &) {}
PdfSheet::~PdfSheet() = default;
bool PdfSheet::ok() const { return false; }
void PdfSheet::SetTitle(const std::string &) {}
void PdfSheet::Image(double, double, double, double, const Surface &) {}
void PdfSheet::Rect(double, double, double, double, uint32_t) {}
void PdfSheet::Polygon(const std::vector<std::pair<int, int>> &, int64_t, int64_t, int) {}
void PdfSheet::EndPage() {}
std::string PdfSheet::Finish() { return {}; }

}  // namespace tbw::gdi
