// The installed launcher (resources/linux/tintabel3) in a scratch install whose program is a
// stand-in that tells where it ran: what it copies into the child's folder, the tune it brings
// up to date, and what it never touches.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "common/scratch_files.h"

namespace {

namespace fs = std::filesystem;

const char kOldTune[] = "MThd an old tune";
const char kNewTune[] = "MThd the new tune";
const char kChangedTune[] = "MThd a tune somebody changed";
const char kShippedPage[] = "TB a shipped page";
const char kColouredPage[] = "TB a coloured page";

std::string Sha256(const std::string &text) {
  FILE *p = popen(("printf '%s' '" + text + "' | sha256sum").c_str(), "r");
  char buf[128] = {0};
  if (p) {
    if (!fgets(buf, sizeof buf, p)) buf[0] = 0;
    pclose(p);
  }
  return std::string(buf).substr(0, 64);
}

void Put(const fs::path &path, const std::string &text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

std::string Get(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class Launcher : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_.emplace("tb-launcher");
    root_ = scratch_->path();
    prefix_ = root_ / "prefix";
    fs::create_directories(prefix_ / "games");
    fs::copy_file(fs::path(TB_SOURCE_DIR) / "resources/linux/tintabel3",
                  prefix_ / "games/tintabel3");
    Put(prefix_ / "lib/tintabel3/tintabel3",
        "#!/bin/sh\necho \"ran in $(pwd) with $*\"\n"
        "[ -z \"${TB_LAUNCH_ERROR:-}\" ] || echo \"told: $TB_LAUNCH_ERROR\"\n");
    chmod((prefix_ / "lib/tintabel3/tintabel3").c_str(), 0755);
    Put(prefix_ / "share/tintabel3/BAT.TB3", kShippedPage);
    Put(prefix_ / "share/tintabel3/tintabel3.mid", kNewTune);
    // Every tune shipped, and (to show that pages go by other rules) the page's sum too.
    Put(prefix_ / "share/tintabel3/shipped-tunes.sha256",
        Sha256(kOldTune) + "  tintabel3.mid 1\n" + Sha256(kNewTune) + "  tintabel3.mid 2\n" +
            Sha256(kColouredPage) + "  BAT.TB3\n");
    play_ = root_ / "home/.local/share/tintabel3";
  }

  // Runs the launcher with `args`; its output and exit code.
  std::string Launch(const std::string &args, int *code) {
    const std::string cmd = "env -u XDG_DATA_HOME HOME=" + (root_ / "home").string() + " " +
                            (prefix_ / "games/tintabel3").string() + " " + args + " 2>&1";
    FILE *p = popen(cmd.c_str(), "r");
    std::string out;
    char buf[512];
    while (p && fgets(buf, sizeof buf, p)) out += buf;
    int status = p ? pclose(p) : -1;
    *code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
  }

  std::optional<ktest::ScratchDir> scratch_;
  fs::path root_, prefix_, play_;
};

struct FolderCase {
  const char *name;
  const char *tune, *page;  // in the child's folder first; null: none
  const char *tuneAfter, *pageAfter;
};

void PrintTo(const FolderCase &c, std::ostream *os) { *os << c.name; }

class LauncherFolders : public Launcher, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(LauncherFolders, CopiesWhatIsMissingAndBringsOnlyAnUnchangedOldTuneUpToDate) {
  const FolderCase &c = GetParam();
  if (c.tune) Put(play_ / "tintabel3.mid", c.tune);
  if (c.page) Put(play_ / "BAT.TB3", c.page);
  int code = -1;
  std::string out = Launch("", &code);
  EXPECT_EQ(0, code) << out;
  EXPECT_EQ("ran in " + play_.string() + " with \n", out);
  EXPECT_EQ(c.tuneAfter, Get(play_ / "tintabel3.mid")) << "the tune";
  EXPECT_EQ(c.pageAfter, Get(play_ / "BAT.TB3")) << "the page";
  for (const auto &e : fs::directory_iterator(play_))
    EXPECT_NE('.', e.path().filename().string()[0]) << e.path() << " left behind";
}

INSTANTIATE_TEST_SUITE_P(
    Folders, LauncherFolders,
    ::testing::Values(
        FolderCase{"Empty", nullptr, nullptr, kNewTune, kShippedPage},
        FolderCase{"AnOldShippedTune", kOldTune, kColouredPage, kNewTune, kColouredPage},
        FolderCase{"AChangedTune", kChangedTune, kShippedPage, kChangedTune, kShippedPage},
        FolderCase{"TheNewTune", kNewTune, nullptr, kNewTune, kShippedPage}),
    [](const auto &i) { return std::string(i.param.name); });

TEST_F(Launcher, ATuneThatIsALinkIsKept) {
  Put(root_ / "elsewhere.mid", kOldTune);
  fs::create_directories(play_);
  fs::create_symlink(root_ / "elsewhere.mid", play_ / "tintabel3.mid");
  int code = -1;
  Launch("", &code);
  EXPECT_EQ(0, code);
  EXPECT_TRUE(fs::is_symlink(play_ / "tintabel3.mid"));
  EXPECT_EQ(kOldTune, Get(root_ / "elsewhere.mid"));
}

TEST_F(Launcher, AnyOptionGoesToTheProgramAndTouchesNothing) {
  for (const char *option : {"--help", "--version", "--bogus"}) {
    int code = -1;
    EXPECT_EQ("ran in " + fs::current_path().string() + " with " + option + "\n",
              Launch(option, &code));
    EXPECT_EQ(0, code);
  }
  EXPECT_FALSE(fs::exists(root_ / "home")) << "no folder made";
}

// A home folder in which the child's folder cannot be made: the program is started to say
// why in its box, rather than the launcher failing on a terminal nobody sees.
TEST_F(Launcher, AFolderThatCannotBeMadeIsToldByTheProgram) {
  Put(root_ / "home", "a file where the home folder should be");
  int code = -1;
  const std::string out = Launch("", &code);
  EXPECT_EQ(0, code) << out;
  EXPECT_EQ("ran in " + fs::current_path().string() +
                " with \ntold: Tintabel 3 cannot start: the folder for the pictures, " +
                play_.string() + ", cannot be made or written (Not a directory).\n",
            out);
}

// The list holds the tune this build ships: a new tune must add its line (the old ones stay,
// so that children's unchanged copies of them are still brought up to date).
TEST(ShippedTunes, TheListNamesTheTuneThisBuildShips) {
  const std::string tune = Get(fs::path(TB_GEN_DIR) / "music/tintabel3.mid");
  ASSERT_FALSE(tune.empty());
  FILE *p = popen(("sha256sum '" + std::string(TB_GEN_DIR) + "/music/tintabel3.mid'").c_str(), "r");
  ASSERT_NE(nullptr, p);
  char buf[128] = {0};
  ASSERT_NE(nullptr, fgets(buf, sizeof buf, p));
  pclose(p);
  const std::string list = Get(fs::path(TB_SOURCE_DIR) / "resources/linux/shipped-tunes.sha256");
  EXPECT_NE(std::string::npos, list.find(std::string(buf).substr(0, 64) + "  "))
      << "add the tune's sha256 to resources/linux/shipped-tunes.sha256";
}

}  // namespace
