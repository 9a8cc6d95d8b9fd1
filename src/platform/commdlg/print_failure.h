// The box that stands in for the spooler's word when a printer did not print, in the look of
// the program's own dialogs.
#pragma once
#include <string>

#include "winapi.h"

namespace tbw::commdlg {

inline constexpr const char *kCouldNotPrint = "The picture could not be printed.";

// A modal box owned by `owner`, titled with the program's window title: kCouldNotPrint and
// `reason` (UTF-8, as the print service gives it), with OK. Returns when it is closed.
void ShowPrintFailure(HWND owner, const std::string &reason);

// What tests can read of it. Any thread.
struct PrintFailureState {
  bool open = false;
  std::string title, text;  // text: kCouldNotPrint, a blank line, the reason
  int shown = 0;
};
PrintFailureState PrintFailureNow();

}  // namespace tbw::commdlg
