// Printer DCs: a page surface at the printer's resolution that the print job takes at EndPage.
#pragma once
#include <memory>

#include "gdi/objects.h"

namespace tbw::gdi {

// Makes a printer DC over `page` (its size, resolution and job filled in by the caller, the
// Print dialog). The surface is allocated by StartPage.
HDC CreatePrinterDcObject(std::unique_ptr<PrinterPage> page);

// DeleteDC of a printer DC: ends a job that is still open.
void ClosePrinterJob(HDC hdc, Dc *dc);

}  // namespace tbw::gdi
