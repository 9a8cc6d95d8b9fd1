// Where and how a save puts the page: through a link to where it leads, keeping the page
// file's permissions and owner, leaving a read-only page alone, and in place where the
// folder cannot take a temporary file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "page_test_util.h"

namespace {

namespace fs = std::filesystem;
using PageSave = PageDirTest;

constexpr uid_t kNobody = 65534;

// Loads a line-art page and paints it, so that a save differs from the file.
Bytes LoadAndPaint(const char *name) {
  WriteBytes(name, LineArtFile(PageHeader{}, [](int x, int y) { return x == y; }));
  const Bytes file = ReadBytes(name);
  EXPECT_EQ(1, LoadPage(name));
  memset(lpDib + 1000, 117, 5000);
  return file;
}

// The file the page in memory saves as.
Bytes SavedPage() {
  Bytes b = PageInMemory();
  b.resize(1078 + PAGE_BUFFER_BYTES);
  return b;
}

struct stat StatOf(const char *name) {
  struct stat st {};
  EXPECT_EQ(0, lstat(name, &st)) << name;
  return st;
}

// Runs `save` as a user without privileges: here if we are one, else in a child that
// becomes nobody. Returns its result, or -1 when no such user can be had.
int AsUnprivilegedUser(const std::function<int()> &save) {
  if (geteuid() != 0) return save();
  const pid_t child = fork();
  if (child == 0) {
    if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(100);
    _exit(save());
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) == 100) return -1;
  return WEXITSTATUS(status);
}

TEST_F(PageSave, ALinkedPageIsSavedWhereTheLinkLeads) {
  fs::create_directory("pages");
  LoadAndPaint("pages/ART.TB3");
  fs::create_symlink("pages/ART.TB3", "ART.TB3");
  ASSERT_EQ(1, LoadPage("ART.TB3"));
  memset(lpDib, 200, 10);
  ASSERT_EQ(1, SavePage("ART.TB3"));
  EXPECT_TRUE(fs::is_symlink("ART.TB3")) << "the link stays a link";
  EXPECT_EQ(SavedPage(), ReadBytes("pages/ART.TB3"));
  EXPECT_FALSE(fs::exists("ART.TB3.tmp"));
  EXPECT_FALSE(fs::exists("pages/ART.TB3.tmp"));
}

TEST_F(PageSave, ThePageFileKeepsItsPermissionsAndOwner) {
  LoadAndPaint("ART.TB3");
  ASSERT_EQ(0, chmod("ART.TB3", 0604));
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(0, chown("ART.TB3", kNobody, kNobody));
  }
  const struct stat before = StatOf("ART.TB3");
  ASSERT_EQ(1, SavePage("ART.TB3"));
  const struct stat after = StatOf("ART.TB3");
  EXPECT_EQ(SavedPage(), ReadBytes("ART.TB3"));
  EXPECT_EQ(0604u, after.st_mode & 07777);
  EXPECT_EQ(before.st_uid, after.st_uid);
  EXPECT_EQ(before.st_gid, after.st_gid);
}

TEST_F(PageSave, AReadOnlyPageFileIsNotReplaced) {
  const Bytes file = LoadAndPaint("ART.TB3");
  ASSERT_EQ(0, chmod("ART.TB3", 0444));
  const ino_t inode = StatOf("ART.TB3").st_ino;
  EXPECT_EQ(0, SavePage("ART.TB3"));
  EXPECT_EQ(file, ReadBytes("ART.TB3"));
  EXPECT_EQ(inode, StatOf("ART.TB3").st_ino);
  EXPECT_FALSE(fs::exists("ART.TB3.tmp"));
  EXPECT_TRUE(tbh::MessageBoxes().empty()) << "a failed save is not reported";
}

TEST_F(PageSave, AWritablePageInAFolderThatIsNotIsWrittenInPlace) {
  // A folder only its owner may write, holding a page file anyone may write.
  ASSERT_EQ(0, chmod(".", 0755));
  fs::create_directory("shut");
  LoadAndPaint("shut/ART.TB3");
  ASSERT_EQ(0, chmod("shut/ART.TB3", 0666));
  const ino_t inode = StatOf("shut/ART.TB3").st_ino;
  const Bytes expected = SavedPage();
  if (geteuid() != 0) {
    ASSERT_EQ(0, chmod("shut", 0555));
  }

  const int saved = AsUnprivilegedUser([] { return SavePage("shut/ART.TB3"); });
  chmod("shut", 0755);
  if (saved < 0) GTEST_SKIP() << "no unprivileged user to save as";
  EXPECT_EQ(1, saved);
  EXPECT_EQ(expected, ReadBytes("shut/ART.TB3"));
  EXPECT_EQ(inode, StatOf("shut/ART.TB3").st_ino);
  EXPECT_FALSE(fs::exists("shut/ART.TB3.tmp"));
}

TEST_F(PageSave, AStaleTemporaryFileOrALinkInItsPlaceIsNotWrittenThrough) {
  LoadAndPaint("ART.TB3");
  WriteBytes("victim", Bytes{1, 2, 3});
  fs::create_symlink("victim", "ART.TB3.tmp");
  ASSERT_EQ(1, SavePage("ART.TB3"));
  EXPECT_EQ((Bytes{1, 2, 3}), ReadBytes("victim"));
  EXPECT_EQ(SavedPage(), ReadBytes("ART.TB3"));
  EXPECT_FALSE(fs::exists("ART.TB3.tmp"));
}

}  // namespace
