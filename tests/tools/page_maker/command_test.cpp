// tintabel3-page as a parent runs it: what it reports, what it writes and where, the old
// pages it keeps, and the drawings it refuses with nothing written.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <set>
#include <string>
#include <tuple>

#include "common/byte_files.h"
#include "common/scratch_files.h"
#include "run_page_maker.h"
#include "photo_copies.h"
#include "sample_drawings.h"

namespace fs = std::filesystem;

namespace {

// The size of a 660 x 460 line-art page file: headers, two colours, 84-byte rows.
constexpr size_t kLineArtPageBytes = 62 + 84 * 460;

class PageMakerCommand : public ::testing::Test {
 protected:
  ktest::ScratchDir dir_{"tb-pagemaker"};
  std::string Text(const std::string &file) {
    const Bytes b = ReadBytes(file);
    return std::string(b.begin(), b.end());
  }
  void WriteText(const std::string &file, const std::string &text) {
    WriteBytes(file, Bytes(text.begin(), text.end()));
  }
};

TEST_F(PageMakerCommand, ReplacingAPageKeepsEveryOldOneUnderItsOwnBackupName) {
  const std::string drawing = CircleWithGap(2);
  fs::create_directory("pages");
  // Three replacements of a page the child had coloured in between.
  for (int round = 0; round < 3; round++) {
    WriteText("pages/BAT.TB3", "coloured page " + std::to_string(round));
    const PageMakerRun run =
        RunPageMakerProgram({drawing, "--as", round == 1 ? "Bat" : "bat", "--into", "pages"});
    ASSERT_EQ(0, run.code) << run.err;
    EXPECT_EQ(kLineArtPageBytes, ReadBytes("pages/BAT.TB3").size()) << "round " << round;
    EXPECT_EQ("TB", Text("pages/BAT.TB3").substr(0, 2)) << "round " << round;
    const std::string backup = round ? "BAT.TB3.bak." + std::to_string(round) : "BAT.TB3.bak";
    EXPECT_NE(std::string::npos, run.out.find("kept as " + backup)) << run.out;
  }
  EXPECT_EQ("coloured page 0", Text("pages/BAT.TB3.bak"));
  EXPECT_EQ("coloured page 1", Text("pages/BAT.TB3.bak.1"));
  EXPECT_EQ("coloured page 2", Text("pages/BAT.TB3.bak.2"));
  EXPECT_FALSE(fs::exists("pages/BAT.TB3.new")) << "the temporary file is gone";
}

TEST_F(PageMakerCommand, TheNewestBackupHasTheHighestNumberEvenPastAGap) {
  fs::create_directory("pages");
  WriteText("pages/KIWI.TB3", "coloured page");
  WriteText("pages/KIWI.TB3.bak", "oldest");
  WriteText("pages/KIWI.TB3.bak.7", "older");
  WriteText("pages/KIWI.TB3.bak.x", "not a backup number");
  const PageMakerRun run =
      RunPageMakerProgram({CircleWithGap(2), "--as", "kiwi", "--into", "pages"});
  ASSERT_EQ(0, run.code) << run.err;
  EXPECT_NE(std::string::npos, run.out.find("kept as KIWI.TB3.bak.8")) << run.out;
  EXPECT_EQ("coloured page", Text("pages/KIWI.TB3.bak.8"));
  EXPECT_FALSE(fs::exists("pages/KIWI.TB3.bak.1")) << "no backup goes into the gap";
}

// Run with sudo, the page maker still leaves the child a page the program can save.
TEST_F(PageMakerCommand, AsRootTheNewPageTakesTheOwnerAndModeOfWhatItReplaces) {
  if (geteuid() != 0) GTEST_SKIP() << "only a root run hands files to another user";
  const uid_t child = 54321;
  const gid_t group = 54322;
  fs::create_directory("pages");
  ASSERT_EQ(0, chown("pages", child, group));
  WriteText("pages/BAT.TB3", "coloured page");
  ASSERT_EQ(0, chown("pages/BAT.TB3", child, group));
  ASSERT_EQ(0, chmod("pages/BAT.TB3", 0640));
  const std::string drawing = CircleWithGap(2);
  ASSERT_EQ(0, RunPageMakerProgram({drawing, "--as", "bat", "--into", "pages"}).code);
  ASSERT_EQ(0, RunPageMakerProgram({drawing, "--as", "snail", "--into", "pages/new/deeper"}).code);
  const struct {
    const char *file;
    mode_t mode;  // 0: whatever the umask gives
  } made[] = {{"pages/BAT.TB3", 0640},
              {"pages/BAT.TB3.bak", 0640},
              {"pages/new", 0},
              {"pages/new/deeper", 0},
              {"pages/new/deeper/SNAIL.TB3", 0}};
  for (const auto &m : made) {
    struct stat st {};
    ASSERT_EQ(0, lstat(m.file, &st)) << m.file;
    EXPECT_EQ(child, st.st_uid) << "the owner of " << m.file;
    EXPECT_EQ(group, st.st_gid) << "the group of " << m.file;
    if (m.mode) {
      EXPECT_EQ(m.mode, st.st_mode & 07777) << "the mode of " << m.file;
    }
  }
}

TEST_F(PageMakerCommand, APreviewPathThatIsALinkIsReplacedNotWrittenThrough) {
  WriteText("elsewhere.txt", "not a preview");
  fs::create_symlink("elsewhere.txt", "preview.png");
  const PageMakerRun run = RunPageMakerProgram({CircleWithGap(2), "--preview", "preview.png"});
  ASSERT_EQ(0, run.code) << run.err;
  EXPECT_EQ("not a preview", Text("elsewhere.txt"));
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status("preview.png")));
  EXPECT_EQ("\x89PNG", Text("preview.png").substr(0, 4));
  EXPECT_FALSE(fs::exists("preview.png.new"));
}

