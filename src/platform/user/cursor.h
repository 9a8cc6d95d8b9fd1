// Cursors and icons behind HCURSOR / HICON.
#pragma once
#include <string>

#include "core/contracts.h"
#include "winapi.h"

namespace tbw::user {

std::string CurrentCursorName();
void ResetCursors();

}  // namespace tbw::user
