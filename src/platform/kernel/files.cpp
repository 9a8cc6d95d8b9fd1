// Handle-based file calls over POSIX files. Names are used as given, relative to the current
// directory, with '\' taken as '/'. Share modes are not enforced: nothing relies on them.
// Only regular files open: a FIFO, a device or a socket under a file's name is refused, and
// the open itself never waits for one (a FIFO without a writer would block it).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "kernel/files.h"
#include "kernel/errors.h"
#include "kernel/file_faults.h"
#include "kernel/handles.h"
#include "tbw/kernel.h"

namespace tbw {
namespace {

constexpr DWORD kAttributeReadOnly = 0x00000001;

int OpenRetrying(const std::string &path, int flags, mode_t mode) {
  int fd;
  do fd = open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, mode);
  while (fd < 0 && errno == EINTR);
  return fd;
}

std::shared_ptr<FileObject> FileOf(HANDLE h) {
  auto file = FindHandleAs<FileObject>(h);
  if (file == nullptr) SetLastError(ERROR_INVALID_HANDLE);
  return file;
}

}  // namespace

// fsync of the folder that holds `path`, so that a rename in it is on disk.
bool SyncFolderOf(const std::string &path) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "."
                             : slash == 0               ? "/"
                                                        : path.substr(0, slash);
  const int fd = OpenRetrying(folder, O_RDONLY | O_DIRECTORY, 0);
  if (fd < 0) return false;
  WaitForSlowFlush();
  const bool ok = fsync(fd) == 0;
  close(fd);
  return ok;
}

namespace {

DWORD IoError(int err) {
  // Reading a handle opened only for writing (and the reverse) is refused access on Windows.
  return SetLastErrorFromErrno(err == EBADF ? EACCES : err);
}

}  // namespace

// Opens `path` as CreateFileA does; sets the last error, returns -1 on failure.
int OpenHostFile(const char *name, DWORD access, DWORD disposition, DWORD flags) {
  if (name == nullptr || name[0] == '\0') {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return -1;
  }
  const std::string path = HostPath(name);
  int mode;
  if ((access & GENERIC_READ) && (access & GENERIC_WRITE))
    mode = O_RDWR;
  else if (access & GENERIC_WRITE)
    mode = O_WRONLY;
  else
    mode = O_RDONLY;
  if (flags & FILE_FLAG_WRITE_THROUGH) mode |= O_DSYNC;
  const mode_t perms = (flags & kAttributeReadOnly) ? 0444 : 0666;
  if (disposition != OPEN_EXISTING && FileChangeRefused()) return -1;

  int fd = -1;
  bool existed = false;
  switch (disposition) {
    case CREATE_NEW:
      fd = OpenRetrying(path, mode | O_CREAT | O_EXCL, perms);
      break;
    case CREATE_ALWAYS:
    case OPEN_ALWAYS:
      fd = OpenRetrying(path, mode | O_CREAT | O_EXCL, perms);
      if (fd < 0 && errno == EEXIST) {
        existed = true;
        fd = OpenRetrying(path, mode | (disposition == CREATE_ALWAYS ? O_TRUNC : 0), 0);
      }
      break;
    case OPEN_EXISTING:
      fd = OpenRetrying(path, mode, 0);
      break;
    case TRUNCATE_EXISTING:
      if (!(access & GENERIC_WRITE)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
      }
      fd = OpenRetrying(path, mode | O_TRUNC, 0);
      break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return -1;
  }
  if (fd < 0) {
    SetLastErrorFromErrno(errno);
    return -1;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    SetLastError(ERROR_ACCESS_DENIED);  // a folder, FIFO or device is not a file
    return -1;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return fd;
}

}  // namespace tbw

using tbw::FileOf;

HANDLE WINAPI CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD, LPSECURITY_ATTRIBUTES,
                          DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes, HANDLE) {
  const int fd =
      tbw::OpenHostFile(lpFileName, dwDesiredAccess, dwCreationDisposition, dwFlagsAndAttributes);
  if (fd < 0) return INVALID_HANDLE_VALUE;
  const DWORD error = GetLastError();
  HANDLE h = tbw::AddHandle(std::make_shared<tbw::FileObject>(fd));
  SetLastError(error);
  return h;
}

