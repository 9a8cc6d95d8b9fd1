// Message boxes drawn by the layer, and their record for the test harness.
#pragma once
#include <string>
#include <vector>

#include "winapi.h"

namespace tbw::user {

inline constexpr const char *kMessageBoxClass = "TbwMessageBox";
WNDPROC MessageBoxWindowProc();

struct BoxRecord {
  std::string caption, text;
  unsigned type = 0;
  int result = 0;
};
std::vector<BoxRecord> MessageBoxRecords();
bool MessageBoxIsOpen();
// Answers for boxes, used in order, each box taking one, without input. Any thread.
void QueueMessageBoxAnswers(const std::vector<int> &answers);
void ResetMessageBoxes();
// From now on every box is answered at once with `answer` (0: boxes as usual again), with no
// window and no record kept.
void AnswerEveryMessageBoxAtOnce(int answer);

}  // namespace tbw::user
