// A run of GetTickCount reads that keep giving the same value with nothing else called in
// between is a busy wait: the layer then waits for the clock's next step itself (the desktop's
// clock sleeps) instead of letting the program spin. Reads with other calls between them are
// the program's work going on, and a clock that moves is not waited for.
#include <gtest/gtest.h>

#include <functional>

#include "harness/harness.h"
#include "winapi.h"

namespace {

TEST(TickWait, OnlyRepeatedReadsWithNothingBetweenAreTakenForABusyWait) {
  struct Case {
    const char *between;
    uint32_t readStep;
    std::function<void()> call;
    bool waits;
  } cases[] = {
      {"nothing", 0, [] {}, true},
      {"nothing, the clock moving", 1, [] {}, false},
      {"PeekMessage", 0,
       [] {
         MSG m;
         PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);
       },
       false},
      {"timeGetTime", 0, [] { timeGetTime(); }, false},
      {"Sleep(0)", 0, [] { Sleep(0); }, false},
      {"drawing on the screen", 0,
       [] {
         HDC hdc = GetDC(nullptr);
         SetPixel(hdc, 1, 1, RGB(1, 2, 3));
         ReleaseDC(nullptr, hdc);
       },
       false},
  };
  for (const Case &c : cases) {
    tbh::Reset();
    tbh::Pump();  // this is the program's thread
    tbh::SetReadStep(c.readStep);
    const int before = tbh::TickWaits();
    for (int i = 0; i < 100; i++) {
      GetTickCount();
      c.call();
    }
    const int waits = tbh::TickWaits() - before;
    if (c.waits) {
      EXPECT_GE(waits, 10) << "busy waits in 100 reads with " << c.between << " between them";
    } else {
      EXPECT_EQ(0, waits) << "busy waits in 100 reads with " << c.between << " between them";
    }
  }
}

}  // namespace
