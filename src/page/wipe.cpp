#include "page/wipe.h"

int OnClearPage(HWND) { return 0; }
void ClearWipe() {}
