// Where the Print dialog can send a sheet: the system's printers (the driver table's
// Printers), and a PDF file in the current folder.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gdi/pdf_sheet.h"
#include "winapi.h"

namespace tbw::commdlg {

struct Destination {
  enum Kind { kPrinter, kPdfFile, kFixed };
  Kind kind = kPdfFile;
  std::string label;    // as the dialog lists it
  std::string printer;  // kPrinter: its name for the driver's Printers
  // kFixed: the sheet is given here and its PDF written to `outputPath`.
  // A printable area of 0 x 0 is allowed here. `whileSending` runs as the document is sent.
  gdi::SheetGeometry geometry;
  std::string outputPath;
  std::function<void()> whileSending;
};

// The label of the PDF file entry, always listed last.
inline constexpr const char *kSaveAsPdf = "Save as PDF";

// The system's destinations, the default one first, then "Save as PDF".
std::vector<Destination> ListDestinations();

// A printer DC for the destination, its sheet as the printer reports it (the PDF file: the
// locale's A4 or Letter at 300 dpi); null when it cannot be made.
HDC CreateDestinationDc(const Destination &d);

// For tests: list only this destination (and "Save as PDF") instead of the system's; an
// empty optional goes back to the system's.
void SetFixedDestination(std::optional<Destination> d);

}  // namespace tbw::commdlg
