#include "resources/resource_lookup.h"

#include <cctype>
#include <cstring>

#include "core/contracts.h"
#include "tbw/kernel.h"

namespace tbw {
namespace {

std::string NumberKey(unsigned long n) { return "#" + std::to_string(n); }

std::string Upper(const char *s) {
  std::string out(s);
  for (char &c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// "#0038" and "#38" name the same resource, as in FindResource.
std::string NormalisedName(const char *s) {
  if (s[0] == '#' && s[1] != '\0') {
    unsigned long n = 0;
    const char *p = s + 1;
    while (*p >= '0' && *p <= '9' && n <= 0xFFFF) n = n * 10 + static_cast<unsigned>(*p++ - '0');
    if (*p == '\0' && n <= 0xFFFF) return NumberKey(n);
  }
  return Upper(s);
}

}  // namespace

std::string ResourceTypeKey(const char *type) {
  if (type == nullptr) return {};
  if (IS_INTRESOURCE(type)) {
    switch (reinterpret_cast<uintptr_t>(type)) {
      // Our table holds a cursor or icon as its whole .cur/.ico file, so the group types
      // and the single-image types find the same entry.
      case 1:
      case 12:
        return "CURSOR";
      case 2:
        return "BITMAP";
      case 3:
      case 14:
        return "ICON";
      case 6:
        return "STRING";
      case 10:
        return "RCDATA";
      default:
        return NumberKey(reinterpret_cast<uintptr_t>(type));
    }
  }
  return NormalisedName(type);
}

std::string ResourceNameKey(const char *name) {
  if (name == nullptr) return {};
  if (IS_INTRESOURCE(name)) return NumberKey(reinterpret_cast<uintptr_t>(name));
  return NormalisedName(name);
}

const EmbeddedResource *LookupResource(const char *type, const char *name) {
  const std::string typeKey = ResourceTypeKey(type);
  const std::string nameKey = ResourceNameKey(name);
  bool typeSeen = false;
  if (!typeKey.empty() && !nameKey.empty()) {
    for (unsigned i = 0; i < kEmbeddedResourceCount; ++i) {
      const EmbeddedResource &r = kEmbeddedResources[i];
      if (typeKey != r.type) continue;
      typeSeen = true;
      if (nameKey == r.name) return &r;
    }
  }
  SetLastError(typeSeen ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
  return nullptr;
}

bool IsResourceEntry(const void *p) {
  if (kEmbeddedResourceCount == 0 || p == nullptr) return false;
  const auto *first = &kEmbeddedResources[0];
  const auto *entry = static_cast<const EmbeddedResource *>(p);
  // Compare as integers: the pointer may come from anywhere.
  const auto a = reinterpret_cast<uintptr_t>(first), e = reinterpret_cast<uintptr_t>(entry);
  return e >= a && e < a + kEmbeddedResourceCount * sizeof(EmbeddedResource) &&
         (e - a) % sizeof(EmbeddedResource) == 0;
}

bool FindEmbeddedResource(const char *type, const char *name, ResourceData *out) {
  const EmbeddedResource *r = LookupResource(type, name);
  if (r == nullptr) return false;
  if (out != nullptr) {
    out->data = r->data;
    out->size = r->size;
  }
  return true;
}

}  // namespace tbw
