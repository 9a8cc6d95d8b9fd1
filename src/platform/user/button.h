// The layer's "button" window class.
#pragma once
#include "winapi.h"

namespace tbw::user {

WNDPROC ButtonWindowProc();

}  // namespace tbw::user
