// Printer DCs: a page surface at the printer's resolution, handed to the job's sink at EndPage.
#pragma once
#include <memory>

#include "gdi/objects.h"

namespace tbw::gdi {

// Makes a printer DC over `page` (its size, resolution and sink filled in by the caller, the
// Print dialog). The page's pixels exist between StartPage and EndPage.
HDC CreatePrinterDcObject(std::unique_ptr<PrinterPage> page);

// DeleteDC of a printer DC: a job still open is abandoned.
void ClosePrinterJob(HDC hdc, Dc *dc);

// Runs the program's abort procedure, as a printer driver does while it spools; false when
// the procedure asks to cancel. Sinks may call it during long work.
bool PollAbortProc(HDC hdc);

}  // namespace tbw::gdi
