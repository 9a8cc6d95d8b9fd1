// What a parent sets in settings.ini: the letter keys and Print turned off, the music off,
// the effects quieter; where the file is looked for; and a bad line named, the rest applied.
#include <climits>
#include <cstdlib>
#include <fstream>
#include <functional>

#include "app/base/ids.h"
#include "app/base/settings.h"
#include "app_fixture.h"
#include "run_process.h"
#include "harness/midi_log.h"
#include "harness/sound_log.h"
#include "page/picker.h"
#include "sound/sound_effects.h"

namespace {

class SettingsTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    config_ = dir_ / "config";
    setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
  }
  // settings.ini in the current folder, where the portable copy keeps its own.
  void WriteSettings(const std::string &lines, const std::filesystem::path &folder = ".") {
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "settings.ini") << "[settings]\r\n" << lines;
  }
  void Print() {
    const BUTTONDEF &b = CommandButtons[CommandEntry(ID_PRINT)];
    tbh::Click(b.x + b.cx / 2, b.y + b.cy / 2);
  }
  std::filesystem::path config_;
};

TEST_F(SettingsTest, WithShortcutKeysOffTheLettersDoNothingAndTheArrowsStillTurnPages) {
  WriteSettings("shortcut_keys = off\r\n");
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  int x = 0, y = 0;
  ASSERT_NO_FATAL_FAILURE(apptest::FindBlankPoint(&x, &y));
  *PagePixel(x, y) = 100;  // painted, as a fill would
  bPageClear = 0;
  for (char c : std::string("qQcCpPiI")) {
    tbh::TypeChar(c);
    ASSERT_TRUE(tbh::WaitIdle()) << c;
    EXPECT_EQ(SCREEN_MAIN, ScreenState) << c;
    EXPECT_EQ(0, bDialogUp) << c << " opened nothing";
    EXPECT_EQ(100, *PagePixel(x, y)) << c << " left the colouring";
  }
  tbh::PressKey(VK_DOWN);
  ASSERT_TRUE(tbh::WaitIdle());
  EXPECT_EQ(1, nPage) << "Down still turns the page";
  // The buttons still work: Quit ends the program.
  const BUTTONDEF &quit = CommandButtons[CommandEntry(ID_QUIT)];
  tbh::Click(quit.x + quit.cx / 2, quit.y + quit.cy / 2);
  EXPECT_EQ(0, PassEndingScreen());
}

TEST_F(SettingsTest, WithPrintOffTheButtonAndTheKeyOpenNoPrintDialog) {
  WriteSettings("print=off\r\n");
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  const std::vector<std::pair<const char *, std::function<void()>>> ways = {
      {"the button", [this] { Print(); }}, {"P", [] { tbh::TypeChar('P'); }}};
  for (const auto &[name, run] : ways) {
    run();
    ASSERT_TRUE(tbh::WaitIdle()) << name;
    EXPECT_EQ(0, bDialogUp) << name << " opened no dialog";
    EXPECT_TRUE(tbh::MessageBoxes().empty()) << name;
  }
}

TEST_F(SettingsTest, TheCurrentFoldersFileComesBeforeTheOneInTheApplicationData) {
  WriteSettings("print=off\r\nshortcut_keys=off\r\n", config_ / "Tintabel 3");
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  EXPECT_EQ(0, bPrintAllowed) << "read from $XDG_CONFIG_HOME/Tintabel 3";
  EXPECT_EQ(0, bShortcutKeys);
  PostMessageA(hwndMain, WM_CLOSE, 0, 0);
  PassEndingScreen();

  WriteSettings("print=on\r\n");
  char path[MAX_PATH];
  ASSERT_TRUE(SettingsFileName(path));
  EXPECT_EQ(std::filesystem::current_path().string() + "\\settings.ini", path);
}

// The settings read by this program run again (kRoleVar set) with its standard error as the
// test chooses; it writes what it saw into role.txt: the values, then each box's text.
// Skipped in a normal run.
const char kRoleVar[] = "TB_TEST_SETTINGS_ROLE";
constexpr int kRoleRan = 42;
TEST(SettingsRole, ReadsTheSettings) {
  if (!getenv(kRoleVar)) GTEST_SKIP() << "run by the settings tests only";
  tbh::AnswerMessageBoxes({IDOK});  // the first box, answered as soon as it is up
  ReadSettings();
  std::ofstream report("role.txt");
  report << bShortcutKeys << bPrintAllowed << bMusicOn << " " << nMusicVolume << " "
         << nEffectsVolume << "\n";
  for (const tbh::BoxRecord &box : tbh::MessageBoxes()) report << "box: " << box.text << "\n";
  report.close();
  std::_Exit(report ? kRoleRan : 1);
}

