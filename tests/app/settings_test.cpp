// What a parent sets in settings.ini: the letter keys and Print turned off, the music off,
// the effects quieter; where the file is looked for; and a bad line named, the rest applied.
#include <cstdlib>
#include <fstream>
#include <functional>

#include "app/base/ids.h"
#include "app/base/settings.h"
#include "app_fixture.h"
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

TEST_F(SettingsTest, AnUnknownKeyOrABadValueIsNamedOnStderrAndTheRestApplies) {
  WriteSettings(
      "colour=red\r\nmusic=loud\r\neffects_volume=150\r\nmusic_volume=-3\r\nprint=OFF\r\n"
      "[extra]\r\n");
  testing::internal::CaptureStderr();
  ASSERT_NO_FATAL_FAILURE(StartAtMain());
  const std::string told = testing::internal::GetCapturedStderr();
  for (const char *named : {"unknown key \"colour\"", "music=loud is not on or off",
                            "effects_volume=150 is not a volume from 0 to 100",
                            "music_volume=-3 is not", "unknown section [extra]"})
    EXPECT_NE(std::string::npos, told.find(named)) << named << " in:\n" << told;
  EXPECT_NE(std::string::npos, told.find("settings.ini: ")) << "the file is named";
  EXPECT_EQ(0, bPrintAllowed) << "a good line applies";
  EXPECT_EQ(1, bMusicOn);
  EXPECT_EQ(100, nEffectsVolume);
  EXPECT_EQ(100, nMusicVolume);
  EXPECT_TRUE(tbh::MessageBoxes().empty()) << "with a stderr, no box";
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
