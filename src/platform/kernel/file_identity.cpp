// What a file is rather than what it holds: its attributes, its real name behind links, its
// length, and replacing it with another file that takes over its identity.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/code_page.h"
#include "kernel/errors.h"
#include "kernel/file_faults.h"
#include "kernel/files.h"
#include "kernel/handles.h"
#include "tbw/kernel.h"

namespace {

std::shared_ptr<tbw::FileObject> FileOf(HANDLE h) {
  auto file = tbw::FindHandleAs<tbw::FileObject>(h);
  if (file == nullptr) SetLastError(ERROR_INVALID_HANDLE);
  return file;
}

// 100-nanosecond steps since 1601-01-01, the Windows clock, from a POSIX time.
FILETIME FileTimeOf(const timespec &t) {
  constexpr uint64_t kFrom1601 = 116444736000000000ull;
  const uint64_t v = kFrom1601 + static_cast<uint64_t>(t.tv_sec) * 10000000ull +
                     static_cast<uint64_t>(t.tv_nsec) / 100;
  return FILETIME{static_cast<DWORD>(v), static_cast<DWORD>(v >> 32)};
}

uint64_t Ticks(const FILETIME &t) {
  return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

}  // namespace

void WINAPI GetSystemTimeAsFileTime(LPFILETIME lpSystemTimeAsFileTime) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  if (lpSystemTimeAsFileTime != nullptr) *lpSystemTimeAsFileTime = FileTimeOf(now);
}

// The creation time is not kept by every file system: the last status change stands in.
BOOL WINAPI GetFileTime(HANDLE hFile, LPFILETIME lpCreationTime, LPFILETIME lpLastAccessTime,
                        LPFILETIME lpLastWriteTime) {
  auto file = FileOf(hFile);
  if (file == nullptr) return FALSE;
  struct stat st;
  if (fstat(file->fd, &st) != 0) {
    tbw::SetLastErrorFromErrno(errno);
    return FALSE;
  }
  if (lpCreationTime != nullptr) *lpCreationTime = FileTimeOf(st.st_ctim);
  if (lpLastAccessTime != nullptr) *lpLastAccessTime = FileTimeOf(st.st_atim);
  if (lpLastWriteTime != nullptr) *lpLastWriteTime = FileTimeOf(st.st_mtim);
  return TRUE;
}

LONG WINAPI CompareFileTime(const FILETIME *lpFileTime1, const FILETIME *lpFileTime2) {
  const uint64_t a = Ticks(*lpFileTime1), b = Ticks(*lpFileTime2);
  return a < b ? -1 : a > b ? 1 : 0;
}

// A file without any write permission is read-only, as the attribute is on Windows: even a
// user whom the system would let write (the owner after a chmod, or root) keeps off it.
DWORD WINAPI GetFileAttributesA(LPCSTR lpFileName) {
  if (lpFileName == nullptr || lpFileName[0] == '\0') {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_FILE_ATTRIBUTES;
  }
  struct stat st;
  if (stat(tbw::HostPath(lpFileName).c_str(), &st) != 0) {
    tbw::SetLastErrorFromErrno(errno);
    return INVALID_FILE_ATTRIBUTES;
  }
  DWORD attributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : 0;
  if ((st.st_mode & 0222) == 0) attributes |= FILE_ATTRIBUTE_READONLY;
  return attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL;
}

BOOL WINAPI SetEndOfFile(HANDLE hFile) {
  auto file = FileOf(hFile);
  if (file == nullptr) return FALSE;
  if (tbw::FileChangeRefused()) return FALSE;
  const off_t at = lseek(file->fd, 0, SEEK_CUR);
  if (at < 0 || ftruncate(file->fd, at) != 0) {
    tbw::SetLastErrorFromErrno(errno);
    return FALSE;
  }
  return TRUE;
}

// The file's full name with every link resolved; the length without the terminating null,
// or the size needed (with it) when the buffer is too small, or 0 on failure.
DWORD WINAPI GetFinalPathNameByHandleA(HANDLE hFile, LPSTR lpszFilePath, DWORD cchFilePath, DWORD) {
  auto file = FileOf(hFile);
  if (file == nullptr) return 0;
  char link[64], path[4096];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", file->fd);
  const ssize_t n = readlink(link, path, sizeof path);
  if (n <= 0 || n >= static_cast<ssize_t>(sizeof path) || path[0] != '/') {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return 0;
  }
  const std::string name = tbw::InCodePage(std::string(path, static_cast<size_t>(n)));
  const auto length = static_cast<DWORD>(name.size());
  if (lpszFilePath == nullptr || cchFilePath <= length) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return length + 1;
  }
  std::memcpy(lpszFilePath, name.c_str(), length);
  lpszFilePath[length] = '\0';
  return length;
}

