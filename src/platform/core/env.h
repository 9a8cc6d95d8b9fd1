// The layer's switches in the environment (HACKING.md lists them).
#pragma once
#include <cstdlib>
#include <cstring>

namespace tbw {

// A switch is on when the variable is set, not empty and not "0".
inline bool EnvFlag(const char *name) {
  const char *v = std::getenv(name);
  return v != nullptr && v[0] != '\0' && std::strcmp(v, "0") != 0;
}

}  // namespace tbw
