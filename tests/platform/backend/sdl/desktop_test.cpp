// The program on an X desktop as a family meets it: the display going away, the window as
// the window manager knows it, the black bars, a change of the output's size, two screens.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "x_desktop.h"

namespace {

using xdesk::Desktop;

// How many pixels of the page file hold colour index `index`.
int CountIndex(const std::filesystem::path &file, int index) {
  std::ifstream in(file, std::ios::binary);
  const std::string b(std::istreambuf_iterator<char>(in), {});
  if (b.size() < 54) return -1;
  auto field = [&b](size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; i--) v = v << 8 | static_cast<uint8_t>(b[at + i]);
    return v;
  };
  const size_t from = field(10), pixels = static_cast<size_t>(field(18)) * field(22);
  int n = 0;
  for (size_t i = from; i < from + pixels && i < b.size(); i++) n += b[i] == index;
  return n;
}

// A lost display is the end of the session: the colouring is saved and the program ends
// with 0 at once, as at a logoff.
TEST(Desktop, TheDisplayGoingAwayUnderAColouredPageSavesItAndEndsWithZero) {
  Desktop desk;
  ASSERT_TRUE(desk.Up());
  ASSERT_TRUE(desk.StartProgram());
  const std::string intro = desk.Shot();
  desk.Sh("xdotool key Return");
  const std::string main = desk.Settled(intro);
  ASSERT_FALSE(main.empty()) << "the main screen";
  desk.Sh("xdotool mousemove 300 300 click 1");  // the bat's wing, in the first colour (29)
  ASSERT_FALSE(desk.Settled(main).empty()) << "the fill";
  EXPECT_EQ(0, CountIndex(desk.Folder() / "BAT.TB3", 29)) << "nothing saved yet";
  desk.EndServer();
  EXPECT_EQ(0, desk.ProgramExit(5));
  EXPECT_GT(CountIndex(desk.Folder() / "BAT.TB3", 29), 0) << "the fill saved";
}

// Every pixel of the screen's columns [x0, x1) is black.
bool BarsBlack(const std::string &shot, int w, int h, int x0, int x1) {
  for (int y = 0; y < h; y++)
    for (int x = x0; x < x1; x++)
      if (Desktop::PixelOf(shot, w, x, y) != 0) return false;
  return true;
}

// Letterboxed at 1920 x 1080, the frame is 1440 wide between bars of 240: a window over a bar
// and gone again leaves the bar black, on both present paths.
TEST(Desktop, ABarIsBlackAgainOnceAWindowOverItHasGone) {
  for (const char *path : {"surface", "texture"}) {
    SCOPED_TRACE(path);
    Desktop desk("1920x1080");
    ASSERT_TRUE(desk.Up());
    ASSERT_TRUE(desk.StartProgram({std::string("TB_PRESENT=") + path}));
    int w = 0, h = 0;
    const std::string before = desk.Shot(&w, &h);
    ASSERT_TRUE(BarsBlack(before, w, h, 0, 240));
    const pid_t other =
        xdesk::Spawn({"xmessage", "-geometry", "200x300+20+100", "-bg", "white", "over the bar"},
                     {"DISPLAY=" + desk.Display()});
    const std::string covered = desk.Settled(before);
    ASSERT_FALSE(BarsBlack(covered, w, h, 0, 240)) << "the other window shows";
    kill(other, SIGKILL);
    waitpid(other, nullptr, 0);
    EXPECT_TRUE(xdesk::WaitUntil(
        [&] {
          const std::string after = desk.Shot();
          return !after.empty() && BarsBlack(after, w, h, 0, 240) &&
                 BarsBlack(after, w, h, 1680, 1920);
        },
        5))
        << "both bars black";
  }
}

