// Saves cut short at each file change they make, by a failure that stays (a full disk) or by a
// crash, over every way a save writes: afterwards, and after the next start's recovery, the
// page file loads and is the old page or the new one, and nothing of the save is left over.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <string>

#include "kernel/file_faults.h"
#include "page_test_util.h"

namespace {

namespace fs = std::filesystem;
using SaveFaults = PageDirTest;

enum class Way {
  kBeside,    // a temporary file beside the page, renamed over it
  kInPlace,   // where it stands, under a journal: a page with a second name (a hard link)
  kLongLink,  // where it stands: a link to a name too long to be told
  kNewFile,   // a page file that is not there yet
};

struct WayCase {
  const char *what;
  Way way;
};
const WayCase kWays[] = {
    {"through a temporary file", Way::kBeside},
    {"in place, a hard-linked page", Way::kInPlace},
    {"in place, a link to a long name", Way::kLongLink},
    {"a new page file", Way::kNewFile},
};

// Makes the page in memory one of two distinct pages.
void MakePage(int which) {
  memset(lpDib, which ? 117 : 29, PAGE_BUFFER_BYTES);
  memset(lpDib + 5000, which ? 3 : 4, 1000);
  bmfhPage.bfReserved2 = which ? 0xB : 0xA;
}

// The page in memory as its file holds it.
Bytes SavedPage() {
  Bytes b = PageInMemory();
  b.resize(1078 + PAGE_BUFFER_BYTES);
  return b;
}

const char *const kPage = "ART.TB3";

// A folder path of more than MAX_PATH characters, made.
std::string LongFolder() {
  std::string path = fs::current_path().string();
  for (int i = 0; i < 3; i++) path += "/" + std::string(100, char('a' + i));
  fs::create_directories(path);
  return path;
}

class Scene {
 public:
  explicit Scene(Way way) : way_(way) {
    fs::remove(kPage);
    fs::remove("SECOND.TB3");
    WriteBytes("seed", LineArtFile(PageHeader{}, [](int x, int y) { return x == y; }));
    EXPECT_EQ(1, LoadPage("seed"));
    MakePage(0);
    oldPage_ = SavedPage();
    MakePage(1);
    newPage_ = SavedPage();
    if (way == Way::kLongLink) {
      real_ = LongFolder() + "/ART.TB3";
      EXPECT_GT(real_.size(), 259u);
      fs::create_symlink(real_, kPage);
    } else {
      real_ = kPage;
    }
  }
  // The page file as it was before the save (the old page, or none), the new page in memory.
  void Reset() const {
    MakePage(1);
    if (way_ == Way::kNewFile) {
      fs::remove(kPage);
      return;
    }
    WriteBytes(real_, oldPage_);  // in place: a hard link stays one
    if (way_ == Way::kInPlace && !fs::exists("SECOND.TB3"))
      fs::create_hard_link(kPage, "SECOND.TB3");
  }
  // Checks the page file after a save cut short and the recovery; `saved` when the save said
  // it was done.
  void Check(bool saved) const {
    const bool there = fs::exists(real_);
    if (way_ == Way::kNewFile && !there) {
      EXPECT_FALSE(saved) << "a save that said it was done left no file";
    } else {
      ASSERT_TRUE(there);
      const Bytes now = ReadBytes(real_);
      if (saved) {
        EXPECT_EQ(newPage_, now) << "a save that said it was done";
      } else {
        EXPECT_TRUE(now == oldPage_ || now == newPage_)
            << "a page file of " << now.size() << " bytes";
      }
      EXPECT_EQ(1, LoadPage(kPage));
    }
    if (way_ == Way::kInPlace) {
      EXPECT_TRUE(fs::equivalent(kPage, "SECOND.TB3")) << "the two names are still one file";
    }
    if (way_ == Way::kLongLink) {
      EXPECT_TRUE(fs::is_symlink(kPage)) << "the link stays a link";
    }
    for (const fs::path &folder : {fs::current_path(), fs::absolute(real_).parent_path()})
      for (const auto &e : fs::directory_iterator(folder))
        EXPECT_NE(".tmp", e.path().extension()) << e.path();
  }