TEST_F(PageMakerCommand, ANewPageInAnEmptyFolderNeedsNoBackup) {
  const PageMakerRun run =
      RunPageMakerProgram({CircleWithGap(2), "--as", "buy_me3.tb3", "--into", "fresh/pages"});
  ASSERT_EQ(0, run.code) << run.err;
  EXPECT_EQ(kLineArtPageBytes, ReadBytes("fresh/pages/BUY_ME3.TB3").size());
  EXPECT_EQ(std::set<fs::path>{"fresh/pages/BUY_ME3.TB3"},
            std::set<fs::path>(fs::directory_iterator("fresh/pages"), {}));
}

TEST_F(PageMakerCommand, ALinkLeftWhereTheTemporaryFileGoesIsNotFollowed) {
  WriteText("elsewhere.txt", "not a page");
  fs::create_directory("pages");
  fs::create_symlink("../elsewhere.txt", "pages/WALRUS.TB3.new");
  const PageMakerRun run =
      RunPageMakerProgram({CircleWithGap(2), "--as", "walrus", "--into", "pages"});
  ASSERT_EQ(0, run.code) << run.err;
  EXPECT_EQ("not a page", Text("elsewhere.txt"));
  EXPECT_EQ(kLineArtPageBytes, ReadBytes("pages/WALRUS.TB3").size());
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status("pages/WALRUS.TB3")));
}

// The launcher's folder: $XDG_DATA_HOME/tintabel3 when that is an absolute path, else
// ~/.local/share/tintabel3.
TEST_F(PageMakerCommand, WithoutIntoThePageGoesWhereTheLauncherStartsTheProgram) {
  const std::string drawing = CircleWithGap(2), here = dir_.path().string();
  PageMakerRun run = RunPageMakerProgram({drawing, "--as", "snail"},
                                         "XDG_DATA_HOME='" + here + "/xdg' HOME='" + here + "'");
  ASSERT_EQ(0, run.code) << run.err;
  EXPECT_TRUE(fs::exists("xdg/tintabel3/SNAIL.TB3"));
  run = RunPageMakerProgram({drawing, "--as", "kiwi"},
                            "XDG_DATA_HOME=relative HOME='" + here + "/home'");
  ASSERT_EQ(0, run.code) << run.err;
  EXPECT_TRUE(fs::exists("home/.local/share/tintabel3/KIWI.TB3"));
}

