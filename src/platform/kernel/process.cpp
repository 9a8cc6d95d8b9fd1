// The process: its id, module handle, current directory and debug output.
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kernel/code_page.h"
#include "core/env.h"
#include "kernel/errors.h"
#include "tbw/kernel.h"

// The program is one module; its handle is the classic image base, never null.
namespace {
// The system library whose newer calls a program looks up before it uses them.
const HMODULE kKernel32 = reinterpret_cast<HMODULE>(static_cast<uintptr_t>(0x7C800000));
}  // namespace

HMODULE WINAPI GetModuleHandleA(LPCSTR lpModuleName) {
  if (lpModuleName == nullptr) return reinterpret_cast<HMODULE>(static_cast<uintptr_t>(0x400000));
  if (strcasecmp(lpModuleName, "kernel32.dll") == 0 || strcasecmp(lpModuleName, "kernel32") == 0)
    return kKernel32;
  SetLastError(126);  // ERROR_MOD_NOT_FOUND: we load no other modules
  return nullptr;
}

// Only the calls of kernel32 that are looked up by name: those newer than the oldest system
// the program runs on.
FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
  if (hModule == kKernel32 && lpProcName != nullptr &&
      reinterpret_cast<uintptr_t>(lpProcName) > 0xFFFF &&
      std::strcmp(lpProcName, "GetFinalPathNameByHandleA") == 0)
    return reinterpret_cast<FARPROC>(reinterpret_cast<void *>(&GetFinalPathNameByHandleA));
  SetLastError(127);  // ERROR_PROC_NOT_FOUND
  return nullptr;
}

// Returns the length without the terminator when it fits, else the size the buffer needs.
DWORD WINAPI GetCurrentDirectoryA(DWORD nBufferLength, LPSTR lpBuffer) {
  std::string cwd(256, '\0');
  while (getcwd(cwd.data(), cwd.size()) == nullptr) {
    if (errno != ERANGE) {
      tbw::SetLastErrorFromErrno(errno);
      return 0;
    }
    cwd.resize(cwd.size() * 2);
  }
  cwd.resize(std::strlen(cwd.c_str()));
  cwd = tbw::InCodePage(cwd);
  if (lpBuffer == nullptr || nBufferLength <= cwd.size()) return static_cast<DWORD>(cwd.size() + 1);
  std::memcpy(lpBuffer, cwd.c_str(), cwd.size() + 1);
  return static_cast<DWORD>(cwd.size());
}

// There is no debugger to receive the text; TB_DEBUG_OUTPUT=1 shows it on stderr instead.
void WINAPI OutputDebugStringA(LPCSTR lpOutputString) {
  static const bool enabled = tbw::EnvFlag("TB_DEBUG_OUTPUT");
  if (enabled && lpOutputString != nullptr) std::fputs(lpOutputString, stderr);
}
