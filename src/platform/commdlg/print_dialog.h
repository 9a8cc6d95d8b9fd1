// The Print dialog drawn by the layer, and what tests can read of it.
#pragma once
#include <string>
#include <vector>

#include "winapi.h"

namespace tbw::commdlg {

struct PrintDialogState {
  bool open = false;
  std::vector<std::string> entries;  // as listed, "Save as PDF" last
  int selected = -1;
  bool looking = false;               // the printers are being looked up
  std::vector<std::string> onScreen;  // the rows on screen, top to bottom
  RECT rect{};                        // where the box is on the screen
  RECT bar{}, thumb{};                // the scrollbar and its thumb on the screen; empty: none
  int shown = 0;                      // how many times a Print dialog opened
};
PrintDialogState PrintDialogNow();  // any thread
// Blocks the calling (test) thread until a Print dialog is open with its printers listed;
// false after `limitMs` of real time.
bool WaitForPrinters(int limitMs);
void ResetPrintDialog();

}  // namespace tbw::commdlg
