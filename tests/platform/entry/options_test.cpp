// --help and --version answer on standard output and end with 0, without a display, a
// window or a file written; anything else is refused with the help text and 2.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

struct Answer {
  std::string out, err;
  int code = -1;
};

// The program started with `option` in an empty folder, with no display at all.
Answer RunProgram(const std::string &option, const std::string &folder) {
  const std::string program = std::string(TB_GEN_DIR) + "/../tintabel3";
  const std::string err = folder + "/../stderr";
  const std::string command = "cd " + folder +
                              " && env -u DISPLAY -u WAYLAND_DISPLAY -u TB_HEADLESS "
                              "TB_SESSION=options" +
                              std::to_string(getpid()) + " timeout -s KILL 20 " + program + " " +
                              option + " 2>" + err;
  Answer a;
  FILE *p = popen(command.c_str(), "r");
  if (!p) return a;
  char buf[256];
  while (fgets(buf, sizeof buf, p)) a.out += buf;
  int status = pclose(p);
  a.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (FILE *e = fopen(err.c_str(), "r")) {
    while (fgets(buf, sizeof buf, e)) a.err += buf;
    fclose(e);
  }
  return a;
}

TEST(Options, HelpAndVersionAnswerOnStandardOutputAndEnd) {
  char base[] = "/tmp/tb-options-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(base));
  const std::string folder = std::string(base) + "/run";
  std::filesystem::create_directory(folder);
  Answer help = RunProgram("--help", folder);
  EXPECT_EQ(0, help.code);
  EXPECT_EQ(0u, help.out.rfind("Usage: tintabel3 [--help | --version]\n", 0)) << help.out;
  EXPECT_NE(std::string::npos, help.out.find("tintabel3(6)")) << help.out;
  EXPECT_EQ("", help.err);
  Answer version = RunProgram("--version", folder);
  EXPECT_EQ(0, version.code);
  EXPECT_EQ("Tintabel 3 " TB_VERSION "\n", version.out);
  EXPECT_EQ("", version.err);
  EXPECT_TRUE(std::filesystem::is_empty(folder)) << "nothing written in the folder";
  std::filesystem::remove_all(base);
}

TEST(Options, AnythingElseIsRefusedWithTheHelpTextAndTwo) {
  char base[] = "/tmp/tb-options-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(base));
  const std::string folder = std::string(base) + "/run";
  std::filesystem::create_directory(folder);
  for (const char *option : {"--bogus", "-h", "page.TB3", "--help-me"}) {
    Answer a = RunProgram(option, folder);
    EXPECT_EQ(2, a.code) << option;
    EXPECT_EQ("", a.out) << option;
    EXPECT_EQ(0u, a.err.rfind(std::string("tintabel3: unknown option '") + option + "'\n", 0))
        << a.err;
    EXPECT_NE(std::string::npos, a.err.find("Usage: tintabel3 [--help | --version]\n")) << a.err;
  }
  EXPECT_TRUE(std::filesystem::is_empty(folder)) << "nothing written in the folder";
  std::filesystem::remove_all(base);
}

}  // namespace
