// The file calls: creation dispositions, reading and writing, seeking, the old-style calls,
// renames and deletion, as the page files and printer.dta use them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include <cstring>
#include <string>

#include "common/scratch_files.h"
#include "winapi.h"

namespace {

using ktest::ReadWholeFile;
using ktest::WriteWholeFile;

HANDLE Open(const char *name, DWORD access, DWORD disposition) {
  return CreateFileA(name, access, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

TEST(Files, CreationDispositionsOnExistingAndMissingFiles) {
  ktest::EnterScratchFolder();
  struct Case {
    DWORD disposition;
    bool exists;
    bool opens;
    DWORD error;          // the last error afterwards
    const char *content;  // the file's content afterwards (null: no file)
  };
  const Case cases[] = {
      {CREATE_NEW, false, true, ERROR_SUCCESS, ""},
      {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
      {CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
      {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
      {OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
      {OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
      {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
      {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
      {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "disposition " << c.disposition << " exists " << c.exists);
    unlink("f.bin");
    if (c.exists) WriteWholeFile("f.bin", "old");
    SetLastError(12345);
    HANDLE h = Open("f.bin", GENERIC_READ | GENERIC_WRITE, c.disposition);
    EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens);
    EXPECT_EQ(GetLastError(), c.error);
    if (h != INVALID_HANDLE_VALUE) {
      EXPECT_TRUE(CloseHandle(h));
    }
    struct stat st;
    ASSERT_EQ(stat("f.bin", &st) == 0, c.content != nullptr);
    if (c.content != nullptr) {
      EXPECT_EQ(ReadWholeFile("f.bin"), c.content);
    }
  }
}

TEST(Files, WriteSeekReadAndSize) {
  ktest::EnterScratchFolder();
  HANDLE h = Open("data.bin", GENERIC_READ | GENERIC_WRITE, CREATE_ALWAYS);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  ASSERT_TRUE(WriteFile(h, "0123456789", 10, &n, nullptr));
  EXPECT_EQ(n, 10u);
  EXPECT_EQ(GetFileSize(h, nullptr), 10u);
  EXPECT_EQ(SetFilePointer(h, 3, nullptr, FILE_BEGIN), 3u);
  EXPECT_EQ(SetFilePointer(h, 2, nullptr, FILE_CURRENT), 5u);
  EXPECT_EQ(SetFilePointer(h, -4, nullptr, FILE_END), 6u);
  char buf[16] = {};
  ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));
  EXPECT_EQ(std::string(buf, n), "6789");  // a short read at the end of the file
  ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));
  EXPECT_EQ(n, 0u);  // at the end: success with nothing read
  // Before the start of the file: refused, position kept.
  EXPECT_EQ(SetFilePointer(h, -1, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
  EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), 10u);
  LONG high = 0;
  EXPECT_EQ(SetFilePointer(h, 1, &high, FILE_BEGIN), 1u);
  EXPECT_EQ(high, 0);
  EXPECT_TRUE(FlushFileBuffers(h));
  EXPECT_TRUE(CloseHandle(h));
  EXPECT_EQ(ReadWholeFile("data.bin"), "0123456789");
}

TEST(Files, HandlesOfOneKindAreRefusedByOthers) {
  ktest::EnterScratchFolder();
  char buf[4];
  DWORD n = 7;
  EXPECT_FALSE(ReadFile(INVALID_HANDLE_VALUE, buf, 4, &n, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(n, 0u);
  HANDLE mutex = CreateMutexA(nullptr, FALSE, nullptr);
  ASSERT_NE(mutex, nullptr);
  EXPECT_FALSE(WriteFile(mutex, "x", 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_TRUE(CloseHandle(mutex));
  EXPECT_FALSE(CloseHandle(mutex));  // closed once only

  // A handle opened for reading does not write, and one for writing does not read.
  WriteWholeFile("r.bin", "abc");
  HANDLE r = Open("r.bin", GENERIC_READ, OPEN_EXISTING);
  EXPECT_FALSE(WriteFile(r, "x", 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  HANDLE w = Open("r.bin", GENERIC_WRITE, OPEN_EXISTING);
  EXPECT_FALSE(ReadFile(w, buf, 1, &n, nullptr));
  CloseHandle(r);
  CloseHandle(w);
  EXPECT_EQ(ReadWholeFile("r.bin"), "abc");
  // A folder is not a file.
  mkdir("folder", 0700);
  EXPECT_EQ(Open("folder", GENERIC_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST(Files, OldStyleCallsReadWriteAndSeek) {
  ktest::EnterScratchFolder();
  HFILE f = _lcreat("PAGE.TB3", 0);
  ASSERT_NE(f, HFILE_ERROR);
  EXPECT_EQ(_lwrite(f, "TBhead", 6), 6u);
  EXPECT_EQ(_hwrite(f, "body", 4), 4);
  EXPECT_EQ(_lclose(f), 0);
  EXPECT_EQ(_lclose(f), HFILE_ERROR);

  f = _lopen("PAGE.TB3", OF_READ | OF_SHARE_DENY_WRITE);
  ASSERT_NE(f, HFILE_ERROR);
  char buf[16] = {};
  EXPECT_EQ(_lread(f, buf, 2), 2u);
  EXPECT_EQ(std::string(buf, 2), "TB");
  EXPECT_EQ(_llseek(f, 6, FILE_BEGIN), 6);
  EXPECT_EQ(_hread(f, buf, 100), 4);
  EXPECT_EQ(std::string(buf, 4), "body");
  EXPECT_EQ(_llseek(f, -3, FILE_END), 7);
  EXPECT_EQ(_lwrite(f, "x", 1), static_cast<UINT>(HFILE_ERROR));  // opened for reading
  EXPECT_EQ(_lclose(f), 0);

  EXPECT_EQ(_lopen("MISSING.TB3", OF_READ), HFILE_ERROR);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // _lcreat replaces an existing file with an empty one.
  f = _lcreat("PAGE.TB3", 0);
  EXPECT_EQ(_lclose(f), 0);
  EXPECT_EQ(ReadWholeFile("PAGE.TB3"), "");
}

TEST(Files, BackslashesSeparateFolders) {
  ktest::EnterScratchFolder();
  mkdir("sub", 0700);
  HFILE f = _lcreat("sub\\a.txt", 0);
  ASSERT_NE(f, HFILE_ERROR);
  _lwrite(f, "hi", 2);
  _lclose(f);
  EXPECT_EQ(ReadWholeFile("sub/a.txt"), "hi");
  EXPECT_TRUE(DeleteFileA(".\\sub\\a.txt"));
  EXPECT_FALSE(DeleteFileA("sub/a.txt"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(Files, MoveReplacesOnlyWhenAsked) {
  ktest::EnterScratchFolder();
  WriteWholeFile("new.tmp", "new");
  WriteWholeFile("page.tb3", "old");
  EXPECT_FALSE(MoveFileExA("new.tmp", "page.tb3", 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_EQ(ReadWholeFile("page.tb3"), "old");
  EXPECT_TRUE(
      MoveFileExA("new.tmp", "page.tb3", MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
  EXPECT_EQ(ReadWholeFile("page.tb3"), "new");
  struct stat st;
  EXPECT_NE(stat("new.tmp", &st), 0);
  EXPECT_TRUE(MoveFileExA("page.tb3", "moved.tb3", 0));
  EXPECT_EQ(ReadWholeFile("moved.tb3"), "new");
  EXPECT_FALSE(MoveFileExA("absent", "x", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(Files, CurrentDirectoryAndItsBufferSize) {
  const std::string dir = ktest::EnterScratchFolder();
  char buf[MAX_PATH];
  EXPECT_EQ(GetCurrentDirectoryA(sizeof buf, buf), dir.size());
  EXPECT_EQ(std::string(buf), dir);
  // Too small: nothing written, the size needed (with the terminator) returned.
  std::memset(buf, 'x', sizeof buf);
  EXPECT_EQ(GetCurrentDirectoryA(static_cast<DWORD>(dir.size()), buf), dir.size() + 1);
  EXPECT_EQ(buf[0], 'x');
  EXPECT_EQ(GetCurrentDirectoryA(0, nullptr), dir.size() + 1);
}

}  // namespace

namespace {

// Only regular files open, and refusing the others never waits: a FIFO without a writer
// would hold an open for reading (and one without a reader an open for writing) forever.
TEST(Files, OnlyRegularFilesOpenAndNothingWaits) {
  ktest::EnterScratchFolder();
  ASSERT_EQ(0, mkfifo("fifo", 0600));
  ASSERT_EQ(0, symlink("/dev/null", "device"));
  alarm(10);  // a blocked open ends the test here
  for (const char *name : {"fifo", "device", "."}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(HFILE_ERROR, _lopen(name, OF_READ));
    EXPECT_EQ(HFILE_ERROR, _lopen(name, OF_WRITE));
    EXPECT_EQ(HFILE_ERROR, _lcreat(name, 0));
    for (DWORD disposition : {OPEN_EXISTING, OPEN_ALWAYS, CREATE_ALWAYS, TRUNCATE_EXISTING}) {
      EXPECT_EQ(INVALID_HANDLE_VALUE, Open(name, GENERIC_READ | GENERIC_WRITE, disposition));
      EXPECT_EQ(DWORD(ERROR_ACCESS_DENIED), GetLastError());
    }
  }
  alarm(0);
  struct stat st;
  ASSERT_EQ(0, stat("fifo", &st));
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "left as it was";
  // A regular file reads as before, the descriptor blocking as usual.
  WriteWholeFile("plain", "text");
  const HFILE hf = _lopen("plain", OF_READ);
  ASSERT_NE(HFILE_ERROR, hf);
  char buf[8] = {};
  EXPECT_EQ(4u, _lread(hf, buf, sizeof buf));
  _lclose(hf);
}

// What a file is: read-only when nothing may write it, its real name behind a link, and a
// replacement that takes over the replaced file's permissions.
TEST(Files, AttributesFinalNamesAndReplacing) {
  ktest::EnterScratchFolder();
  WriteWholeFile("page", "old");
  ASSERT_EQ(0, symlink("page", "link"));
  EXPECT_EQ(DWORD(FILE_ATTRIBUTE_NORMAL), GetFileAttributesA("link"));
  ASSERT_EQ(0, chmod("page", 0440));
  EXPECT_EQ(DWORD(FILE_ATTRIBUTE_READONLY), GetFileAttributesA("page"));
  EXPECT_EQ(DWORD(FILE_ATTRIBUTE_DIRECTORY), GetFileAttributesA("."));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA("missing"));
  EXPECT_EQ(DWORD(ERROR_FILE_NOT_FOUND), GetLastError());

  HANDLE h = Open("link", GENERIC_READ, OPEN_EXISTING);
  ASSERT_NE(INVALID_HANDLE_VALUE, h);
  char name[MAX_PATH];
  const std::string real = std::string(realpath(".", name)) + "/page";
  EXPECT_EQ(real.size() + 1, GetFinalPathNameByHandleA(h, name, 3, 0)) << "too small";
  EXPECT_EQ(real.size(), GetFinalPathNameByHandleA(h, name, sizeof name, 0));
  EXPECT_EQ(real, name);
  CloseHandle(h);

  WriteWholeFile("new", "fresh");
  EXPECT_TRUE(ReplaceFileA("page", "new", nullptr, 0, nullptr, nullptr));
  EXPECT_EQ("fresh", ReadWholeFile("page"));
  struct stat st;
  ASSERT_EQ(0, stat("page", &st));
  EXPECT_EQ(0440u, st.st_mode & 07777);
  EXPECT_FALSE(ReplaceFileA("missing", "page", nullptr, 0, nullptr, nullptr));
  EXPECT_EQ(DWORD(ERROR_FILE_NOT_FOUND), GetLastError());
}

TEST(Files, IdentityLinksAndFolders) {
  const std::string dir = ktest::EnterScratchFolder();
  WriteWholeFile("page", "old");
  ASSERT_EQ(0, link("page", "second"));
  WriteWholeFile("other", "old");
  HANDLE a = Open("page", GENERIC_READ, OPEN_EXISTING);
  HANDLE b = Open("second", GENERIC_READ, OPEN_EXISTING);
  HANDLE c = Open("other", GENERIC_READ, OPEN_EXISTING);
  BY_HANDLE_FILE_INFORMATION ia, ib, ic;
  ASSERT_TRUE(GetFileInformationByHandle(a, &ia));
  ASSERT_TRUE(GetFileInformationByHandle(b, &ib));
  ASSERT_TRUE(GetFileInformationByHandle(c, &ic));
  EXPECT_EQ(2u, ia.nNumberOfLinks);
  EXPECT_EQ(1u, ic.nNumberOfLinks);
  EXPECT_EQ(3u, ia.nFileSizeLow);
  EXPECT_TRUE(ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber &&
              ia.nFileIndexHigh == ib.nFileIndexHigh && ia.nFileIndexLow == ib.nFileIndexLow)
      << "two names of one file";
  EXPECT_FALSE(ia.nFileIndexHigh == ic.nFileIndexHigh && ia.nFileIndexLow == ic.nFileIndexLow)
      << "two files";
  for (HANDLE h : {a, b, c}) CloseHandle(h);

  EXPECT_TRUE(CreateDirectoryA("made", nullptr));
  EXPECT_FALSE(CreateDirectoryA("made", nullptr));
  EXPECT_EQ(DWORD(ERROR_ALREADY_EXISTS), GetLastError());
  EXPECT_FALSE(CreateDirectoryA("missing\\made", nullptr));
  EXPECT_EQ(DWORD(ERROR_PATH_NOT_FOUND), GetLastError());

  // The local application data is the state folder of the user's home, made when asked to,
  // whatever the environment names instead (a headless run's home is TB_HOME).
  char path[MAX_PATH];
  setenv("TB_HOME", (dir + "/home").c_str(), 1);
  setenv("XDG_STATE_HOME", (dir + "/elsewhere").c_str(), 1);
  setenv("HOME", (dir + "/elsewhere").c_str(), 1);
  EXPECT_EQ(E_FAIL, SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA, nullptr, 0, path));
  EXPECT_EQ(S_OK, SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr,
                                   SHGFP_TYPE_CURRENT, path));
  EXPECT_EQ(dir + "/home/.local/state", path);
  struct stat st;
  EXPECT_EQ(0, stat(path, &st));
}

TEST(Files, AReplacementThatCannotTakeTheOwnerIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "a file of another user takes privilege to make";
  const std::string dir = ktest::EnterScratchFolder();
  ASSERT_EQ(0, chmod(dir.c_str(), 0777));
  WriteWholeFile("page", "old");
  ASSERT_EQ(0, chmod("page", 0666));
  const pid_t child = fork();
  if (child == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(100);
    WriteWholeFile("new", "fresh");
    const bool replaced = ReplaceFileA("page", "new", nullptr, 0, nullptr, nullptr);
    _exit(!replaced && GetLastError() == ERROR_UNABLE_TO_REMOVE_REPLACED ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 100) GTEST_SKIP() << "no unprivileged user";
  EXPECT_EQ(0, WEXITSTATUS(status)) << "refused, both files keeping their names";
  EXPECT_EQ("old", ReadWholeFile("page"));
  EXPECT_EQ("fresh", ReadWholeFile("new"));
  struct stat st;
  ASSERT_EQ(0, stat("page", &st));
  EXPECT_EQ(0u, st.st_uid);
}

}  // namespace