class SettingsRoleTest : public SettingsTest {
 protected:
  // Reads the settings in a process whose standard error is `redirect` (for the shell).
  std::string ReadInProcess(const std::string &redirect) {
    char self[PATH_MAX] = {};
    EXPECT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    const std::string run =
        std::string("exec '") + self + "' --gtest_filter=SettingsRole.* " + redirect;
    EXPECT_EQ(kRoleRan,
              apptest::RunProcess({"/bin/sh", "-c", run}, {std::string(kRoleVar) + "=1"}));
    return Text("role.txt");
  }
  static std::string Text(const char *file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
};

const char kBadLines[] =
    "colour=red\r\nmusic=loud\r\neffects_volume=150\r\nmusic_volume=-3\r\nprint=OFF\r\n"
    "[extra]\r\n";
const char *const kNamed[] = {"unknown key \"colour\"", "music=loud is not on or off",
                              "effects_volume=150 is not a volume from 0 to 100",
                              "music_volume=-3 is not", "unknown section [extra]"};

TEST_F(SettingsRoleTest, AnUnknownKeyOrABadValueIsNamedOnStderrAndTheRestApplies) {
  WriteSettings(kBadLines);
  EXPECT_EQ("101 100 100\n", ReadInProcess("2>stderr.txt")) << "only print=OFF applies; no box";
  const std::string told = Text("stderr.txt");
  for (const char *named : kNamed)
    EXPECT_NE(std::string::npos, told.find(named)) << named << " in:\n" << told;
  const std::string file = std::filesystem::current_path().string() + "\\settings.ini";
  EXPECT_NE(std::string::npos, told.find("tintabel3: " + file + ": ")) << "the file is named:\n"
                                                                       << told;
}

TEST_F(SettingsRoleTest, WithoutAStandardErrorTheProblemsAreToldInOneBox) {
  WriteSettings(kBadLines);
  const std::string seen = ReadInProcess("2>&-");
  EXPECT_EQ(0u, seen.find("101 100 100\nbox: ")) << seen;
  EXPECT_EQ(seen.find("box: "), seen.rfind("box: ")) << "one box: " << seen;
  for (const char *named : kNamed)
    EXPECT_NE(std::string::npos, seen.find(named)) << named << " in:\n" << seen;
}

class MusicSettingTest : public SettingsTest, public ::testing::WithParamInterface<const char *> {};

TEST_P(MusicSettingTest, NeverOpensTheDevice) {
  std::filesystem::copy_file(std::string(TB_GEN_DIR) + "/music/tintabel3.mid", "tintabel3.mid");
  WriteSettings(GetParam());
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  tbh::SetAppActive(false);
  tbh::SetAppActive(true);
  ASSERT_TRUE(tbh::WaitIdle());
  for (const tbh::MidiCall &c : tbh::MidiCalls()) EXPECT_NE(tbh::MidiCallKind::Open, c.kind);
}
INSTANTIATE_TEST_SUITE_P(OffOrAtNothing, MusicSettingTest,
                         ::testing::Values("music=off\r\n", "music_volume=0\r\n"));

TEST_F(SettingsTest, TheEffectsVolumeScalesTheClipsThatArePlayed) {
  WriteSettings("effects_volume=25\r\n");
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  tbh::ClearSoundEvents();
  const BUTTONDEF &shade = ShadeButtons[3];
  tbh::Click(shade.x + 22, shade.y + 22);
  ASSERT_TRUE(tbh::WaitIdle());
  ASSERT_FALSE(tbh::SoundEvents().empty());
  const BYTE *played = static_cast<const BYTE *>(tbh::SoundEvents().back().image);
  HRSRC found = FindResourceA(hInst, MAKEINTRESOURCEA(PICK_SOUND), "WAVE");
  const BYTE *clip = static_cast<const BYTE *>(LockResource(LoadResource(hInst, found)));
  const DWORD bytes = SizeofResource(hInst, found);
  ASSERT_NE(clip, played) << "a scaled copy is played";
  ASSERT_EQ(0, std::memcmp(clip, played, 44)) << "the same headers";
  const int bits = clip[34];
  int louder = 0;
  for (DWORD at = 44; at + 1 < bytes; at += bits / 8) {
    const int was = bits == 8 ? clip[at] - 128 : static_cast<int16_t>(clip[at] | clip[at + 1] << 8);
    const int now =
        bits == 8 ? played[at] - 128 : static_cast<int16_t>(played[at] | played[at + 1] << 8);
    EXPECT_EQ(was * 25 / 100, now) << "sample at byte " << at;
    louder += std::abs(was) > 4;
    if (::testing::Test::HasFailure()) break;
  }
  EXPECT_GT(louder, 0) << "the clip is not silence";
}

}  // namespace
