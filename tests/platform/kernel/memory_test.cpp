// Global memory blocks as the page buffers use them: zero-filled, at one address until freed,
// found again from their address, and failing on demand.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/kernel/memory_faults.h"
#include "winapi.h"

namespace {

TEST(GlobalMemory, MoveableZeroFilledBlockKeepsItsAddress) {
  const SIZE_T size = 303600;
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  ASSERT_NE(h, nullptr);
  auto *p = static_cast<unsigned char *>(GlobalLock(h));
  ASSERT_NE(p, nullptr);
  EXPECT_NE(static_cast<void *>(p), h);  // a moveable block's handle is not its address
  bool allZero = true;
  for (SIZE_T i = 0; i < size; ++i) allZero = allZero && p[i] == 0;
  EXPECT_TRUE(allZero);
  std::memset(p, 0xAB, size);
  EXPECT_EQ(GlobalLock(h), p);  // locked again: the same address
  EXPECT_EQ(GlobalHandle(p), h);
  EXPECT_TRUE(GlobalUnlock(h));   // still locked once
  EXPECT_FALSE(GlobalUnlock(h));  // now unlocked, which is not a failure
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(GlobalFree(h), nullptr);
  EXPECT_EQ(GlobalHandle(p), nullptr);  // gone
  EXPECT_EQ(GlobalLock(h), nullptr);
}

TEST(GlobalMemory, FixedBlockIsItsOwnHandle) {
  HGLOBAL h = GlobalAlloc(GPTR, 64);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GlobalLock(h), h);
  EXPECT_EQ(GlobalHandle(h), h);
  EXPECT_EQ(static_cast<unsigned char *>(h)[63], 0);
  EXPECT_EQ(GlobalFree(h), nullptr);
  // Freeing something that is not a block fails and hands it back.
  int local = 0;
  EXPECT_EQ(GlobalFree(&local), &local);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(GlobalMemory, AllocationFailsWhenAskedOrTooLarge) {
  tbw::FailNextGlobalAllocs(2);
  EXPECT_EQ(GlobalAlloc(GHND, 16), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  EXPECT_EQ(GlobalAlloc(GHND, 16), nullptr);
  HGLOBAL h = GlobalAlloc(GHND, 16);
  EXPECT_NE(h, nullptr);
  GlobalFree(h);
  // Beyond what a 32-bit program could ever get.
  EXPECT_EQ(GlobalAlloc(GHND, static_cast<SIZE_T>(0x80000000u)), nullptr);
}

}  // namespace
