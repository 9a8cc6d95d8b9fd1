// The layer's "static" window class.
#pragma once
#include "winapi.h"

namespace tbw::user {

WNDPROC StaticWindowProc();

}  // namespace tbw::user
