// The box that stands in for the spooler's word when a printer did not print.
#pragma once
#include <string>

#include "winapi.h"

namespace tbw::commdlg {

inline constexpr const char *kCouldNotPrint = "The picture could not be printed.";

// A modal box owned by `owner`, captioned with the program's window title: kCouldNotPrint
// and `reason`. Returns when it is closed.
void ShowPrintFailure(HWND owner, const std::string &reason);

}  // namespace tbw::commdlg