// The replacement takes the replaced file's name, its permissions, its owner and (where the
// system lets us) its group; then it is renamed over it and the rename made durable. The
// permissions are the file's access rules only together with its owner: a replacement that
// cannot be given the owner is refused, and both files keep their names, as when Windows
// cannot remove the replaced file.
BOOL WINAPI ReplaceFileA(LPCSTR lpReplacedFileName, LPCSTR lpReplacementFileName,
                         LPCSTR lpBackupFileName, DWORD, LPVOID, LPVOID) {
  if (lpReplacedFileName == nullptr || lpReplacementFileName == nullptr ||
      lpBackupFileName != nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (tbw::FileChangeRefused()) return FALSE;
  const std::string replaced = tbw::HostPath(lpReplacedFileName);
  const std::string replacement = tbw::HostPath(lpReplacementFileName);
  struct stat old;
  if (lstat(replaced.c_str(), &old) != 0 || !S_ISREG(old.st_mode)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  const int fd = open(replacement.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    tbw::SetLastErrorFromErrno(errno);
    return FALSE;
  }
  struct stat now;
  bool ok = fstat(fd, &now) == 0 && S_ISREG(now.st_mode);
  bool ownerKept = true;
  if (ok && (now.st_uid != old.st_uid || now.st_gid != old.st_gid)) {
    // Giving a file away takes privilege; the group alone often works for its owner.
    if (fchown(fd, old.st_uid, old.st_gid) != 0) {
      ownerKept = now.st_uid == old.st_uid;
      if (ownerKept && fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
        // Left as created: keeping the page matters more than its group.
      }
    }
  }
  if (ok && ownerKept) ok = fchmod(fd, old.st_mode & 07777) == 0;
  const int err = errno;
  close(fd);
  if (!ownerKept) {
    SetLastError(ERROR_UNABLE_TO_REMOVE_REPLACED);
    return FALSE;
  }
  if (!ok) {
    tbw::SetLastErrorFromErrno(err);
    return FALSE;
  }
  if (rename(replacement.c_str(), replaced.c_str()) != 0) {
    tbw::SetLastErrorFromErrno(errno);
    return FALSE;
  }
  tbw::NoteFilesChanged();
  if (!tbw::SyncFolderOf(replaced)) {
    tbw::SetLastErrorFromErrno(errno);
    return FALSE;
  }
  return TRUE;
}

// The volume is the device the file lies on, the index its inode.
BOOL WINAPI GetFileInformationByHandle(HANDLE hFile,
                                       LPBY_HANDLE_FILE_INFORMATION lpFileInformation) {
  auto file = FileOf(hFile);
  if (file == nullptr) return FALSE;
  struct stat st;
  if (lpFileInformation == nullptr || fstat(file->fd, &st) != 0) {
    tbw::SetLastErrorFromErrno(lpFileInformation == nullptr ? EINVAL : errno);
    return FALSE;
  }
  BY_HANDLE_FILE_INFORMATION &info = *lpFileInformation;
  info.dwFileAttributes =
      (st.st_mode & 0222) == 0 ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL;
  info.ftCreationTime = FileTimeOf(st.st_ctim);
  info.ftLastAccessTime = FileTimeOf(st.st_atim);
  info.ftLastWriteTime = FileTimeOf(st.st_mtim);
  const auto dev = static_cast<uint64_t>(st.st_dev);
  info.dwVolumeSerialNumber = static_cast<DWORD>(dev ^ (dev >> 32));
  const auto size = static_cast<uint64_t>(st.st_size);
  info.nFileSizeHigh = static_cast<DWORD>(size >> 32);
  info.nFileSizeLow = static_cast<DWORD>(size);
  info.nNumberOfLinks = static_cast<DWORD>(st.st_nlink);
  const auto ino = static_cast<uint64_t>(st.st_ino);
  info.nFileIndexHigh = static_cast<DWORD>(ino >> 32);
  info.nFileIndexLow = static_cast<DWORD>(ino);
  return TRUE;
}
