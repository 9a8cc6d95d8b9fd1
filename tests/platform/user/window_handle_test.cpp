// Window handles on either pointer width: the owner's process id and the sequence number
// come back out whole, and the 32-bit layout fits a 32-bit pointer.
#include <gtest/gtest.h>

#include "core/window_handle.h"

namespace {

template <typename Layout>
void ExpectRoundTrips(unsigned pointerBits) {
  const uint32_t pids[] = {1, 42, 32768, 4194303};  // 4194303: the largest Linux process id
  const uint32_t seqs[] = {1, 2, static_cast<uint32_t>(Layout::kSeqMask)};
  for (uint32_t pid : pids) {
    for (uint32_t seq : seqs) {
      const uint64_t h = Layout::Make(pid, seq);
      EXPECT_EQ(Layout::Pid(h), pid) << pointerBits << "-bit handle, pid " << pid << " seq " << seq;
      EXPECT_EQ(Layout::Seq(h), seq) << pointerBits << "-bit handle, pid " << pid << " seq " << seq;
      if (pointerBits == 32) {
        EXPECT_LE(h, uint64_t{UINT32_MAX}) << "32-bit handle, pid " << pid << " seq " << seq;
      }
    }
  }
  EXPECT_EQ(Layout::NextSeq(static_cast<uint32_t>(Layout::kSeqMask)), 1u)
      << pointerBits << "-bit sequence wraps past 0";
}

TEST(WindowHandle, OwnerAndSequenceSurviveEitherPointerWidth) {
  ExpectRoundTrips<tbw::HandleLayout<64>>(64);
  ExpectRoundTrips<tbw::HandleLayout<32>>(32);
}

}  // namespace
