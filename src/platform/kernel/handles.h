// The process's table of kernel handles (files, mutexes). Handle values are small multiples
// of 4, so that they also serve as HFILE values of the old file calls.
#pragma once
#include <memory>
#include <string>

#include "tbw/types.h"

namespace tbw {

struct KernelObject {
  virtual ~KernelObject() = default;
};

struct FileObject : KernelObject {
  int fd = -1;
  bool written = false;  // closing it tells the backend that the files changed
  explicit FileObject(int f) : fd(f) {}
  ~FileObject() override;
};

HANDLE AddHandle(std::shared_ptr<KernelObject> object);
std::shared_ptr<KernelObject> FindHandle(HANDLE h);
// Removes the handle; the object goes when its last user lets go. False for an unknown handle.
bool RemoveHandle(HANDLE h);

template <class T>
std::shared_ptr<T> FindHandleAs(HANDLE h) {
  return std::dynamic_pointer_cast<T>(FindHandle(h));
}

// A file was written and closed, renamed or deleted: the backend may have to write the
// files through to where they are kept (the browser's storage).
void NoteFilesChanged();

// A path as the program wrote it, for the host: '\' separators become '/'.
std::string HostPath(const char *path);

}  // namespace tbw
