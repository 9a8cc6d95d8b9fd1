// Input as it comes from the display or the test harness, before it becomes messages.
#pragma once

namespace tbw::user {

struct RawInput {
  enum Kind {
    kMove,
    kButtonDown,
    kButtonUp,
    kKeyDown,
    kKeyUp,
    kActivate,   // the program gained (active) or lost the desktop's focus
    kClose,      // the user asked to close the program's window
    kMinimized,  // the display window was minimised (active = false) or restored (true)
  };
  Kind kind = kMove;
  int x = 0, y = 0;  // screen coordinates
  int button = 0;    // 0 left, 1 right, 2 middle
  int vk = 0;
  bool repeat = false;
  bool active = false;
};

// Any thread: queues input for the program's thread and wakes it.
void QueueRawInput(const RawInput &in);
// The last pointer position given (what GetCursorPos reports).
void LastPointer(int *x, int *y);

}  // namespace tbw::user
