// The Print dialog drawn by the layer, and what tests can read of it.
#pragma once
#include <string>
#include <vector>

namespace tbw::commdlg {

struct PrintDialogState {
  bool open = false;
  std::vector<std::string> entries;  // as listed, "Save as PDF" last
  int selected = -1;
  int shown = 0;  // how many times a Print dialog opened
};
PrintDialogState PrintDialogNow();  // any thread
void ResetPrintDialog();

}  // namespace tbw::commdlg
