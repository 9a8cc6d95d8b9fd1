// What the browser's C library lacks that the layer calls: the timer slack asked of Linux
// (prctl) has no meaning there and is refused.
#include <cerrno>

extern "C" int prctl(int, ...) {
  errno = EINVAL;
  return -1;
}
