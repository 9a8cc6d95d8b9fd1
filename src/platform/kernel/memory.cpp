// Global memory blocks. Every block stays at one address until freed; a moveable block's
// handle is distinct from its address (GlobalLock gives the address), a fixed block's handle
// is its address, as on Win32.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "kernel/memory_faults.h"
#include "tbw/kernel.h"

namespace {

struct Block {
  void *data;
  SIZE_T size;
  bool moveable;
  unsigned locks;
};

struct Blocks {
  std::mutex lock;
  std::unordered_map<uintptr_t, Block> byHandle;
  std::unordered_map<uintptr_t, uintptr_t> handleOfData;
  // Moveable handles are 4 more than a multiple of 8, so never a (16-aligned) block address.
  uintptr_t nextHandle = 0x10004;
};

Blocks &AllBlocks() {
  static Blocks *blocks = new Blocks;  // outlives static destructors that may still free
  return *blocks;
}

std::atomic<int> gFailuresToInject{0};

bool InjectFailure() {
  int n = gFailuresToInject.load();
  while (n > 0)
    if (gFailuresToInject.compare_exchange_weak(n, n - 1)) return true;
  return false;
}

// The block of a handle, or null with the last error set; with the lock held.
Block *BlockOf(Blocks &b, HGLOBAL h) {
  auto it = b.byHandle.find(reinterpret_cast<uintptr_t>(h));
  if (it != b.byHandle.end()) return &it->second;
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

// A 32-bit program cannot have a block of 2 GB or more.
constexpr SIZE_T kLargestBlock = 0x7FFFFFFF;

}  // namespace

namespace tbw {
void FailNextGlobalAllocs(int count) { gFailuresToInject.store(count < 0 ? 0 : count); }
}  // namespace tbw

HGLOBAL WINAPI GlobalAlloc(UINT uFlags, SIZE_T dwBytes) {
  if (dwBytes > kLargestBlock || InjectFailure()) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // A zero-sized block still gets an address of its own.
  const SIZE_T bytes = dwBytes == 0 ? 1 : dwBytes;
  void *data = (uFlags & GMEM_ZEROINIT) ? std::calloc(1, bytes) : std::malloc(bytes);
  if (data == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  const bool moveable = (uFlags & GMEM_MOVEABLE) != 0;
  Blocks &b = AllBlocks();
  std::lock_guard<std::mutex> guard(b.lock);
  const uintptr_t handle = moveable ? (b.nextHandle += 8) : reinterpret_cast<uintptr_t>(data);
  b.byHandle[handle] = Block{data, dwBytes, moveable, 0};
  b.handleOfData[reinterpret_cast<uintptr_t>(data)] = handle;
  return reinterpret_cast<HGLOBAL>(handle);
}

LPVOID WINAPI GlobalLock(HGLOBAL hMem) {
  Blocks &b = AllBlocks();
  std::lock_guard<std::mutex> guard(b.lock);
  Block *block = BlockOf(b, hMem);
  if (block == nullptr) return nullptr;
  if (block->moveable) ++block->locks;
  return block->data;
}

BOOL WINAPI GlobalUnlock(HGLOBAL hMem) {
  Blocks &b = AllBlocks();
  std::lock_guard<std::mutex> guard(b.lock);
  Block *block = BlockOf(b, hMem);
  if (block == nullptr) return FALSE;
  // TRUE while the block stays locked; FALSE with no error once it is unlocked.
  if (block->locks == 0) {
    SetLastError(ERROR_NOT_LOCKED);
    return FALSE;
  }
  --block->locks;
  SetLastError(ERROR_SUCCESS);
  return block->locks > 0 ? TRUE : FALSE;
}

HGLOBAL WINAPI GlobalFree(HGLOBAL hMem) {
  if (hMem == nullptr) return nullptr;
  void *data;
  {
    Blocks &b = AllBlocks();
    std::lock_guard<std::mutex> guard(b.lock);
    auto it = b.byHandle.find(reinterpret_cast<uintptr_t>(hMem));
    if (it == b.byHandle.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return hMem;  // failure: the handle comes back
    }
    data = it->second.data;
    b.handleOfData.erase(reinterpret_cast<uintptr_t>(data));
    b.byHandle.erase(it);
  }
  std::free(data);
  return nullptr;
}

HGLOBAL WINAPI GlobalHandle(LPCVOID pMem) {
  Blocks &b = AllBlocks();
  std::lock_guard<std::mutex> guard(b.lock);
  auto it = b.handleOfData.find(reinterpret_cast<uintptr_t>(pMem));
  if (it == b.handleOfData.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return reinterpret_cast<HGLOBAL>(it->second);
}
