// The print job around the drawing: the dialog, cancelling, input during the job, the state
// it leaves, the "xPage || yPage" check, Save as PDF, and pages of another size.
#include <signal.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>

#include "dialogs/print_fixture.h"
#include "page/page_list.h"

namespace {

using PrintJob = PrintTest;
namespace fs = std::filesystem;

TEST_F(PrintJob, CancellingTheDialogLeavesEverythingAsItWas) {
  UseSheet(2400, 3150);
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  tbh::MoveMouse(400, 300);
  ASSERT_TRUE(tbh::WaitIdle());
  const std::string cursor = tbh::CurrentCursorName();
  tbh::PressKey('P');
  ASSERT_TRUE(tbh::WaitIdle());
  tbw::commdlg::PrintDialogState d = tbw::commdlg::PrintDialogNow();
  ASSERT_TRUE(d.open);
  EXPECT_EQ(d.entries, (std::vector<std::string>{"Test sheet", "Save as PDF"}));
  EXPECT_EQ(d.selected, 0);
  EXPECT_EQ(1, bDialogUp);
  tbh::PressKey(VK_ESCAPE);
  ASSERT_TRUE(tbh::WaitIdle());
  EXPECT_FALSE(tbw::commdlg::PrintDialogNow().open);
  EXPECT_EQ(0, bDialogUp);
  EXPECT_TRUE(IsWindowEnabled(hwndMain));
  EXPECT_EQ(cursor, tbh::CurrentCursorName());
  EXPECT_FALSE(fs::exists("sheet.pdf"));
  // The window takes clicks again: a fill changes the page.
  std::vector<BYTE> before(lpDib, lpDib + PageWidth() * PageHeight());
  tbh::Click(400, 300);
  ASSERT_TRUE(tbh::WaitIdle());
  EXPECT_NE(0, memcmp(before.data(), lpDib, before.size()));
}

TEST_F(PrintJob, InputDuringTheJobHasNoEffectAndThePageStaysAsItWas) {
  struct During {
    int dialogUp = -1;
    bool enabled = true;
    std::string cursor;
  } during;
  UseSheet(2400, 3150, [&during] {
    during.dialogUp = bDialogUp;
    during.enabled = IsWindowEnabled(hwndMain);
    during.cursor = tbh::CurrentCursorName();
    // A fill, Clear and the next page, all while the sheet is sent.
    tbh::Click(400, 300);
    tbh::TypeChar('c');
    tbh::PressKey(VK_DOWN);
  });
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  PaintMarkers();
  tbh::MoveMouse(400, 300);
  ASSERT_TRUE(tbh::WaitIdle());
  std::vector<BYTE> page(lpDib, lpDib + PageWidth() * PageHeight());
  PAGEINFO header = bmiPage;
  const int pageNumber = nPage;
  tbw::Surface s = PrintSheet();
  ASSERT_GT(s.width, 0);
  EXPECT_EQ(1, during.dialogUp);
  EXPECT_FALSE(during.enabled);
  EXPECT_EQ("IDC_WAIT", during.cursor);
  EXPECT_EQ(0, memcmp(page.data(), lpDib, page.size()));
  EXPECT_EQ(0, memcmp(&header, &bmiPage, sizeof header));
  EXPECT_EQ(pageNumber, nPage);
  EXPECT_EQ(0, bDialogUp);
  EXPECT_TRUE(IsWindowEnabled(hwndMain));
  // The posted mouse move has chosen the page cursor again.
  EXPECT_EQ("EditCursor", tbh::CurrentCursorName());
}

TEST_F(PrintJob, NoPrintableAreaRaisesTheCheckAndOkGoesOnWithABlankSheet) {
  UseSheet(0, 0);
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  tbh::AnswerMessageBoxes({IDOK});
  tbh::PressKey('P');
  ASSERT_TRUE(tbh::WaitIdle());
  tbh::PressKey(VK_RETURN);
  ASSERT_TRUE(tbh::WaitIdle());
  std::vector<tbh::BoxRecord> boxes = tbh::MessageBoxes();
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ("ASSERTION FAILURE", boxes[0].caption);
  EXPECT_EQ("at line 49 in file Print: \"xPage || yPage\": OK to continue.", boxes[0].text);
  // The job went on with a printable area of nothing: a blank sheet.
  ASSERT_TRUE(fs::exists("sheet.pdf"));
  tbw::Surface s = pdft::Rasterise("sheet.pdf", kSheetDpi);
  ASSERT_EQ(kSheetDpi, s.width);
  EXPECT_TRUE(InkBounds(s).Empty());
  EXPECT_EQ(0, bDialogUp);
  EXPECT_TRUE(IsWindowEnabled(hwndMain));
}

// Cancel there destroys the main window, which frees the page and asks the program to quit;
// the job then ends unsent, and the quit request reaches the message loop.
TEST_F(PrintJob, CancelInTheCheckEndsTheProgramWithoutTouchingThePage) {
  UseSheet(0, 0);
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  tbh::AnswerMessageBoxes({IDCANCEL});
  tbh::PressKey('P');
  ASSERT_TRUE(tbh::WaitIdle());
  tbh::PressKey(VK_RETURN);
  EXPECT_FALSE(tbh::WaitIdle());
  EXPECT_EQ(0, tbh::JoinProgram());
  EXPECT_FALSE(fs::exists("sheet.pdf"));
}

// Save as PDF: a new file in the user's Pictures folder each time, and a box saying where.
struct PicturesCase {
  const char *name;
  const char *userDirs;               // the line of user-dirs.dirs, or none
  std::vector<const char *> folders;  // made under home
  const char *expected;               // where the files go, under home
};

void PrintTo(const PicturesCase &c, std::ostream *os) { *os << c.name; }

class SaveAsPdf : public PrintTest, public ::testing::WithParamInterface<PicturesCase> {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    home_ = dir_ / "home";
    fs::create_directories(home_ / ".config");
    setenv("HOME", home_.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
  }
  // P, Down to "Save as PDF", Enter: the file is written and the box about it is up.
  void SaveOnce() {
    tbh::PressKey('P');
    ASSERT_TRUE(tbh::WaitIdle());
    tbh::PressKey(VK_DOWN);
    ASSERT_TRUE(tbh::WaitIdle());
    ASSERT_EQ(1, tbw::commdlg::PrintDialogNow().selected);
    tbh::PressKey(VK_RETURN);
    ASSERT_TRUE(tbh::WaitIdle());
    ASSERT_TRUE(tbh::MessageBoxOpen()) << "a box after Save as PDF";
  }
  fs::path home_;
};

TEST_P(SaveAsPdf, ANewFileInThePicturesFolderEachTimeAndABoxNamingIt) {
  const PicturesCase c = GetParam();
  for (const char *f : c.folders) fs::create_directories(home_ / f);
  if (c.userDirs) {
    std::string line = c.userDirs;
    if (size_t at = line.find("@HOME@"); at != std::string::npos) line.replace(at, 6, home_);
    std::ofstream(home_ / ".config/user-dirs.dirs") << "# made by hand\n" << line;
  }
  const fs::path folder = (home_ / c.expected).lexically_normal();
  std::string folderName = folder.string();
  while (folderName.size() > 1 && folderName.back() == '/') folderName.pop_back();
  { std::ofstream(folder / "Tintabel picture 1.pdf") << "kept"; }
  UseSheet(2400, 3150);
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  for (const char *expected : {"Tintabel picture 2.pdf", "Tintabel picture 3.pdf"}) {
    ASSERT_NO_FATAL_FAILURE(SaveOnce());
    tbh::BoxRecord box = tbh::MessageBoxes().back();
    EXPECT_EQ("Tintabel", box.caption);
    EXPECT_EQ("The picture was saved as \"" + std::string(expected) + "\" in the folder " +
                  folderName + ".",
              box.text);
    EXPECT_EQ(unsigned(MB_OK | MB_ICONINFORMATION), box.type);
    tbh::PressKey(VK_RETURN);
    ASSERT_TRUE(tbh::WaitIdle());
    EXPECT_FALSE(tbh::MessageBoxOpen());
    const std::string file = (folder / expected).string();
    ASSERT_TRUE(fs::exists(file)) << file;
    EXPECT_EQ("1", pdft::Info(file, "Pages"));
    // The file names itself by the job's document name and its maker by this program.
    EXPECT_EQ("Tintabel: Printing", pdft::Info(file, "Title"));
    EXPECT_EQ("Tintabel 3 " TB_VERSION, pdft::Info(file, "Creator"));
    tbw::Surface s = pdft::Rasterise(file, 36);
    // A portrait sheet, picture in the middle.
    EXPECT_GT(s.height, s.width);
    tbw::IRect ink = InkBounds(s);
    EXPECT_NEAR((ink.left + ink.right) / 2.0, s.width / 2.0, 2);
    EXPECT_NEAR((ink.top + ink.bottom) / 2.0, s.height / 2.0, 2);
  }
  EXPECT_EQ("kept", pdft::ReadFile((folder / "Tintabel picture 1.pdf").string()));
  for (const auto &e : fs::directory_iterator(dir_))
    EXPECT_NE(".pdf", e.path().extension()) << e.path() << " in the program's folder";
}

INSTANTIATE_TEST_SUITE_P(
    Folders, SaveAsPdf,
    ::testing::Values(PicturesCase{"UserDirsUnderHome",
                                   "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
                                   {"Bilder", "Pictures"},
                                   "Bilder"},
                      PicturesCase{"UserDirsAbsolute",
                                   "XDG_PICTURES_DIR=\"@HOME@/elsewhere/Fotos\"\n",
                                   {"elsewhere/Fotos", "Pictures"},
                                   "elsewhere/Fotos"},
                      PicturesCase{"UserDirsMissingFolder",
                                   "XDG_PICTURES_DIR=\"$HOME/Gone\"\n",
                                   {"Pictures"},
                                   "Pictures"},
                      PicturesCase{"NoUserDirs", nullptr, {"Pictures"}, "Pictures"},
                      PicturesCase{"SwitchedOff", "XDG_PICTURES_DIR=\"$HOME/\"\n", {}, "."},
                      PicturesCase{"NoPicturesFolder", nullptr, {}, "."}),
    [](const auto &i) { return std::string(i.param.name); });

// The exclusive creation's descriptor is the one written through: the new name is opened
// once, so nothing put in its place meanwhile (a link elsewhere) is ever written.
TEST_F(SaveAsPdf, TheNewFileIsOpenedOnceAndWrittenThroughThatDescriptor) {
  fs::create_directories(home_ / "Pictures");
  UseSheet(2400, 3150);
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, (home_ / "Pictures").c_str(), IN_OPEN | IN_CREATE), 0);
  ASSERT_NO_FATAL_FAILURE(SaveOnce());
  int opens = 0, creates = 0;
  alignas(inotify_event) char buf[4096];
  for (ssize_t n; (n = read(watch, buf, sizeof buf)) > 0;)
    for (char *p = buf; p < buf + n;) {
      auto *ev = reinterpret_cast<inotify_event *>(p);
      if (ev->len && std::string(ev->name) == "Tintabel picture 1.pdf") {
        opens += (ev->mask & IN_OPEN) != 0;
        creates += (ev->mask & IN_CREATE) != 0;
      }
      p += sizeof(inotify_event) + ev->len;
    }
  close(watch);
  EXPECT_EQ(1, creates);
  EXPECT_EQ(1, opens) << "opens of the new file";
  tbh::PressKey(VK_RETURN);
  ASSERT_TRUE(tbh::WaitIdle());
  EXPECT_EQ("1", pdft::Info((home_ / "Pictures/Tintabel picture 1.pdf").string(), "Pages"));
}

