// Printer DCs: a document recorded as PDF at the printer's resolution, handed to the job's
// sink at EndDoc.
#pragma once
#include <memory>

#include "gdi/objects.h"
#include "gdi/pdf_sheet.h"

namespace tbw::gdi {

// Makes a printer DC over `page` (its size, resolution and sink filled in by the caller, the
// Print dialog).
HDC CreatePrinterDcObject(std::unique_ptr<PrinterPage> page);

// DeleteDC of a printer DC: a job still open is abandoned.
void ClosePrinterJob(HDC hdc, Dc *dc);

// Runs the program's abort procedure, as a printer driver does while it spools; false when
// the procedure asks to cancel. Sinks call it while they send.
bool PollAbortProc(HDC hdc);

// The sheet a printer DC draws on now; null outside a page. `isPrinter` tells whether hdc
// is a printer DC at all (drawing on one outside a page is accepted and does nothing).
PdfSheet *PrinterSheet(HDC hdc, bool *isPrinter);

}  // namespace tbw::gdi

namespace tbw::gdi {

struct DibFormat;

// The drawing calls on a printer DC; each returns false when hdc is not a printer DC (the
// caller then draws as usual) and otherwise puts the call's result in *result.
bool PrinterBlit(HDC hdc, int x, int y, int w, int h, HDC hdcSrc, int sx, int sy, int sw, int sh,
                 DWORD rop, BOOL *result);
// Source rows are counted top-down from syTop.
bool PrinterDib(HDC hdc, int x, int y, int w, int h, const DibFormat &f, const uint8_t *bits,
                int sx, int syTop, int sw, int sh);
bool PrinterPolygon(HDC hdc, const POINT *pts, int n);

}  // namespace tbw::gdi
