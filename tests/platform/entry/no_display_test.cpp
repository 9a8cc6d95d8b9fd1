// Started where there is no display, the program says so and ends at once with a failure
// code, instead of running unseen and holding the single-instance lock.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

TEST(NoDisplay, TheProgramEndsAtOnceSayingWhyWithAFailureCode) {
  const std::string program = std::string(TB_GEN_DIR) + "/../tintabel3";
  ASSERT_EQ(0, access(program.c_str(), X_OK)) << program << " has not been built";
  char folder[] = "/tmp/tb-nodisplay-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(folder));
  // A hang guard only: without the check the program would run on, unseen.
  const std::string command = std::string("cd ") + folder +
                              " && env -u DISPLAY -u WAYLAND_DISPLAY -u TB_HEADLESS "
                              "-u SDL_VIDEODRIVER TB_SESSION=nodisplay" +
                              std::to_string(getpid()) + " timeout -s KILL 20 " + program +
                              " 2>&1; echo \"exit $?\"";
  FILE *p = popen(command.c_str(), "r");
  ASSERT_NE(nullptr, p);
  std::string out;
  char buf[256];
  while (fgets(buf, sizeof buf, p)) out += buf;
  pclose(p);
  EXPECT_NE(std::string::npos, out.find("tintabel3: no display to show the program on")) << out;
  EXPECT_NE(std::string::npos, out.find("exit 1\n")) << out;
  rmdir(folder);
}

}  // namespace
