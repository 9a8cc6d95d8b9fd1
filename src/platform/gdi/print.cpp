// The print job calls on a printer DC: a document of pages recorded as PDF, handed to the
// job's sink when it ends.
#include "gdi/printer.h"
#include "winapi.h"

using namespace tbw;
using namespace tbw::gdi;

namespace {

constexpr int kSpAppAbort = -2;

PrinterPage *PageOf(HDC hdc) {
  Dc *dc = GetDc(hdc);
  return dc && dc->kind == DcKind::kPrinter ? dc->printer.get() : nullptr;
}

void Reset(PrinterPage *p) {
  p->inPage = false;
  p->inDoc = false;
  p->sheet.reset();
}

}  // namespace

namespace tbw::gdi {

void ClosePrinterJob(HDC, Dc *dc) {
  PrinterPage *p = dc->printer.get();
  if (!p) return;
  if (p->inDoc && p->sink) p->sink->Abort();
  Reset(p);
}

bool PollAbortProc(HDC hdc) {
  PrinterPage *p = PageOf(hdc);
  if (!p || !p->abortProc) return true;
  return p->abortProc(hdc, 0) != 0;
}

PdfSheet *PrinterSheet(HDC hdc, bool *isPrinter) {
  PrinterPage *p = PageOf(hdc);
  *isPrinter = p != nullptr;
  return p && p->inPage ? p->sheet.get() : nullptr;
}

}  // namespace tbw::gdi

int WINAPI StartDocA(HDC hdc, const DOCINFOA *lpdi) {
  PrinterPage *p = PageOf(hdc);
  if (!p || !p->sink || p->inDoc) return SP_ERROR;
  backend::SheetGeometry g{p->width,         p->height,         p->dpiX,    p->dpiY,
                           p->physicalWidth, p->physicalHeight, p->offsetX, p->offsetY};
  auto sheet = std::make_shared<PdfSheet>(g);
  if (!sheet->ok()) return SP_ERROR;
  std::string name = lpdi && lpdi->lpszDocName ? lpdi->lpszDocName : "";
  sheet->SetTitle(name);
  if (!p->sink->StartDoc(name)) return SP_ERROR;
  p->sheet = std::move(sheet);
  p->inDoc = true;
  return 1;
}

int WINAPI StartPage(HDC hdc) {
  PrinterPage *p = PageOf(hdc);
  if (!p || !p->inDoc || p->inPage) return SP_ERROR;
  p->inPage = true;
  return 1;
}

int WINAPI EndPage(HDC hdc) {
  PrinterPage *p = PageOf(hdc);
  if (!p || !p->inPage) return SP_ERROR;
  if (!PollAbortProc(hdc)) {
    AbortDoc(hdc);
    return kSpAppAbort;
  }
  p->sheet->EndPage();
  p->inPage = false;
  return p->sheet->ok() ? 1 : SP_ERROR;
}

int WINAPI EndDoc(HDC hdc) {
  PrinterPage *p = PageOf(hdc);
  if (!p || !p->inDoc) return SP_ERROR;
  if (p->inPage && EndPage(hdc) <= 0) return SP_ERROR;
  std::string pdf = p->sheet->Finish();
  bool ok = !pdf.empty() && p->sink->EndDoc(pdf, [hdc] { return PollAbortProc(hdc); });
  if (!ok) p->sink->Abort();
  Reset(p);
  return ok ? 1 : SP_ERROR;
}

int WINAPI AbortDoc(HDC hdc) {
  PrinterPage *p = PageOf(hdc);
  if (!p || !p->inDoc) return SP_ERROR;
  p->sink->Abort();
  Reset(p);
  return 1;
}

int WINAPI SetAbortProc(HDC hdc, ABORTPROC proc) {
  PrinterPage *p = PageOf(hdc);
  if (!p) return SP_ERROR;
  p->abortProc = proc;
  return 1;
}