BOOL WINAPI ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead,
                     LPDWORD lpNumberOfBytesRead, LPVOID) {
  if (lpNumberOfBytesRead != nullptr) *lpNumberOfBytesRead = 0;
  auto file = FileOf(hFile);
  if (file == nullptr) return FALSE;
  if (lpBuffer == nullptr && nNumberOfBytesToRead != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Short reads (pipes, signals) are completed; only the end of the file gives fewer bytes.
  DWORD done = 0;
  while (done < nNumberOfBytesToRead) {
    const ssize_t n =
        read(file->fd, static_cast<char *>(lpBuffer) + done, nNumberOfBytesToRead - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      if (lpNumberOfBytesRead != nullptr) *lpNumberOfBytesRead = done;
      tbw::IoError(errno);
      return FALSE;
    }
    if (n == 0) break;
    done += static_cast<DWORD>(n);
  }
  if (lpNumberOfBytesRead != nullptr) *lpNumberOfBytesRead = done;
  return TRUE;
}

BOOL WINAPI WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite,
                      LPDWORD lpNumberOfBytesWritten, LPVOID) {
  if (lpNumberOfBytesWritten != nullptr) *lpNumberOfBytesWritten = 0;
  auto file = FileOf(hFile);
  if (file == nullptr) return FALSE;
  if (lpBuffer == nullptr && nNumberOfBytesToWrite != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  DWORD count = nNumberOfBytesToWrite;
  const tbw::FileFault fault = tbw::NextFileChange();
  if (fault != tbw::FileFault::kNone) count /= 2;  // torn: half of it reaches the file
  DWORD done = 0;
  while (done < count) {
    const ssize_t n = write(file->fd, static_cast<const char *>(lpBuffer) + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (lpNumberOfBytesWritten != nullptr) *lpNumberOfBytesWritten = done;
      tbw::IoError(n < 0 ? errno : ENOSPC);
      return FALSE;
    }
    done += static_cast<DWORD>(n);
    file->written = true;
  }
  if (lpNumberOfBytesWritten != nullptr) *lpNumberOfBytesWritten = done;
  if (fault == tbw::FileFault::kAbort) tbw::AbortForFault();
  if (fault == tbw::FileFault::kFail) {
    SetLastError(tbw::InjectedError());
    return FALSE;
  }
  return TRUE;
}

DWORD WINAPI SetFilePointer(HANDLE hFile, LONG lDistanceToMove, LPLONG lpDistanceToMoveHigh,
                            DWORD dwMoveMethod) {
  auto file = FileOf(hFile);
  if (file == nullptr) return INVALID_SET_FILE_POINTER;
  int whence;
  switch (dwMoveMethod) {
    case FILE_BEGIN:
      whence = SEEK_SET;
      break;
    case FILE_CURRENT:
      whence = SEEK_CUR;
      break;
    case FILE_END:
      whence = SEEK_END;
      break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return INVALID_SET_FILE_POINTER;
  }
  // With a high part the distance is 64-bit; without, the 32-bit value is signed.
  const int64_t distance =
      lpDistanceToMoveHigh != nullptr
          ? static_cast<int64_t>(
                (static_cast<uint64_t>(static_cast<uint32_t>(*lpDistanceToMoveHigh)) << 32) |
                static_cast<uint32_t>(lDistanceToMove))
          : static_cast<int64_t>(lDistanceToMove);
  const off_t pos = lseek(file->fd, static_cast<off_t>(distance), whence);
  if (pos < 0) {
    if (errno == EINVAL)
      SetLastError(ERROR_NEGATIVE_SEEK);
    else
      tbw::SetLastErrorFromErrno(errno);
    return INVALID_SET_FILE_POINTER;
  }
  if (lpDistanceToMoveHigh != nullptr) {
    *lpDistanceToMoveHigh = static_cast<LONG>(static_cast<uint64_t>(pos) >> 32);
  } else if (static_cast<uint64_t>(pos) > 0xFFFFFFFEu) {
    SetLastError(ERROR_INVALID_PARAMETER);  // not expressible without the high part
    return INVALID_SET_FILE_POINTER;
  }
  SetLastError(ERROR_SUCCESS);  // lets a caller tell a real 0xFFFFFFFF position from failure
  return static_cast<DWORD>(pos);
}

DWORD WINAPI GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh) {
  auto file = FileOf(hFile);
  if (file == nullptr) return INVALID_FILE_SIZE;
  struct stat st;
  if (fstat(file->fd, &st) != 0) {
    tbw::SetLastErrorFromErrno(errno);
    return INVALID_FILE_SIZE;
  }
  const auto size = static_cast<uint64_t>(st.st_size);
  if (lpFileSizeHigh != nullptr) *lpFileSizeHigh = static_cast<DWORD>(size >> 32);
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(size);
}