TEST_F(PageMakerCommand, WithoutAsItWritesThePreviewAndReportsTheRegionsOnly) {
  const std::string here = dir_.path().string();
  const PageMakerRun run = RunPageMakerProgram({CircleWithGap(2), "--preview", "preview.png"},
                                               "XDG_DATA_HOME='" + here + "/xdg'");
  ASSERT_EQ(0, run.code) << run.err;
  EXPECT_FALSE(fs::exists("xdg")) << "no pages folder is touched without --as";
  EXPECT_NE(std::string::npos,
            run.out.find(": line below grey level 143 (chosen from the picture), "
                         "its paper evened out to white\nLine: 4 % of the "
                         "drawing; in regions to colour: 96 %\n"))
      << run.out;
  EXPECT_NE(std::string::npos, run.out.find("Regions to colour: 3 (smallest ")) << run.out;
  // The outside region reaches the sheet's edge, the halves of the circle do not.
  EXPECT_NE(std::string::npos, run.out.find("Touching the edge of the picture: 1 region:\n"
                                            "  the region at 0, 0 ("))
      << run.out;

  int w = 0, h = 0, n = 0;
  stbi_uc *rgb = stbi_load("preview.png", &w, &h, &n, 3);
  ASSERT_NE(nullptr, rgb) << "the preview is a PNG";
  EXPECT_EQ(660, w);
  EXPECT_EQ(460, h);
  std::set<std::tuple<int, int, int>> colours;
  for (int i = 0; i < w * h; i++) colours.insert({rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]});
  stbi_image_free(rgb);
  EXPECT_EQ(4u, colours.size()) << "black line and a colour for each of the three regions";
  EXPECT_TRUE(colours.count({0, 0, 0})) << "the line is black";
  for (auto [r, g, b] : colours) {
    if (r || g || b) {
      EXPECT_GE(std::min({r, g, b}), 128) << "a pastel: light in every channel";
    }
  }
}

struct Refused {
  const char *name;
  std::string (*make)();
  const char *says;
  bool judged = false;  // read and made, then judged unusable: the preview shows why
};

void PrintTo(const Refused &c, std::ostream *os) { *os << c.name; }

std::string Missing() { return "no-such-drawing.png"; }
std::string CutShortPng() {
  CircleWithGap(2);
  Bytes b = ReadBytes("circle-gap-2.png");
  b.resize(b.size() / 2);
  WriteBytes("cut-short.png", b);
  return "cut-short.png";
}
std::string NotAPicture() {
  WriteBytes("notes.png", Bytes{'h', 'e', 'l', 'l', 'o', '\n'});
  return "notes.png";
}
std::string EmptyFile() {
  WriteBytes("empty.jpg", {});
  return "empty.jpg";
}
std::string BrokenSvg() {
  WriteBytes("broken.svg", Bytes{'<', 's', 'v', 'g', ' ', '<', '<'});
  return "broken.svg";
}
std::string OpenCircle() { return CircleWithGap(6); }

class RefusedDrawing : public PageMakerCommand, public ::testing::WithParamInterface<Refused> {};

TEST_P(RefusedDrawing, ExitsWithAMessageAndWritesNothing) {
  WriteText("BAT.TB3", "the child's page");
  const PageMakerRun run = RunPageMakerProgram(
      {GetParam().make(), "--as", "bat", "--into", ".", "--preview", "preview.png"});
  EXPECT_EQ(1, run.code);
  EXPECT_NE(std::string::npos, run.err.find(GetParam().says)) << run.err;
  EXPECT_EQ("the child's page", Text("BAT.TB3"));
  EXPECT_FALSE(fs::exists("BAT.TB3.bak"));
  EXPECT_FALSE(fs::exists("BAT.TB3.new"));
  EXPECT_EQ(GetParam().judged, fs::exists("preview.png"));
  if (GetParam().judged) {
    EXPECT_NE(std::string::npos, run.err.find("the preview shows what came out")) << run.err;
  }
}

