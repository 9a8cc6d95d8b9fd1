// Input as it comes from the display or the test harness (backend::RawInput), before it
// becomes messages.
#pragma once
#include "backend/driver.h"

namespace tbw::user {

using backend::RawInput;

// Any thread: queues input for the program's thread and wakes it.
void QueueRawInput(const RawInput &in);
// The last pointer position given (what GetCursorPos reports).
void LastPointer(int *x, int *y);

}  // namespace tbw::user
