// Finding entries of the embedded resource table by type and name as the Windows calls take them.
#pragma once
#include <string>

#include "core/resource_table.h"
#include "tbw/types.h"

namespace tbw {

// The table's spelling of a resource type: a string upper-cased; a number (MAKEINTRESOURCE,
// RT_BITMAP...) by its name for the numbered types we know, else "#<n>". Empty when null.
std::string ResourceTypeKey(const char *type);
// The table's spelling of a resource name: a string upper-cased ("#38" stays a number, leading
// zeros dropped); MAKEINTRESOURCE(n) as "#<n>". Empty when null.
std::string ResourceNameKey(const char *name);
// The entry, or null (last error set to the Windows code for a missing type or name).
const EmbeddedResource *LookupResource(const char *type, const char *name);
// Whether `p` points at one of the table's entries (an HRSRC we handed out).
bool IsResourceEntry(const void *p);

}  // namespace tbw
