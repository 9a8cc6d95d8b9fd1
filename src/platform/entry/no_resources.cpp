// Stands in for the generated resource table until tools/rcembed.py exists.
#include "core/resource_table.h"

namespace tbw {
const EmbeddedResource kEmbeddedResources[1] = {{nullptr, nullptr, nullptr, 0}};
const unsigned kEmbeddedResourceCount = 0;
}  // namespace tbw
