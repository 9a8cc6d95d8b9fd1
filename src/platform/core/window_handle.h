// The layout of a window handle: the owning process's id above a sequence number, so that a
// handle read from the process-shared cell is recognised as another process's window.
#pragma once
#include <cstdint>

namespace tbw {

// With 64-bit pointers the id takes bits 32..63. With 32-bit pointers (WebAssembly, i686) it
// takes the top 22 bits, enough for any Linux process id (the kernel keeps them below 2^22),
// and the sequence the low 10: a number is used again once its window is gone.
template <unsigned PointerBits>
struct HandleLayout {
  static_assert(PointerBits == 32 || PointerBits == 64);
  static constexpr unsigned kSeqBits = PointerBits == 64 ? 32 : 10;
  static constexpr uint64_t kSeqMask = (uint64_t{1} << kSeqBits) - 1;
  static constexpr uint64_t kPidLimit = uint64_t{1} << (PointerBits - kSeqBits);

  static constexpr uint64_t Make(uint32_t pid, uint32_t seq) {
    return (uint64_t{pid} << kSeqBits) | (seq & kSeqMask);
  }
  static constexpr uint32_t Pid(uint64_t handle) {
    return static_cast<uint32_t>(handle >> kSeqBits);
  }
  static constexpr uint32_t Seq(uint64_t handle) {
    return static_cast<uint32_t>(handle & kSeqMask);
  }
  // The sequence number after `seq`, in 1..kSeqMask (0 is never a window).
  static constexpr uint32_t NextSeq(uint32_t seq) { return seq >= kSeqMask ? 1u : seq + 1; }
};

using WindowHandleLayout = HandleLayout<sizeof(void *) * 8>;
static_assert(WindowHandleLayout::Make(0, static_cast<uint32_t>(WindowHandleLayout::kSeqMask)) <=
              UINTPTR_MAX);
static_assert(WindowHandleLayout::Make(static_cast<uint32_t>(WindowHandleLayout::kPidLimit - 1),
                                       0) <= UINTPTR_MAX);

}  // namespace tbw
