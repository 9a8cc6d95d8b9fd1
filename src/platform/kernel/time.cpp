// GetTickCount and Sleep, over the backend's clock.
#include "backend/driver.h"
#include "core/contracts.h"
#include "winapi.h"

DWORD WINAPI GetTickCount(void) { return tbw::AppTickRead(); }

void WINAPI Sleep(DWORD dwMilliseconds) {
  tbw::NoteProgramCall();
  tbw::backend::TheClock().Sleep(dwMilliseconds);
}
