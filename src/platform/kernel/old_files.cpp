// The old-style file calls (_lopen and kin), over the handle-based ones: an HFILE is the
// value of a file handle.
#include "kernel/files.h"
#include "kernel/handles.h"
#include "tbw/kernel.h"

namespace {

HANDLE ToHandle(HFILE h) { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(h)); }

HFILE Adopt(int fd) {
  if (fd < 0) return HFILE_ERROR;
  const DWORD error = GetLastError();
  HANDLE h = tbw::AddHandle(std::make_shared<tbw::FileObject>(fd));
  SetLastError(error);
  return static_cast<HFILE>(reinterpret_cast<intptr_t>(h));
}

}  // namespace

HFILE WINAPI _lopen(LPCSTR lpPathName, int iReadWrite) {
  DWORD access;
  switch (iReadWrite & 3) {
    case OF_READ:
      access = GENERIC_READ;
      break;
    case OF_WRITE:
      access = GENERIC_WRITE;
      break;
    case OF_READWRITE:
      access = GENERIC_READ | GENERIC_WRITE;
      break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return HFILE_ERROR;
  }
  return Adopt(tbw::OpenHostFile(lpPathName, access, OPEN_EXISTING, 0));
}

// The attribute: 0 normal, 1 read-only (the new file is read-only, the handle still writes);
// hidden and system mean nothing here.
HFILE WINAPI _lcreat(LPCSTR lpPathName, int iAttribute) {
  return Adopt(tbw::OpenHostFile(lpPathName, GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS,
                                 (iAttribute & 1) ? 0x00000001 : 0));
}

UINT WINAPI _lread(HFILE hFile, LPVOID lpBuffer, UINT uBytes) {
  DWORD read = 0;
  if (!ReadFile(ToHandle(hFile), lpBuffer, uBytes, &read, nullptr))
    return static_cast<UINT>(HFILE_ERROR);
  return read;
}

UINT WINAPI _lwrite(HFILE hFile, LPCSTR lpBuffer, UINT uBytes) {
  DWORD written = 0;
  if (!WriteFile(ToHandle(hFile), lpBuffer, uBytes, &written, nullptr))
    return static_cast<UINT>(HFILE_ERROR);
  return written;
}

LONG WINAPI _hread(HFILE hFile, LPVOID lpBuffer, LONG lBytes) {
  if (lBytes < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return HFILE_ERROR;
  }
  return static_cast<LONG>(_lread(hFile, lpBuffer, static_cast<UINT>(lBytes)));
}

LONG WINAPI _hwrite(HFILE hFile, LPCSTR lpBuffer, LONG lBytes) {
  if (lBytes < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return HFILE_ERROR;
  }
  return static_cast<LONG>(_lwrite(hFile, lpBuffer, static_cast<UINT>(lBytes)));
}

LONG WINAPI _llseek(HFILE hFile, LONG lOffset, int iOrigin) {
  const DWORD pos = SetFilePointer(ToHandle(hFile), lOffset, nullptr, static_cast<DWORD>(iOrigin));
  if (pos == INVALID_SET_FILE_POINTER) return HFILE_ERROR;
  if (pos > 0x7FFFFFFF) {
    SetLastError(ERROR_INVALID_PARAMETER);  // not expressible as a LONG
    return HFILE_ERROR;
  }
  return static_cast<LONG>(pos);
}

HFILE WINAPI _lclose(HFILE hFile) { return CloseHandle(ToHandle(hFile)) ? 0 : HFILE_ERROR; }
