#include "kernel/handles.h"

#include <unistd.h>

#include <mutex>
#include <vector>

#include "backend/driver.h"
#include "tbw/kernel.h"

namespace tbw {
namespace {

constexpr uintptr_t kFirstHandle = 0x100;

struct HandleTable {
  std::mutex lock;
  std::vector<std::shared_ptr<KernelObject>> slots;
  std::vector<size_t> free;
};

HandleTable &Table() {
  static HandleTable *table = new HandleTable;  // outlives every static destructor
  return *table;
}

bool SlotOf(HANDLE h, size_t *slot) {
  const auto v = reinterpret_cast<uintptr_t>(h);
  if (v < kFirstHandle || (v - kFirstHandle) % 4 != 0) return false;
  *slot = (v - kFirstHandle) / 4;
  return true;
}

}  // namespace

FileObject::~FileObject() {
  if (fd >= 0) close(fd);
  if (written) NoteFilesChanged();
}

void NoteFilesChanged() {
  if (auto changed = backend::Current().filesChanged) changed();
}

HANDLE AddHandle(std::shared_ptr<KernelObject> object) {
  HandleTable &t = Table();
  std::lock_guard<std::mutex> guard(t.lock);
  size_t slot;
  if (!t.free.empty()) {
    slot = t.free.back();
    t.free.pop_back();
    t.slots[slot] = std::move(object);
  } else {
    slot = t.slots.size();
    t.slots.push_back(std::move(object));
  }
  return reinterpret_cast<HANDLE>(kFirstHandle + 4 * slot);
}

std::shared_ptr<KernelObject> FindHandle(HANDLE h) {
  size_t slot;
  if (!SlotOf(h, &slot)) return nullptr;
  HandleTable &t = Table();
  std::lock_guard<std::mutex> guard(t.lock);
  return slot < t.slots.size() ? t.slots[slot] : nullptr;
}

bool RemoveHandle(HANDLE h) {
  size_t slot;
  if (!SlotOf(h, &slot)) return false;
  std::shared_ptr<KernelObject> object;
  HandleTable &t = Table();
  {
    std::lock_guard<std::mutex> guard(t.lock);
    if (slot >= t.slots.size() || t.slots[slot] == nullptr) return false;
    object = std::move(t.slots[slot]);
    t.slots[slot] = nullptr;
    t.free.push_back(slot);
  }
  return true;  // `object` is released here, outside the lock
}

std::string HostPath(const char *path) {
  std::string out(path);
  for (char &c : out)
    if (c == '\\') c = '/';
  return out;
}

}  // namespace tbw

BOOL WINAPI CloseHandle(HANDLE hObject) {
  if (!tbw::RemoveHandle(hObject)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
