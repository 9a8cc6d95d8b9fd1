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

}  // namespace