// A PDF the disk will not take whole: a box with the reason, and no part of it left.
TEST_F(SaveAsPdf, AFileThatCannotBeWrittenWholeGetsABoxAndIsRemoved) {
  fs::create_directories(home_ / "Pictures");
  UseSheet(2400, 3150);
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  rlimit before;
  getrlimit(RLIMIT_FSIZE, &before);
  signal(SIGXFSZ, SIG_IGN);
  rlimit small = before;
  small.rlim_cur = 1000;
  setrlimit(RLIMIT_FSIZE, &small);
  SaveOnce();
  setrlimit(RLIMIT_FSIZE, &before);
  ASSERT_TRUE(tbh::MessageBoxOpen());
  tbh::BoxRecord box = tbh::MessageBoxes().back();
  EXPECT_EQ("Tintabel", box.caption);
  EXPECT_EQ("The picture could not be saved in the folder " + (home_ / "Pictures").string() +
                ": the file would be too large.",
            box.text);
  EXPECT_EQ(unsigned(MB_OK | MB_ICONWARNING), box.type);
  tbh::PressKey(VK_RETURN);
  ASSERT_TRUE(tbh::WaitIdle());
  EXPECT_TRUE(fs::is_empty(home_ / "Pictures"));
  EXPECT_TRUE(IsWindowEnabled(hwndMain));
}