 private:
  Way way_;
  std::string real_;
  Bytes oldPage_, newPage_;
};

// After the next start's recovery nothing of a save is left in the program's own folder.
void ExpectNoJournal(const fs::path &state) {
  const fs::path saves = state / "Tintabel 3" / "Saves";
  if (!fs::exists(saves)) return;
  for (const auto &e : fs::directory_iterator(saves)) ADD_FAILURE() << "left over: " << e.path();
}

// The next start: everything written before it is old.
void Recover() {
  FILETIME later;
  GetSystemTimeAsFileTime(&later);
  later.dwHighDateTime += 1;  // some seven minutes on
  RecoverSave(kPage, later);
}

// A save of the new page in a child process that crashes at file change `n`; `setUp` runs in
// the child first.
void SaveCrashingAt(int n, const std::function<void()> &setUp = {}) {
  const pid_t child = fork();
  ASSERT_NE(-1, child);
  if (child == 0) {
    if (setUp) setUp();
    tbw::InjectFileFault(n, tbw::FileFault::kAbort, 0);
    WritePageFile(kPage, nullptr);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(tbw::kFaultExitStatus, WEXITSTATUS(status)) << "the crash came";
}

// How many file changes a whole save makes.
int ChangesOfASave(const Scene &scene) {
  scene.Reset();
  tbw::InjectFileFault(INT_MAX, tbw::FileFault::kFail, ERROR_DISK_FULL);
  DWORD dwError = 0;
  EXPECT_EQ(1, WritePageFile(kPage, &dwError));
  const int n = tbw::FileChangesSeen();
  tbw::InjectFileFault(0, tbw::FileFault::kNone, 0);
  return n;
}

TEST_F(SaveFaults, ASaveThatFailsAtAnyChangeLeavesTheOldPageOrTheNew) {
  tbh::AnswerEveryMessageBoxAtOnce(IDOK);
  for (const WayCase &c : kWays) {
    SCOPED_TRACE(c.what);
    const Scene scene(c.way);
    const int changes = ChangesOfASave(scene);
    ASSERT_GT(changes, 2);
    for (int n = 1; n <= changes; n++) {
      SCOPED_TRACE("failing from file change " + std::to_string(n));
      scene.Reset();
      tbw::InjectFileFault(n, tbw::FileFault::kFail, ERROR_DISK_FULL);
      DWORD dwError = 0;
      const bool saved = WritePageFile(kPage, &dwError) == 1;
      tbw::InjectFileFault(0, tbw::FileFault::kNone, 0);
      EXPECT_TRUE(saved || dwError == ERROR_DISK_FULL) << "the reason told: " << dwError;
      Recover();
      scene.Check(saved);
      ExpectNoJournal(scratch_->state());
    }
  }
  tbh::AnswerEveryMessageBoxAtOnce(0);
}

TEST_F(SaveFaults, ASaveCutShortByACrashAtAnyChangeLeavesTheOldPageOrTheNew) {
  tbh::AnswerEveryMessageBoxAtOnce(IDOK);
  for (const WayCase &c : kWays) {
    SCOPED_TRACE(c.what);
    const Scene scene(c.way);
    const int changes = ChangesOfASave(scene);
    for (int n = 1; n <= changes; n++) {
      SCOPED_TRACE("crashing at file change " + std::to_string(n));
      scene.Reset();
      ASSERT_NO_FATAL_FAILURE(SaveCrashingAt(n));
      Recover();
      scene.Check(false);
      ExpectNoJournal(scratch_->state());
    }
  }
  tbh::AnswerEveryMessageBoxAtOnce(0);
}

// A journal left by a crash stays behind when its page file is written again before the next
// start (the page made anew where it stood and coloured: the same file, or a new one that the
// system gives the old one's identity). That colouring is kept: the journal goes unreplayed.
TEST_F(SaveFaults, AJournalIsNotReplayedOverAPageWrittenSince) {
  const Scene scene(Way::kInPlace);
  const int changes = ChangesOfASave(scene);
  scene.Reset();
  ASSERT_NO_FATAL_FAILURE(SaveCrashingAt(changes));  // the last change: the journal's removal
  ASSERT_FALSE(fs::is_empty(scratch_->state() / "Tintabel 3" / "Saves")) << "a journal left";
  MakePage(0);
  memset(lpDib + 9000, 201, 500);
  const Bytes since = SavedPage();
  WriteBytes(kPage, since);
  Recover();
  EXPECT_EQ(since, ReadBytes(kPage)) << "the colouring done since the crash";
  ExpectNoJournal(scratch_->state());
}

// The journal's place is the user's own, whatever the environment says: a crash in a desktop
// session is finished by a start from a terminal whose state folder and home are named
// otherwise.
TEST_F(SaveFaults, ASaveCutShortIsFinishedByAStartInAnotherEnvironment) {
  const Scene scene(Way::kInPlace);
  const int changes = ChangesOfASave(scene);
  const fs::path here = fs::current_path();
  auto environment = [&here](const char *name) {
    setenv("XDG_STATE_HOME", (here / name).c_str(), 1);
    setenv("HOME", (here / name).c_str(), 1);
  };
  scene.Reset();
  const Bytes oldPage = ReadBytes(kPage);
  int n = 1;
  for (; n <= changes; n++) {
    scene.Reset();
    ASSERT_NO_FATAL_FAILURE(SaveCrashingAt(n, [&] { environment("desktop"); }));
    if (ReadBytes(kPage) != oldPage && ReadBytes(kPage) != SavedPage()) break;
  }
  ASSERT_LE(n, changes) << "a crash that leaves the page file torn";
  environment("terminal");
  Recover();
  EXPECT_EQ(SavedPage(), ReadBytes(kPage)) << "the save finished, at file change " << n;
  ExpectNoJournal(scratch_->state());
}

}  // namespace