// From 1600 x 1200 to 1024 x 768 without a window manager: the window follows the output
// and shows the whole frame scaled to it, Info and the right-hand swatches in reach.
TEST(Desktop, AChangeOfTheOutputsSizeIsFollowed) {
  Desktop desk("1600x1200", true);
  ASSERT_TRUE(desk.Up());
  ASSERT_TRUE(desk.StartProgram());
  const std::string intro = desk.Shot();
  desk.Sh("xdotool key Return");
  const std::string big = desk.Settled(intro);
  ASSERT_FALSE(big.empty()) << "the main screen";
  desk.Sh("xrandr -s 1024x768");
  // Each screen pixel shows the frame pixel under its centre; at 1600 x 1200 frame pixel
  // (c, r) was screen pixel (2c, 2r).
  int wrong = -1;
  xdesk::WaitUntil(
      [&] {
        int w = 0, h = 0;
        const std::string small = desk.Shot(&w, &h);
        if (small.empty() || w != 1024 || h != 768) return false;
        wrong = 0;
        for (int Y = 0; Y < 768; Y += 8)
          for (int X = 0; X < 1024; X += 8) {
            const int c = (2 * X + 1) * 800 / 2048, r = (2 * Y + 1) * 600 / 1536;
            wrong += Desktop::PixelOf(small, w, X, Y) != Desktop::PixelOf(big, 1600, 2 * c, 2 * r);
          }
        return wrong == 0;
      },
      10);
  EXPECT_EQ(0, wrong) << "screen pixels (of a grid of 8) not showing the frame scaled";
}

// Under a window manager the window is the full-screen one, kept above the others: no Move
// or Iconify in its menu, no Alt+drag.
TEST(Desktop, TheWindowManagerKnowsTheWindowAsFullScreenAndAbove) {
  Desktop desk("1366x768");
  ASSERT_TRUE(desk.Up());
  ASSERT_TRUE(desk.StartWindowManager());
  ASSERT_TRUE(desk.StartProgram());
  std::string state;
  xdesk::WaitUntil(
      [&] {
        state = desk.Sh("xprop -id " + desk.WindowId() + " _NET_WM_STATE");
        return state.find("_NET_WM_STATE_FULLSCREEN") != std::string::npos &&
               state.find("_NET_WM_STATE_ABOVE") != std::string::npos;
      },
      10);
  EXPECT_NE(std::string::npos, state.find("_NET_WM_STATE_FULLSCREEN")) << state;
  EXPECT_NE(std::string::npos, state.find("_NET_WM_STATE_ABOVE")) << state;
  const std::string geometry = desk.Sh("xdotool getwindowgeometry " + desk.WindowId());
  EXPECT_NE(std::string::npos, geometry.find("Position: 0,0")) << geometry;
  EXPECT_NE(std::string::npos, geometry.find("Geometry: 1366x768")) << geometry;
}

// What the launcher could not do is said in a box, which Enter closes; the game does not start.
TEST(Desktop, TheLaunchersReasonIsShownInABoxInsteadOfTheGame) {
  Desktop desk;
  ASSERT_TRUE(desk.Up());
  ASSERT_TRUE(desk.StartProgram({"TB_LAUNCH_ERROR=Tintabel 3 cannot start: a reason."}));
  int w = 0, h = 0;
  const std::string shot = desk.Shot(&w, &h);
  ASSERT_FALSE(shot.empty());
  EXPECT_NE(0u, Desktop::PixelOf(shot, w, 400, 300)) << "the box in the middle of the screen";
  EXPECT_EQ(0u, Desktop::PixelOf(shot, w, 5, 590)) << "no game around it";
  desk.Sh("xdotool key Return");
  EXPECT_EQ(1, desk.ProgramExit(10));
  std::ifstream log(desk.Folder() / "log");
  const std::string said(std::istreambuf_iterator<char>(log), {});
  EXPECT_NE(std::string::npos, said.find("tintabel3: Tintabel 3 cannot start: a reason.\n"))
      << said;
  EXPECT_FALSE(std::filesystem::exists(desk.Folder() / "printer.dta")) << "the game never ran";
}

}  // namespace