// The abort procedure serves every message while the job is sent, but a quit request is
// left for the message loop, which then ends the program.
TEST_F(PrintJob, AQuitRequestDuringTheJobStillEndsTheProgram) {
  UseSheet(2400, 3150, [] { PostQuitMessage(0); });
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  tbh::PressKey('P');
  ASSERT_TRUE(tbh::WaitIdle());
  tbh::PressKey(VK_RETURN);
  EXPECT_FALSE(tbh::WaitIdle());
  EXPECT_EQ(0, tbh::JoinProgram());
  EXPECT_TRUE(fs::exists("sheet.pdf"));
}

TEST_F(PrintJob, WithoutPrintersOnlySaveAsPdfIsListed) {
  // No scheduler answers there.
  setenv("CUPS_SERVER", "127.0.0.1:1", 1);
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  tbh::PressKey('P');
  // The lookup runs on a thread of its own: its answer may come after the dialog is idle.
  ASSERT_TRUE(tbw::commdlg::WaitForPrinters(20000));
  ASSERT_TRUE(tbh::WaitIdle());
  EXPECT_EQ(tbw::commdlg::PrintDialogNow().entries, (std::vector<std::string>{"Save as PDF"}));
  // Enter writes the file (into the home folder here); the dialog came up selecting it.
  setenv("HOME", dir_.c_str(), 1);
  tbh::PressKey(VK_RETURN);
  ASSERT_TRUE(tbh::WaitIdle());
  EXPECT_TRUE(tbh::MessageBoxOpen());
  tbh::PressKey(VK_RETURN);
  ASSERT_TRUE(tbh::WaitIdle());
  EXPECT_TRUE(fs::exists("Tintabel picture 1.pdf"));
}

// A page smaller than the designed one still prints whole in Alternate 2.
TEST_F(PrintJob, Alternate2CoversAPageOfAnotherSize) {
  WriteLayout(2);
  UseSheet(2400, 3150);
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  bmiPage.bmiHeader.biWidth = 400;
  bmiPage.bmiHeader.biHeight = 300;
  memset(lpDib, BLANK_INDEX, 400 * 300);
  PaintMarkers();
  tbw::Surface s = PrintSheet();
  const int scale = (3150 * 9 / 10) / 406;  // 6
  const int left = (2400 - scale * 306) >> 1, top = (3150 - scale * 406) >> 1;
  tbw::IRect ink = InkBounds(s);
  EXPECT_EQ(ink.left, left);
  EXPECT_EQ(ink.top, top);
  EXPECT_EQ(ink.right - ink.left, scale * 306);
  EXPECT_EQ(ink.bottom - ink.top, scale * 406);
  EXPECT_EQ(0, CountWrongCells(
                   s, 3, [&](int u) { return left + u * scale + scale / 2; },
                   [&](int v) { return top + v * scale + scale / 2; }));
}

}  // namespace