INSTANTIATE_TEST_SUITE_P(
    PageMaker, RefusedDrawing,
    ::testing::Values(
        Refused{"Missing", Missing, "cannot be used: the file cannot be opened"},
        Refused{"CutShortPng", CutShortPng, "cannot be used: the picture is damaged"},
        Refused{"NotAPicture", NotAPicture, "it is not a PNG, JPEG, TIFF, WebP, SVG or PDF"},
        Refused{"EmptyFile", EmptyFile, "it is not a PNG, JPEG, TIFF, WebP, SVG or PDF"},
        Refused{"BrokenSvg", BrokenSvg, "the SVG drawing cannot be read"},
        Refused{"OpenCircle", OpenCircle, "gives 2 regions at grey level 143, too few to colour",
                true},
        Refused{"BlankSheet", BlankSheet, "no lines were found on it at grey level", true},
        Refused{"FaintSheet", FaintSheet, "no lines were found on it at grey level", true},
        Refused{"Photo", PhotoLike, "of it came out as line at grey level", true},
        Refused{"SmoothPhoto", SmoothPhoto, "of it came out as line at grey level", true},
        Refused{"Silhouette", Silhouette, "58 % of it came out as line", true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(PageMakerCommand, MistakesInTheCommandAreNamedAndNothingIsRead) {
  const struct {
    std::vector<std::string> args;
    const char *says;
  } cases[] = {
      {{"x.png", "--as", "dog"},
       "there is no page \"dog\"; the pages are BAT, BUSHBABY, KIWI, "
       "SNAIL, WALRUS, BUY_ME3"},
      {{"x.png", "--threshold", "0"}, "--threshold takes a grey level from 1 to 255"},
      {{"x.png", "--as"}, "--as needs a value"},
      {{"x.png", "y.png"}, "one drawing at a time"},
      {{}, "which drawing?"},
      {{"x.png", "--colour", "red"}, "unknown option --colour"},
      {{"x.png", "--preview", "./x.png"}, "the preview ./x.png would overwrite the drawing"},
      {{"x.png", "--preview", "hard-x.png"}, "the preview hard-x.png would overwrite the drawing"},
      {{"x.png", "--preview", "pages/SNAIL.TB3", "--as", "snail", "--into", "pages"},
       "the preview pages/SNAIL.TB3 would overwrite a page or its backup"},
      {{"x.png", "--preview", "pages/kiwi.tb3.bak"}, "would overwrite a page or its backup"},
      {{"x.png", "--preview", "Bat.Tb3.bak.12"}, "would overwrite a page or its backup"},
      {{"x.png", "--preview", "WALRUS.TB3.new"}, "would overwrite a page or its backup"},
  };
  WriteText("x.png", "the parent's drawing");
  fs::create_hard_link("x.png", "hard-x.png");
  fs::create_directory("pages");
  for (const auto &c : cases) {
    const PageMakerRun run = RunPageMakerProgram(c.args);
    EXPECT_EQ(2, run.code) << c.says;
    EXPECT_NE(std::string::npos, run.err.find(c.says)) << run.err;
    EXPECT_NE(std::string::npos, run.err.find("usage: tintabel3-page DRAWING")) << run.err;
    EXPECT_EQ("the parent's drawing", Text("x.png"));
  }
}

// The options --help lists are the ones the manual page describes, and the other way round.
TEST_F(PageMakerCommand, HelpListsTheOptionsOfTheManualPage) {
  const std::regex option(R"(\\?-\\?-([a-z]+))");
  auto options = [&](const std::string &text, const std::string &lineStart) {
    std::set<std::string> found;
    std::istringstream lines(text);
    for (std::string line, before; std::getline(lines, line); before = line)
      if (line.rfind(lineStart, 0) == 0 && (lineStart != ".B" || before == ".TP"))
        for (std::sregex_iterator m(line.begin(), line.end(), option), end; m != end; ++m)
          found.insert((*m)[1]);
    return found;
  };
  const PageMakerRun run = RunPageMakerProgram({"--help"});
  ASSERT_EQ(0, run.code) << run.err;
  const std::set<std::string> help = options(run.out, "  --");
  EXPECT_EQ(options(Text(TB_SOURCE_DIR "/resources/linux/tintabel3-page.1"), ".B"), help);
  EXPECT_TRUE(help.count("threshold")) << run.out;
}

}  // namespace
