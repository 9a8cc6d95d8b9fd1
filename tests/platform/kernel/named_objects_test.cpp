// Named mutexes and process-shared cells, within one process and between processes: what the
// single-instance lock stands on.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "child_process.h"
#include "common/scratch_files.h"
#include "platform/kernel/private_dir.h"
#include "winapi.h"

namespace {

using ktest::Child;

// A name of this test run's own, so that runs side by side do not meet.
std::string UniqueName(const char *what) {
  return std::string("TINTABELWIN3S-") + what + "-" + std::to_string(getpid());
}

// Child: creates the mutex, says whether it existed, holds it until the parent lets go.
const bool gMutexRole = ktest::RegisterRole("hold-mutex", [](const std::string &name) {
  HANDLE h = CreateMutexA(nullptr, TRUE, name.c_str());
  if (h == nullptr) return 1;
  ktest::TellParent(GetLastError() == ERROR_ALREADY_EXISTS ? "exists" : "new");
  ktest::HearFromParent();
  return 0;
});

// Child: reports the cell's value, then stores the value the parent sends.
const bool gCellRole = ktest::RegisterRole("cell", [](const std::string &name) {
  auto *cell = static_cast<uint64_t *>(TbwProcessSharedCell(name.c_str(), sizeof(uint64_t)));
  ktest::TellParent(std::to_string(*cell));
  const std::string value = ktest::HearFromParent();
  if (!value.empty()) *cell = std::stoull(value);
  ktest::TellParent("stored");
  ktest::HearFromParent();
  return 0;
});

// Child: becomes the user named by the number before the colon, then holds the mutex named
// after it as "hold-mutex" does; "none" when no mutex can be had at all.
const bool gUserMutexRole = ktest::RegisterRole("user-mutex", [](const std::string &arg) {
  const auto colon = arg.find(':');
  const uid_t uid = static_cast<uid_t>(std::stoul(arg.substr(0, colon)));
  if (setgid(uid) != 0 || setuid(uid) != 0) return 2;
  HANDLE h = CreateMutexA(nullptr, TRUE, arg.substr(colon + 1).c_str());
  ktest::TellParent(h == nullptr                             ? "none"
                    : GetLastError() == ERROR_ALREADY_EXISTS ? "exists"
                                                             : "new");
  ktest::HearFromParent();
  return 0;
});

// Child: tells the private folder's path ("none" without one).
const bool gFolderPathRole = ktest::RegisterRole("folder-path", [](const std::string &) {
  const tbw::PrivateFolder *folder = tbw::PrivateDirectory();
  ktest::TellParent(folder != nullptr ? folder->path : "none");
  return 0;
});

// Child: finds the private folder (which tidies it) and says so.
const bool gFolderRole = ktest::RegisterRole("folder", [](const std::string &) {
  ktest::TellParent(tbw::PrivateDirectory() != nullptr ? "found" : "none");
  return 0;
});

// A process id that no process has any more.
pid_t EndedPid() {
  const pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);
  return pid;
}

TEST(NamedMutex, ExistsWhileAnyHandleIsOpenInThisProcess) {
  const std::string name = UniqueName("local");
  HANDLE first = CreateMutexA(nullptr, TRUE, name.c_str());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_TRUE(ReleaseMutex(first));   // the creator owned it
  EXPECT_FALSE(ReleaseMutex(first));  // once
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));

  HANDLE second = CreateMutexA(nullptr, TRUE, name.c_str());
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_FALSE(ReleaseMutex(second));  // opening an existing one gives no ownership
  EXPECT_TRUE(CloseHandle(first));
  HANDLE third = CreateMutexA(nullptr, FALSE, name.c_str());
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));  // `second` still holds it
  CloseHandle(second);
  CloseHandle(third);
  HANDLE again = CreateMutexA(nullptr, FALSE, name.c_str());
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));  // gone with its last handle
  CloseHandle(again);
  // Names are case-sensitive, and unnamed mutexes never meet.
  HANDLE a = CreateMutexA(nullptr, FALSE, name.c_str());
  HANDLE b = CreateMutexA(nullptr, FALSE, (name + "x").c_str());
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  HANDLE u1 = CreateMutexA(nullptr, FALSE, nullptr);
  HANDLE u2 = CreateMutexA(nullptr, FALSE, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  for (HANDLE h : {a, b, u1, u2}) CloseHandle(h);
}

