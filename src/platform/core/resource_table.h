// The table of embedded resources that tools/rcembed.py generates from resources/tintabel3.rc.
#pragma once
#include <cstdint>

namespace tbw {

struct EmbeddedResource {
  const char *type;  // "BITMAP", "CURSOR", "ICON", "WAVE", "STRING", ... (upper case)
  const char *name;  // upper-cased name, or "#<number>" for a numbered resource
  const uint8_t *data;
  uint32_t size;
};

extern const EmbeddedResource kEmbeddedResources[];
extern const unsigned kEmbeddedResourceCount;

}  // namespace tbw
