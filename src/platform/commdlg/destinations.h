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
  enum Kind { kPrinter, kPdfFile, kFixed, kLooking };
  Kind kind = kPdfFile;
  std::string label;    // as the dialog lists it
  std::string printer;  // kPrinter: its name for the driver's Printers
  // kPrinter: the sheet the printer reported when it was looked up.
  // kFixed: the sheet is given here and its PDF written to `outputPath`.
  // A printable area of 0 x 0 is allowed here. `whileSending` runs as the document is sent.
  backend::SheetGeometry geometry;
  std::string outputPath;
  std::function<void()> whileSending;
};

// The label of the PDF file entry, always listed last, and of the row that stands for the
// system's printers while they are looked up.
inline constexpr const char *kSaveAsPdf = "Save as PDF";
inline constexpr const char *kLookingForPrinters = "Looking for printers...";

// What can be listed at once: a row that stands for the system's printers while they are
// looked up (or the tests' fixed destination instead), then "Save as PDF".
std::vector<Destination> FirstDestinations();

// Asks for the system's printers and each one's sheet on a thread of its own, and hands
// them, the default one first, to `found` on the program's thread. The printing service's
// waits are its own; the program's thread never waits for them.
void LookUpPrinters(std::function<void(std::vector<Destination>)> found);

// A printer DC for the destination, its sheet as the printer reported it (the PDF file: the
// locale's A4 or Letter at 300 dpi); null when it cannot be made. A job that fails on a
// printer is reported in a box owned by `owner`.
HDC CreateDestinationDc(const Destination &d, HWND owner);

// For tests: list only this destination (and "Save as PDF") instead of the system's; an
// empty optional goes back to the system's.
void SetFixedDestination(std::optional<Destination> d);

}  // namespace tbw::commdlg
