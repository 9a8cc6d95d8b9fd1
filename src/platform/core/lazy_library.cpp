#include "core/lazy_library.h"

#include <dlfcn.h>

#include <cstdio>

namespace tbw {

void *LazyLibrary::Find(const char *name) {
  std::call_once(opened_, [this] {
    // Local: its symbols stay out of the process's global scope, where the forwarders are.
    handle_ = dlopen(soname_, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) std::fprintf(stderr, "%s\n", dlerror());
  });
  return handle_ ? dlsym(handle_, name) : nullptr;
}

}  // namespace tbw
