// The music manager in the running program: music while the program is active, none while it
// is not, a fresh start on every activation, and Quit; with the log lines of each step.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "app/base/diagnostics.h"
#include "app/base/ids.h"
#include "common/program_dir.h"
#include "harness/midi_log.h"
#include "kernel/code_page.h"
#include "sound/midi_player.h"
#include "sound/music.h"

namespace {

std::string ReadLog() {
  std::ifstream f("log.txt");
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The log's lines without their time stamps.
std::vector<std::string> LogLines() {
  std::vector<std::string> out;
  std::istringstream in(ReadLog());
  for (std::string line; std::getline(in, line);) {
    const size_t at = line.find(":  ");
    out.push_back(at == std::string::npos ? line : line.substr(at + 3));
  }
  return out;
}

bool WaitFor(const std::function<bool()> &done) {
  for (int i = 0; i < 5000; i++) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

size_t CountCalls(tbh::MidiCallKind kind) {
  size_t n = 0;
  for (const tbh::MidiCall &c : tbh::MidiCalls()) n += c.kind == kind;
  return n;
}

bool TimerRuns() {
  const uint64_t before = tbh::TimerPeriods();
  return WaitFor([&] { return tbh::TimerPeriods() > before + 3; });
}

bool TimerStopped() {
  const uint64_t before = tbh::TimerPeriods();
  std::this_thread::sleep_for(std::chrono::milliseconds(15));
  return tbh::TimerPeriods() == before;
}

class MusicTest : public ProgramDirTest {
 protected:
  void SetUp() override {
    ProgramDirTest::SetUp();
    std::filesystem::copy_file(std::string(TB_GEN_DIR) + "/music/tintabel3.mid", "tintabel3.mid");
    bLogEnabled = 1;
  }
  void Start() {
    tbh::StartProgram();
    ASSERT_TRUE(tbh::WaitIdle());
  }
  // The lines logged from line `from` on.
  std::vector<std::string> LinesFrom(size_t from) {
    std::vector<std::string> all = LogLines();
    return std::vector<std::string>(all.begin() + std::min(from, all.size()), all.end());
  }
  std::string Hwnd() {
    return std::to_string(static_cast<int>(reinterpret_cast<INT_PTR>(hwndMain)));
  }
};

TEST_F(MusicTest, StartUpOpensTheDeviceAndPlaysFromTheTop) {
  Start();
  const std::vector<std::string> want = {
      "WM_ACTIVATEAPP HWnd " + Hwnd(),     "MIDI_MANAGER::ActivateApp 1",
      "MIDI_MANAGER::InitializeFileNames", "MIDIMESSAGES::User_Opendevice objFile.hMidiOut 0",
      "MidiManager.InitializedMIDI();",
  };
  EXPECT_EQ(want, LogLines());
  EXPECT_EQ(1u, CountCalls(tbh::MidiCallKind::Open));
  EXPECT_TRUE(TimerRuns());
  const std::string path = MidiManager.aFileNames[0].szFullPath;
  EXPECT_EQ(std::filesystem::current_path().string() + "\\tintabel3.mid", path);
  // The tune sets its programs at the start; the 16 program 0 changes of the opening come first.
  std::vector<tbh::MidiCall> sent = tbh::MidiMessagesSent();
  ASSERT_GT(sent.size(), 17u);
  EXPECT_EQ(0xC0u, sent[0].value);
  EXPECT_EQ(0xC0u, sent[16].value & 0xF0);
  EXPECT_NE(0u, sent[16].value >> 8) << "the tune's own program";
}

TEST_F(MusicTest, DeactivationStopsAndActivationStartsAgainFromTheBeginning) {
  Start();
  ASSERT_TRUE(TimerRuns());
  size_t mark = LogLines().size();
  tbh::SetAppActive(false);
  ASSERT_TRUE(tbh::WaitIdle());
  EXPECT_EQ(
      (std::vector<std::string>{"WM_ACTIVATEAPP HWnd " + Hwnd(), "MIDI_MANAGER::ActivateApp 0"}),
      LinesFrom(mark));
  EXPECT_TRUE(TimerStopped());
  EXPECT_EQ(1u, CountCalls(tbh::MidiCallKind::Close));
  EXPECT_EQ(nullptr, MidiMessages.objFile.pTracks) << "the file is freed";

  tbh::ClearMidiRecords();
  mark = LogLines().size();
  tbh::SetAppActive(true);
  ASSERT_TRUE(tbh::WaitIdle());
  EXPECT_EQ(
      (std::vector<std::string>{"WM_ACTIVATEAPP HWnd " + Hwnd(), "MIDI_MANAGER::ActivateApp 1",
                                "MIDI_MANAGER::InitializeFileNames",
                                "MIDIMESSAGES::User_Opendevice objFile.hMidiOut 0"}),
      LinesFrom(mark));
  EXPECT_EQ(1u, CountCalls(tbh::MidiCallKind::Open));
  EXPECT_TRUE(TimerRuns());
  const std::vector<tbh::MidiCall> sent = tbh::MidiMessagesSent();
  ASSERT_GT(sent.size(), 17u);
  EXPECT_EQ(0xC0u, sent[0].value);
  EXPECT_NE(0u, sent[16].value >> 8) << "the tune from its first event";
}

TEST_F(MusicTest, TwoActivationsInARowRestartTheMusicWithoutOpeningTwice) {
  Start();
  const std::string handle =
      std::to_string(static_cast<int>(reinterpret_cast<INT_PTR>(MidiMessages.objFile.hMidiOut)));
  ASSERT_NE("0", handle);
  tbh::ClearMidiRecords();
  const size_t mark = LogLines().size();
  PostMessageA(hwndMain, WM_ACTIVATEAPP, TRUE, 0);  // the desktop tells it once more
  ASSERT_TRUE(tbh::WaitIdle());
  EXPECT_EQ(
      (std::vector<std::string>{"WM_ACTIVATEAPP HWnd " + Hwnd(), "MIDI_MANAGER::ActivateApp 1",
                                "MIDI_MANAGER::InitializeFileNames",
                                "MIDIMESSAGES::User_Opendevice objFile.hMidiOut " + handle}),
      LinesFrom(mark));
  EXPECT_EQ(0u, CountCalls(tbh::MidiCallKind::Open));
  EXPECT_EQ(1u, CountCalls(tbh::MidiCallKind::Reset)) << "the playing pass stopped";
  EXPECT_TRUE(TimerRuns());
}

TEST_F(MusicTest, QuitStopsTheMusic) {
  Start();
  tbh::PressKey(VK_RETURN);  // leave the intro
  ASSERT_TRUE(tbh::WaitIdle());
  ASSERT_TRUE(TimerRuns());
  PostMessageA(hwndMain, WM_COMMAND, ID_QUIT, 0);
  ASSERT_TRUE(tbh::WaitIdle());
  EXPECT_TRUE(TimerStopped());
  EXPECT_EQ(1u, CountCalls(tbh::MidiCallKind::Close));
}

TEST_F(MusicTest, AMissingOrDamagedFileGivesSilence) {
  for (const char *content : {"", "MThd garbage"}) {
    SCOPED_TRACE(content);
    std::filesystem::remove("tintabel3.mid");
    if (*content) std::ofstream("tintabel3.mid") << content;
    if (!tbh::ProgramRunning()) Start();
    PostMessageA(hwndMain, WM_ACTIVATEAPP, TRUE, 0);
    ASSERT_TRUE(tbh::WaitIdle());
    EXPECT_TRUE(TimerStopped());
    EXPECT_EQ(0u, MidiMessages.objFile.bTimerRunning);
  }
}

}  // namespace

namespace {

TEST(MusicDevice, TheFirstDeviceWithout401InItsNameIsChosen) {
  struct Row {
    const char *name;
    std::vector<tbh::FakeMidiDevice> devices;
    int chosen;
  } rows[] = {
      {"401 first", {{"MPU-401 Port"}, {"Soft Synth"}}, 1},
      {"every one 401", {{"MPU-401"}, {"x401y"}}, -1},
      {"no devices", {}, -1},
      {"caps unreadable", {{"Good", true}, {"Also good"}}, 1},
      {"401 split", {{"40 1 Synth"}}, 0},
  };
  for (const Row &row : rows) {
    tbh::Reset();
    tbh::SetFakeMidiDevices(row.devices);
    MIDIMESSAGES player;
    player.ChooseOutputDevice();
    EXPECT_EQ(row.chosen, player.nDeviceID) << row.name;
  }
}

TEST(MusicDevice, AFailedOpenLeavesNoHandleAndIsTriedAgain) {
  tbh::Reset();
  tbh::SetFakeMidiDevices({{"Synth", false, true}});
  MIDIMESSAGES player;
  player.User_Opendevice(NULL);
  EXPECT_EQ(-2, player.nDeviceID);
  EXPECT_EQ(nullptr, player.objFile.hMidiOut);
  tbh::SetFakeMidiDevices({{"Synth"}});
  player.User_Opendevice(NULL);
  EXPECT_EQ(0, player.nDeviceID);
  EXPECT_NE(nullptr, player.objFile.hMidiOut);
  player.CloseDevice();
}

TEST(MusicPath, ADirectoryTooLongForThePathMeansNoMusic) {
  tbh::Reset();
  char templ[] = "/tmp/tb-music-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(templ));
  const std::filesystem::path home = std::filesystem::current_path();
  std::filesystem::path deep = templ;
  while (deep.string().size() < MAX_PATH - 10) deep /= std::string(40, 'd');
  std::filesystem::create_directories(deep);
  ASSERT_EQ(0, chdir(deep.c_str()));
  std::ofstream("tintabel3.mid") << "a file the cut name could reach";
  MIDI_MANAGER manager{};
  manager.bActive = 1;
  manager.InitializeFileNames(MusicFileList, NULL);
  EXPECT_STREQ("", manager.aFileNames[0].szFullPath);
  EXPECT_STREQ("tintabel3.mid", manager.aFileNames[0].pszName);
  for (const tbh::TimerCall &c : tbh::TimerCalls()) EXPECT_NE(tbh::TimerCallKind::SetEvent, c.kind);
  MidiMessages.CloseDevice();
  ASSERT_EQ(0, chdir(home.c_str()));
  std::filesystem::remove_all(templ);
}

TEST(MusicPath, AFolderNamedOutsideTheCodePageStillFindsTheTune) {
  tbh::Reset();
  char templ[] = "/tmp/tb-music-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(templ));
  const std::filesystem::path home = std::filesystem::current_path();
  const std::filesystem::path folder = std::filesystem::path(templ) / "\xc5\x81ucja";  // Łucja
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(std::string(TB_GEN_DIR) + "/music/tintabel3.mid",
                             folder / "tintabel3.mid");
  ASSERT_EQ(0, chdir(folder.c_str()));
  tbw::SetAsciiCodePage(true);  // the folder's name comes back as "?ucja"
  MIDI_MANAGER manager{};
  manager.bActive = 1;
  manager.InitializeFileNames(MusicFileList, NULL);
  tbw::SetAsciiCodePage(false);
  EXPECT_STREQ("tintabel3.mid", manager.aFileNames[0].szFullPath) << "the bare name";
  bool started = false;
  for (const tbh::TimerCall &c : tbh::TimerCalls())
    started |= c.kind == tbh::TimerCallKind::SetEvent;
  EXPECT_TRUE(started) << "the music plays";
  MidiMessages.CloseDevice();
  ASSERT_EQ(0, chdir(home.c_str()));
  std::filesystem::remove_all(templ);
}

}  // namespace