TEST(NamedMutex, SecondProcessSeesItUntilTheHolderEnds) {
  const std::string name = UniqueName("procs");
  {
    Child holder("hold-mutex", name);
    ASSERT_EQ(holder.ReadLine(), "new");
    HANDLE mine = CreateMutexA(nullptr, TRUE, name.c_str());
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_FALSE(ReleaseMutex(mine));
    EXPECT_EQ(holder.Finish(), 0);
    // The child has gone, but this process's handle keeps the mutex in existence.
    Child late("hold-mutex", name);
    EXPECT_EQ(late.ReadLine(), "exists");
    EXPECT_EQ(late.Finish(), 0);
    CloseHandle(mine);
  }
  // No holder left: a process starting now is the first again, even after one was killed.
  Child killed("hold-mutex", name);
  ASSERT_EQ(killed.ReadLine(), "new");
  killed.Kill();
  Child next("hold-mutex", name);
  EXPECT_EQ(next.ReadLine(), "new");
  EXPECT_EQ(next.Finish(), 0);
}

TEST(SharedCell, ProcessesOfTheProgramShareOneZeroFilledBlock) {
  const std::string name = "cell" + std::to_string(getpid());
  auto *mine = static_cast<uint64_t *>(TbwProcessSharedCell(name.c_str(), sizeof(uint64_t)));
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(*mine, 0u);
  EXPECT_EQ(TbwProcessSharedCell(name.c_str(), sizeof(uint64_t)), mine);  // one block per name
  *mine = 0x123456789ull;
  Child child("cell", name);
  EXPECT_EQ(child.ReadLine(), std::to_string(0x123456789ull));  // before it makes any window
  child.WriteLine("77");
  EXPECT_EQ(child.ReadLine(), "stored");
  EXPECT_EQ(*mine, 77u);
  EXPECT_EQ(child.Finish(), 0);
  // Another name is another block.
  EXPECT_EQ(*static_cast<uint64_t *>(TbwProcessSharedCell((name + "b").c_str(), 8)), 0u);
}

TEST(SharedCell, StartsZeroAgainOnceNoProcessHasIt) {
  const std::string name = "fresh" + std::to_string(getpid());
  {
    Child first("cell", name);
    EXPECT_EQ(first.ReadLine(), "0");
    first.WriteLine("5");
    EXPECT_EQ(first.ReadLine(), "stored");
    EXPECT_EQ(first.Finish(), 0);
  }
  Child second("cell", name);
  EXPECT_EQ(second.ReadLine(), "0");  // what the ended run left is not seen
  second.WriteLine("");
  EXPECT_EQ(second.ReadLine(), "stored");
  EXPECT_EQ(second.Finish(), 0);
}

