// The browser build has no other processes to serve: a page runs one program, and another
// tab of the same site is kept from starting a second one by the page itself.
#include "core/contracts.h"

namespace tbw {

void StartRemoteWindowService() {}

LONG_PTR SendRemoteWindowCommand(HWND, int, LONG_PTR) { return 0; }

}  // namespace tbw
