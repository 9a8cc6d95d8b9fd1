// Where and how a save puts the page: through a link to where it leads, keeping the page
// file's permissions and owner, leaving a read-only page alone, in place where the folder
// cannot take a temporary file or replacing the file would change what it is; and the box
// that tells a failed save.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "kernel/code_page.h"
#include "kernel/file_faults.h"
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
  tbh::AnswerMessageBoxes({IDOK});
  EXPECT_EQ(0, SavePage("ART.TB3"));
  EXPECT_EQ(file, ReadBytes("ART.TB3"));
  EXPECT_EQ(inode, StatOf("ART.TB3").st_ino);
  EXPECT_FALSE(fs::exists("ART.TB3.tmp"));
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

// A save that fails tells the page file and the reason, once for each page file in a run; a
// place that cannot be written (write-protected, read-only) once in the run, whatever page.
struct FailedSave {
  const char *file;
  DWORD error;  // the failure every file change meets from the first; 0: a read-only page
  const char *reason;
  bool unwritable;
};
const FailedSave kFailedSaves[] = {
    {"STICK.TB3", ERROR_WRITE_PROTECT, "the disk is write-protected.", true},
    {"RO.TB3", 0, "the file or its folder is read-only.", true},
    {"FULL.TB3", ERROR_DISK_FULL, "the disk is full.", false},
    {"HELD.TB3", ERROR_SHARING_VIOLATION, "another program is using the file.", false},
    {"IO.TB3", ERROR_INVALID_PARAMETER, "the file could not be written.", false},
};

TEST_F(PageSave, AFailedSaveIsToldOncePerPageFileWithItsNameAndReason) {
  bool unwritableTold = false;
  for (const FailedSave &c : kFailedSaves) {
    SCOPED_TRACE(c.file);
    const Bytes file = LoadAndPaint(c.file);
    if (c.error == 0) {
      ASSERT_EQ(0, chmod(c.file, 0444));
    }
    const size_t boxes = tbh::MessageBoxes().size();
    for (int attempt = 0; attempt < 2; attempt++) {
      if (c.error) tbw::InjectFileFault(1, tbw::FileFault::kFail, c.error);
      tbh::AnswerMessageBoxes({IDOK});
      EXPECT_EQ(0, SavePage(c.file)) << "attempt " << attempt;
      tbw::InjectFileFault(0, tbw::FileFault::kNone, 0);
    }
    EXPECT_EQ(file, ReadBytes(c.file)) << "the page file as it was";
    const std::vector<tbh::BoxRecord> shown = tbh::MessageBoxes();
    if (c.unwritable && unwritableTold) {
      EXPECT_EQ(boxes, shown.size()) << "a place that cannot be written was told already";
      continue;
    }
    unwritableTold = unwritableTold || c.unwritable;
    ASSERT_EQ(boxes + 1, shown.size()) << "one box for two failed saves";
    EXPECT_EQ("Tintabel", shown.back().caption);
    EXPECT_EQ(std::string("The colouring could not be saved in the file ") + c.file + " because " +
                  c.reason,
              shown.back().text);
    EXPECT_EQ(unsigned(MB_ICONEXCLAMATION), shown.back().type);
  }
  // A page that saves says nothing.
  LoadAndPaint("GOOD.TB3");
  const size_t boxes = tbh::MessageBoxes().size();
  EXPECT_EQ(1, SavePage("GOOD.TB3"));
  EXPECT_EQ(boxes, tbh::MessageBoxes().size());
}

TEST_F(PageSave, AHardLinkedPageStaysOneFileUnderAllItsNames) {
  LoadAndPaint("ART.TB3");
  fs::create_hard_link("ART.TB3", "SECOND.TB3");
  const ino_t inode = StatOf("ART.TB3").st_ino;
  ASSERT_EQ(1, SavePage("ART.TB3"));
  EXPECT_EQ(inode, StatOf("ART.TB3").st_ino);
  EXPECT_EQ(2u, StatOf("ART.TB3").st_nlink);
  EXPECT_EQ(SavedPage(), ReadBytes("SECOND.TB3"));
  EXPECT_FALSE(fs::exists("ART.TB3.tmp"));
}

TEST_F(PageSave, APageOfAnotherUserIsWrittenWhereItStandsAndStaysTheirs) {
  if (geteuid() != 0) GTEST_SKIP() << "making a page of another user takes privilege";
  // A page of ours that the unprivileged user may write through its group, in a folder it
  // may write too.
  ASSERT_EQ(0, chmod(".", 0777));
  LoadAndPaint("ART.TB3");
  ASSERT_EQ(0, chown("ART.TB3", 0, kNobody));
  ASSERT_EQ(0, chmod("ART.TB3", 0664));
  const ino_t inode = StatOf("ART.TB3").st_ino;
  const Bytes expected = SavedPage();
  ASSERT_EQ(0, chmod(scratch_->state().c_str(), 0777));
  const int saved = AsUnprivilegedUser([] { return SavePage("ART.TB3"); });
  ASSERT_LE(0, saved) << "no unprivileged user to save as";
  EXPECT_EQ(1, saved);
  const struct stat after = StatOf("ART.TB3");
  EXPECT_EQ(inode, after.st_ino);
  EXPECT_EQ(0u, after.st_uid) << "the page's owner";
  EXPECT_EQ(kNobody, after.st_gid);
  EXPECT_EQ(0664u, after.st_mode & 07777);
  EXPECT_EQ(expected, ReadBytes("ART.TB3"));
  EXPECT_FALSE(fs::exists("ART.TB3.tmp"));
}

TEST_F(PageSave, ALinkToANameLongerThanMaxPathIsSavedWhereItLeads) {
  std::string folder = fs::current_path().string();
  for (int i = 0; i < 3; i++) folder += "/" + std::string(90, char('k' + i));
  fs::create_directories(folder);
  const std::string real = folder + "/ART.TB3";
  ASSERT_GT(real.size(), 259u);
  LoadAndPaint(real.c_str());
  fs::create_symlink(real, "ART.TB3");
  ASSERT_EQ(1, LoadPage("ART.TB3"));
  memset(lpDib, 201, 10);
  ASSERT_EQ(1, SavePage("ART.TB3"));
  EXPECT_TRUE(fs::is_symlink("ART.TB3")) << "the link stays a link";
  EXPECT_EQ(SavedPage(), ReadBytes(real));
  EXPECT_FALSE(fs::exists("ART.TB3.tmp"));
}

TEST_F(PageSave, AFolderNamedOutsideTheCodePageIsSavedIn) {
  fs::create_directory("\xc5\x81ucja");  // Łucja
  ASSERT_EQ(0, chdir("\xc5\x81ucja"));
  tbw::SetAsciiCodePage(true);  // the folder's name comes back as "?ucja"
  LoadAndPaint("ART.TB3");
  const ino_t inode = StatOf("ART.TB3").st_ino;
  EXPECT_EQ(1, SavePage("ART.TB3"));
  tbw::SetAsciiCodePage(false);
  EXPECT_EQ(SavedPage(), ReadBytes("ART.TB3"));
  EXPECT_NE(inode, StatOf("ART.TB3").st_ino) << "replaced through a temporary file";
  EXPECT_FALSE(fs::exists("ART.TB3.tmp"));
  EXPECT_TRUE(tbh::MessageBoxes().empty());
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