TEST(PrivateFolder, OnlyARealFolderOfOursClosedToOthers) {
  const std::string dir = ktest::EnterScratchFolder();
  mkdir("ok", 0700);
  mkdir("open", 0755);
  symlink("ok", "link");
  int fd = tbw::OpenPrivateFolder(dir + "/ok", false);
  EXPECT_GE(fd, 0);
  close(fd);
  EXPECT_LT(tbw::OpenPrivateFolder(dir + "/link", false), 0);
  EXPECT_LT(tbw::OpenPrivateFolder(dir + "/link", true), 0);
  EXPECT_LT(tbw::OpenPrivateFolder(dir + "/open", false), 0);  // someone else's runtime folder?
  fd = tbw::OpenPrivateFolder(dir + "/open", true);            // ours to close up
  EXPECT_GE(fd, 0);
  close(fd);
  struct stat st;
  ASSERT_EQ(stat("open", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  fd = tbw::OpenPrivateFolder(dir + "/made", true);
  EXPECT_GE(fd, 0);
  close(fd);
  ASSERT_EQ(stat("made", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // Another user's folder is refused (only root can make one to try this).
  mkdir("theirs", 0700);
  if (chown("theirs", 65534, 65534) == 0) {
    EXPECT_LT(tbw::OpenPrivateFolder(dir + "/theirs", false), 0);
    EXPECT_LT(tbw::OpenPrivateFolder(dir + "/theirs", true), 0);
  }
}

TEST(PrivateFolder, HeadlessRunsKeepTheirObjectsApart) {
  const tbw::PrivateFolder *folder = tbw::PrivateDirectory();
  ASSERT_NE(folder, nullptr);
  const char *session = std::getenv("TB_SESSION");
  ASSERT_NE(session, nullptr);
  EXPECT_NE(folder->path.find("/session-" + std::string(session)), std::string::npos);
  struct stat st;
  ASSERT_EQ(lstat(folder->path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_uid, getuid());
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(tbw::FileNameFor("TINTABELWIN3S-0a1b/\\ x"), "TINTABELWIN3S-0a1b%2F%5C%20x");
}

// The folder is the user's alone: copies started from a desktop session, a terminal and a
// job, whose environments differ, all meet in it.
TEST(PrivateFolder, TheSameWhateverTheEnvironmentSays) {
  ASSERT_NE(tbw::PrivateDirectory(), nullptr);  // names the session the children share
  const std::string scratch = ktest::EnterScratchFolder();
  ASSERT_EQ(0, mkdir("runtime", 0700));
  ASSERT_EQ(0, mkdir("tmp", 0700));
  ASSERT_EQ(0, mkdir("home", 0700));
  struct Env {
    const char *name, *value;
  };
  const std::vector<std::vector<Env>> cases = {
      {},
      {{"XDG_RUNTIME_DIR", "runtime"}},
      {{"TMPDIR", "tmp"}, {"HOME", "home"}, {"XDG_STATE_HOME", "home"}},
      {{"XDG_RUNTIME_DIR", "runtime"}, {"TMPDIR", "tmp"}, {"HOME", "home"}},
  };
  std::vector<std::string> paths;
  for (const std::vector<Env> &env : cases) {
    for (const char *name : {"XDG_RUNTIME_DIR", "TMPDIR", "HOME", "XDG_STATE_HOME"}) unsetenv(name);
    for (const Env &e : env) setenv(e.name, (scratch + "/" + e.value).c_str(), 1);
    Child child("folder-path", "");
    paths.push_back(child.ReadLine());
    EXPECT_EQ(child.Finish(), 0);
  }
  EXPECT_EQ(paths[0].rfind("/tmp/tintabel3-" + std::to_string(getuid()) + "/", 0), 0u) << paths[0];
  for (size_t i = 1; i < paths.size(); i++) EXPECT_EQ(paths[0], paths[i]) << "case " << i;
}

// Another local user who makes /tmp/tintabel3-<uid> first does not switch the lock off: the
// copies of the user it was meant for meet in a folder in their own home instead.
TEST(PrivateFolder, AFolderInTmpThatIsNotOursGivesWayToOneInTheHome) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can play both users here";
  const uid_t victim = 50000 + getpid() % 10000;
  const std::string squatted = "/tmp/tintabel3-" + std::to_string(victim);
  ASSERT_EQ(0, mkdir(squatted.c_str(), 0777));  // the other user's
  const std::string home = ktest::EnterScratchFolder();
  ASSERT_EQ(0, chown(home.c_str(), victim, victim));
  ASSERT_EQ(0, chmod(home.c_str(), 0700));
  setenv("HOME", home.c_str(), 1);
  unsetenv("XDG_RUNTIME_DIR");
  unsetenv("XDG_STATE_HOME");
  setenv("TB_SESSION", ("squat" + std::to_string(getpid())).c_str(), 1);

  const std::string arg = std::to_string(victim) + ":" + UniqueName("squat");
  {
    Child first("user-mutex", arg);
    EXPECT_EQ(first.ReadLine(), "new");
    Child second("user-mutex", arg);
    EXPECT_EQ(second.ReadLine(), "exists") << "the second copy must see the first";
    first.Finish();
    second.Finish();
  }
  struct stat st;
  EXPECT_EQ(0, stat((home + "/.local/state/tintabel3").c_str(), &st));
  EXPECT_EQ(victim, st.st_uid);
  EXPECT_EQ(0700u, st.st_mode & 0777);
  EXPECT_EQ(0, rmdir(squatted.c_str())) << "the other user's folder is left empty";
}

// Sockets and headless session folders of ended processes go when a process next finds the
// folder; whatever a running process may still use stays.
TEST(PrivateFolder, WhatEndedProcessesLeftIsRemoved) {
  const tbw::PrivateFolder *folder = tbw::PrivateDirectory();
  ASSERT_NE(folder, nullptr);
  namespace fs = std::filesystem;
  const fs::path here = folder->path, base = here.parent_path();
  const std::string ended = std::to_string(EndedPid()), running = std::to_string(getpid());
  for (const fs::path &f :
       {here / ("w" + ended + ".sock"), here / ("w" + running + ".sock"), here / "w12x.sock"})
    std::ofstream(f.string()).put('x');
  fs::create_directory(base / ("session-" + ended));
  std::ofstream((base / ("session-" + ended) / "cell-x").string()).put('x');
  // An ended process's session that a running one still holds a lock in.
  const std::string heldName = "session-" + std::to_string(EndedPid());
  fs::create_directory(base / heldName);
  const int held = open((base / heldName / "mutex-x").c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(held, 0);
  struct flock lk = {};
  lk.l_type = F_RDLCK;
  ASSERT_EQ(0, fcntl(held, F_OFD_SETLK, &lk));

  Child tidy("folder", "");
  EXPECT_EQ(tidy.ReadLine(), "found");
  tidy.Finish();
  EXPECT_FALSE(fs::exists(here / ("w" + ended + ".sock")));
  EXPECT_FALSE(fs::exists(base / ("session-" + ended)));
  EXPECT_TRUE(fs::exists(here / ("w" + running + ".sock")));
  EXPECT_TRUE(fs::exists(here / "w12x.sock")) << "not a name the program gives";
  EXPECT_TRUE(fs::exists(base / heldName / "mutex-x"));
  close(held);
  fs::remove_all(base / heldName);
}

}  // namespace
