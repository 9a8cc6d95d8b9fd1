// The print job calls. No printer back end is connected yet: a job cannot be started.
#include "gdi/printer.h"
#include "winapi.h"

using namespace tbw;
using namespace tbw::gdi;

namespace tbw::gdi {

void ClosePrinterJob(HDC, Dc *dc) {
  if (!dc->printer) return;
  dc->printer->inPage = false;
  dc->printer->inDoc = false;
  dc->printer->surface = Surface{};
}

}  // namespace tbw::gdi

int WINAPI StartDocA(HDC, const DOCINFOA *) { return SP_ERROR; }
int WINAPI EndDoc(HDC) { return SP_ERROR; }
int WINAPI AbortDoc(HDC) { return SP_ERROR; }
int WINAPI StartPage(HDC) { return SP_ERROR; }
int WINAPI EndPage(HDC) { return SP_ERROR; }

int WINAPI SetAbortProc(HDC hdc, ABORTPROC proc) {
  Dc *dc = GetDc(hdc);
  if (!dc || !dc->printer) return SP_ERROR;
  dc->printer->abortProc = proc;
  return 1;
}
