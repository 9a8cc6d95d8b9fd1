// FindResourceA and its kin, LoadStringA: the Windows calls over the embedded resource table.
#include <cstring>

#include "core/resource_table.h"
#include "resources/resource_lookup.h"
#include "tbw/kernel.h"
#include "tbw/user.h"

using tbw::EmbeddedResource;

// The module is not looked at: the program has one, and its resources are all in the table.
HRSRC WINAPI FindResourceA(HMODULE, LPCSTR lpName, LPCSTR lpType) {
  const EmbeddedResource *r = tbw::LookupResource(lpType, lpName);
  return reinterpret_cast<HRSRC>(const_cast<EmbeddedResource *>(r));
}

// As in Win32 the loaded resource is its data, already in memory; LockResource hands it out.
HGLOBAL WINAPI LoadResource(HMODULE, HRSRC hResInfo) {
  if (!tbw::IsResourceEntry(hResInfo)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  const auto *r = reinterpret_cast<const EmbeddedResource *>(hResInfo);
  return const_cast<uint8_t *>(r->data);
}

LPVOID WINAPI LockResource(HGLOBAL hResData) { return hResData; }

DWORD WINAPI SizeofResource(HMODULE, HRSRC hResInfo) {
  if (!tbw::IsResourceEntry(hResInfo)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return reinterpret_cast<const EmbeddedResource *>(hResInfo)->size;
}

// Resources live as long as the program; there is nothing to free (Win32 returns FALSE too).
BOOL WINAPI FreeResource(HGLOBAL) { return FALSE; }

int WINAPI LoadStringA(HINSTANCE, UINT uID, LPSTR lpBuffer, int cchBufferMax) {
  if (lpBuffer == nullptr) return 0;
  const EmbeddedResource *r = tbw::LookupResource("STRING", MAKEINTRESOURCEA(uID & 0xFFFF));
  if (cchBufferMax == 0) {
    // Asks for a read-only pointer to the text itself instead of a copy.
    *reinterpret_cast<const char **>(lpBuffer) =
        r != nullptr ? reinterpret_cast<const char *>(r->data) : nullptr;
    return r != nullptr ? static_cast<int>(r->size) : 0;
  }
  if (cchBufferMax < 0) return 0;
  if (r == nullptr) {
    lpBuffer[0] = '\0';
    return 0;
  }
  size_t n = r->size;
  if (n > static_cast<size_t>(cchBufferMax) - 1) n = static_cast<size_t>(cchBufferMax) - 1;
  std::memcpy(lpBuffer, r->data, n);
  lpBuffer[n] = '\0';
  return static_cast<int>(n);
}