BOOL WINAPI FlushFileBuffers(HANDLE hFile) {
  auto file = FileOf(hFile);
  if (file == nullptr) return FALSE;
  if (tbw::FileChangeRefused()) return FALSE;
  tbw::WaitForSlowFlush();
  if (fsync(file->fd) != 0) {
    tbw::SetLastErrorFromErrno(errno);
    return FALSE;
  }
  return TRUE;
}

BOOL WINAPI MoveFileExA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, DWORD dwFlags) {
  constexpr DWORD kSupported = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
  if (lpExistingFileName == nullptr || lpNewFileName == nullptr || (dwFlags & ~kSupported) != 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (tbw::FileChangeRefused()) return FALSE;
  const std::string from = tbw::HostPath(lpExistingFileName);
  const std::string to = tbw::HostPath(lpNewFileName);
  int rc;
  if (dwFlags & MOVEFILE_REPLACE_EXISTING) {
    rc = rename(from.c_str(), to.c_str());
  } else {
#ifdef __EMSCRIPTEN__
    // The browser's file system has one process and neither no-replace renames nor hard
    // links: nothing can take the name between the look and the rename.
    struct stat st;
    if (lstat(to.c_str(), &st) == 0) {
      errno = EEXIST;
      rc = -1;
    } else {
      rc = rename(from.c_str(), to.c_str());
    }
#else
    rc = renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
      // A file system without no-replace renames: a hard link refuses an existing name too.
      rc = link(from.c_str(), to.c_str());
      if (rc == 0 && unlink(from.c_str()) != 0) {
        const int err = errno;
        unlink(to.c_str());
        errno = err;
        rc = -1;
      }
    }
#endif
  }
  if (rc != 0) {
    if (errno == EEXIST)
      SetLastError(ERROR_ALREADY_EXISTS);
    else
      tbw::SetLastErrorFromErrno(errno);
    return FALSE;
  }
  tbw::NoteFilesChanged();
  if (dwFlags & MOVEFILE_WRITE_THROUGH) {
    bool ok = tbw::SyncFolderOf(to);
    const size_t a = from.rfind('/'), b = to.rfind('/');
    if (from.substr(0, a == std::string::npos ? 0 : a) !=
        to.substr(0, b == std::string::npos ? 0 : b))
      ok = tbw::SyncFolderOf(from) && ok;
    if (!ok) {
      tbw::SetLastErrorFromErrno(errno);
      return FALSE;
    }
  }
  return TRUE;
}

BOOL WINAPI DeleteFileA(LPCSTR lpFileName) {
  if (lpFileName == nullptr || lpFileName[0] == '\0') {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  if (tbw::FileChangeRefused()) return FALSE;
  if (unlink(tbw::HostPath(lpFileName).c_str()) != 0) {
    tbw::SetLastErrorFromErrno(errno);
    return FALSE;
  }
  tbw::NoteFilesChanged();
  return TRUE;
}
