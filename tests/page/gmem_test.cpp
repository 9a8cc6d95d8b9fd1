// Memory blocks, the out-of-memory handler and its box, and the three page buffers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/memory_faults.h"
#include "page_test_util.h"

namespace {

using Memory = PageDirTest;

int nHandlerCalls = 0;
int nRetriesLeft = 0;
std::vector<DWORD> handlerCounts;
void *innerBlock = reinterpret_cast<void *>(1);

int CountingHandler(DWORD byteCount) {
  nHandlerCalls++;
  handlerCounts.push_back(byteCount);
  return nRetriesLeft-- > 0;
}

// Allocates while it is asked, as a handler whose box pumps messages may.
int ReentrantHandler(DWORD) {
  nHandlerCalls++;
  innerBlock = MemAlloc(16);
  return 1;
}

TEST(MemAlloc, BlocksAreZeroFilledAndFreed) {
  BYTE *p = static_cast<BYTE *>(MemAlloc(100000));
  ASSERT_NE(nullptr, p);
  int nonZero = 0;
  for (int i = 0; i < 100000; i++) nonZero += p[i] != 0;
  EXPECT_EQ(0, nonZero);
  p[99999] = 1;
  MemFree(p);
  MemFree(nullptr);  // a null block is skipped
}

TEST(MemAlloc, RetriesAsLongAsTheHandlerSaysSo) {
  EXPECT_EQ(nullptr, SetOutOfMemoryHandler(CountingHandler));
  tbw::FailNextGlobalAllocs(3);
  nRetriesLeft = 3;
  void *p = MemAlloc(1234);
  EXPECT_NE(nullptr, p);
  EXPECT_EQ(3, nHandlerCalls);
  EXPECT_EQ(std::vector<DWORD>(3, 1234), handlerCounts);
  MemFree(p);

  tbw::FailNextGlobalAllocs(5);
  nHandlerCalls = 0;
  nRetriesLeft = 1;
  EXPECT_EQ(nullptr, MemAlloc(10)) << "the handler gave up after one retry";
  EXPECT_EQ(2, nHandlerCalls);
  tbw::FailNextGlobalAllocs(0);

  EXPECT_EQ(CountingHandler, SetOutOfMemoryHandler(nullptr));
  tbw::FailNextGlobalAllocs(1);
  EXPECT_EQ(nullptr, MemAlloc(10)) << "no handler: no retry";
  tbw::FailNextGlobalAllocs(0);
}

TEST(MemAlloc, AllocationInsideTheHandlerFailsAtOnce) {
  SetOutOfMemoryHandler(ReentrantHandler);
  tbw::FailNextGlobalAllocs(2);  // the outer attempt and the one inside the handler
  void *p = MemAlloc(64);
  EXPECT_NE(nullptr, p) << "the outer allocation is retried";
  EXPECT_EQ(1, nHandlerCalls) << "no second handler call stacked inside the first";
  EXPECT_EQ(nullptr, innerBlock);
  MemFree(p);
  SetOutOfMemoryHandler(nullptr);
}

TEST_F(Memory, OutOfMemoryBoxOffersRetryAndCancel) {
  tbh::AnswerMessageBoxes({IDRETRY, IDCANCEL});
  EXPECT_EQ(1, OutOfMemoryBox(303600));
  EXPECT_EQ(0, OutOfMemoryBox(303600));
  const auto boxes = tbh::MessageBoxes();
  ASSERT_EQ(2u, boxes.size());
  EXPECT_EQ("There is not enough memory to play this game.", boxes[0].text);
  EXPECT_EQ("Error", boxes[0].caption);
  EXPECT_EQ(unsigned(MB_RETRYCANCEL), boxes[0].type);
}

TEST_F(Memory, PageBuffersAreTheirSizesAndZeroFilled) {
  // The fixture allocated them.
  for (BYTE *p : {lpDib, lpDibClear, lpDibPrint}) ASSERT_NE(nullptr, p);
  // The last byte of each is there (the address sanitizer guards the bounds).
  lpDib[303599] = lpDibClear[303599] = lpDibPrint[312623] = 0;
  int nonZero = 0;
  for (int i = 0; i < 303600; i++) nonZero += lpDib[i] != 0 || lpDibClear[i] != 0;
  for (int i = 0; i < 312624; i++) nonZero += lpDibPrint[i] != 0;
  EXPECT_EQ(0, nonZero);
}

TEST_F(Memory, ShortageOffersRetryAndAfterCancelRaisesTheAssertionAndFreesAll) {
  MemFree(lpDib);
  MemFree(lpDibClear);
  MemFree(lpDibPrint);
  lpDib = lpDibClear = lpDibPrint = nullptr;
  SetOutOfMemoryHandler(OutOfMemoryBox);
  // The page buffer fails, is retried and fails again, then the user gives up.
  tbw::FailNextGlobalAllocs(2);
  tbh::AnswerMessageBoxes({IDRETRY, IDCANCEL, IDOK});
  EXPECT_EQ(0, AllocPageBuffers());
  tbw::FailNextGlobalAllocs(0);
  const auto boxes = tbh::MessageBoxes();
  ASSERT_EQ(3u, boxes.size());
  EXPECT_EQ("There is not enough memory to play this game.", boxes[0].text);
  EXPECT_EQ("There is not enough memory to play this game.", boxes[1].text);
  EXPECT_EQ("at line 20 in file Gmem: \"lpDib\": OK to continue.", boxes[2].text);
  EXPECT_EQ(nullptr, lpDib);
  EXPECT_EQ(nullptr, lpDibClear);
  EXPECT_EQ(nullptr, lpDibPrint);

  // With memory back, the same call gets all three.
  EXPECT_EQ(1, AllocPageBuffers());
  EXPECT_EQ(3u, tbh::MessageBoxes().size());
}

}  // namespace
