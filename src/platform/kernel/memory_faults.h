// For tests: makes allocation fail on demand, as when memory runs out.
#pragma once

namespace tbw {

// The next `count` GlobalAlloc calls fail (ERROR_NOT_ENOUGH_MEMORY); 0 ends the failures.
void FailNextGlobalAllocs(int count);

}  // namespace tbw
