// tools/rcembed.py on a small script: the syntax the tool must read, what it embeds, what it
// leaves out, and the copy it writes for windres.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "common/scratch_files.h"

namespace {

using ktest::ReadWholeFile;
using ktest::WriteWholeFile;

const char kScript[] = R"rc(/* Resources of a
   small test program. */
Logo    BITMAP DISCARDABLE "a.bmp"   // flags are ignored
7       WAVE   "sub\\b.wav"
Missing ICON   "none.ico"
logo    BITMAP "b.bin"
0x20    RCDATA "a.bmp"
STRINGTABLE
BEGIN
  3, "He said ""hi""\tand left"
  0x10 "hex id"
END
)rc";

struct ToolRun {
  int status;
  std::string table, assembler, windres, messages;
};

ToolRun RunTool(const std::string &script, bool windres = true) {
  ktest::EnterScratchFolder();
  mkdir("gen", 0700);
  mkdir("gen/sub", 0700);
  WriteWholeFile("gen/a.bmp", "BMabc");
  WriteWholeFile("gen/sub/b.wav", "RIFF1234");
  WriteWholeFile("test.rc", script);
  const std::string tool = std::string("python3 ") + TB_SOURCE_DIR + "/tools/rcembed.py ";
  ToolRun run;
  run.status = std::system((tool + "test.rc gen out.S out.cpp 2> messages.txt").c_str());
  run.table = ReadWholeFile("out.cpp");
  run.assembler = ReadWholeFile("out.S");
  run.messages = ReadWholeFile("messages.txt");
  if (windres && std::system((tool + "--windres test.rc gen out.rc 2>/dev/null").c_str()) == 0)
    run.windres = ReadWholeFile("out.rc");
  return run;
}

TEST(RcEmbed, ReadsTheScriptsSyntaxAndEmbedsWhatExists) {
  const ToolRun run = RunTool(kScript);
  ASSERT_EQ(run.status, 0) << run.messages;
  EXPECT_NE(run.table.find(R"({"BITMAP", "LOGO", tbw_resource_0, 5u})"), std::string::npos)
      << run.table;
  EXPECT_NE(run.table.find(R"({"WAVE", "#7", tbw_resource_1, 8u})"), std::string::npos);
  EXPECT_NE(run.table.find(R"({"RCDATA", "#32",)"), std::string::npos);
  // "" is a quote inside a string, \t a tab; the text goes in with a terminator not counted.
  const std::string said = "He said \"hi\"\tand left";
  EXPECT_NE(run.table.find(R"({"STRING", "#3", kString)"), std::string::npos);
  EXPECT_NE(run.table.find(", " + std::to_string(said.size()) + "u}"), std::string::npos);
  EXPECT_NE(run.table.find("72, 101, 32, 115, 97, 105, 100, 32, 34, 104, 105, 34, 9, 97"),
            std::string::npos);
  EXPECT_NE(run.table.find(R"({"STRING", "#16", kString)"), std::string::npos);
  EXPECT_NE(run.table.find("kEmbeddedResourceCount = 5;"), std::string::npos);
  // A missing file and a second resource of the same type and name are left out, with a word.
  EXPECT_EQ(run.table.find("MISSING"), std::string::npos);
  EXPECT_NE(run.messages.find("none.ico does not exist yet"), std::string::npos);
  EXPECT_NE(run.messages.find("duplicate BITMAP LOGO"), std::string::npos);
  EXPECT_NE(run.assembler.find("/gen/sub/b.wav\""), std::string::npos);
  EXPECT_NE(run.assembler.find(".incbin"), std::string::npos);
  // The windres copy names the files by absolute path and keeps the strings.
  EXPECT_NE(run.windres.find("Logo BITMAP \"/"), std::string::npos) << run.windres;
  EXPECT_NE(run.windres.find("/gen/sub/b.wav\""), std::string::npos);
  EXPECT_EQ(run.windres.find("none.ico"), std::string::npos);
  EXPECT_NE(run.windres.find("  3 \"He said \"\"hi\"\"\\tand left\""), std::string::npos);
}

TEST(RcEmbed, RefusesABrokenScript) {
  for (const char *script : {"Logo BITMAP \"a.bmp\nX", "STRINGTABLE\nBEGIN\n 1 \"a\"\n", "Logo\n",
                             "/* never closed", "STRINGTABLE BEGIN x \"a\" END"}) {
    SCOPED_TRACE(script);
    EXPECT_NE(RunTool(script, false).status, 0);
  }
}

}  // namespace
