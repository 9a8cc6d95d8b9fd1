// Reading a settings file with GetPrivateProfileStringA, the roaming application data folder
// and the standard error handle.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "common/scratch_files.h"
#include "winapi.h"

using ktest::WriteWholeFile;

namespace {

const char kProfile[] =
    "; a parent's comment\r\n"
    "lost=before any section\r\n"
    "[Settings]\r\n"
    "  Music  =  off  \r\n"
    "volume=\"40\"\n"
    "quoted=' a b '\n"
    "no equals sign\n"
    "[other]\n"
    "music=on\n";

std::string Get(const char *section, const char *key, const char *fallback = "none") {
  char value[64];
  const DWORD n = GetPrivateProfileStringA(section, key, fallback, value, sizeof value, "./p.ini");
  EXPECT_EQ(std::string(value).size(), n) << "the count of " << section << "/" << key;
  return value;
}

// A list of names, each ended by a null, as one string with '|' between.
std::string List(const char *section, DWORD size, DWORD *count) {
  char buffer[128];
  *count = GetPrivateProfileStringA(section, nullptr, "x", buffer, size, "./p.ini");
  std::string out;
  for (const char *p = buffer; *p; p += std::strlen(p) + 1)
    out += std::string(out.empty() ? "" : "|") + p;
  return out;
}

}  // namespace

TEST(Profile, ValuesAreFoundByTheirSectionAndKeyWithoutRegardToCase) {
  ktest::EnterScratchFolder();
  WriteWholeFile("p.ini", kProfile);
  const struct {
    const char *section, *key, *want;
  } cases[] = {
      {"settings", "music", "off"},  // blanks around the name and the value do not count
      {"SETTINGS", "VOLUME", "40"},  // one pair of quotes goes
      {"settings", "quoted", " a b "}, {"other", "music", "on"},
      {"settings", "lost", "none"},  // before any section: in none
      {"settings", "missing", "none"}, {"nowhere", "music", "none"},
  };
  for (const auto &c : cases) EXPECT_EQ(c.want, Get(c.section, c.key)) << c.section << "/" << c.key;
  EXPECT_EQ("", Get("settings", "missing", "   ")) << "the default loses its trailing blanks";
  EXPECT_EQ("", Get("settings", "missing", nullptr));
}

TEST(Profile, ANullSectionOrKeyListsTheNamesAndALongListIsCut) {
  ktest::EnterScratchFolder();
  WriteWholeFile("p.ini", kProfile);
  DWORD count = 0;
  EXPECT_EQ("Settings|other", List(nullptr, 128, &count));
  EXPECT_EQ(15u, count) << "both names and their nulls";
  char keys[128];
  count = GetPrivateProfileStringA("settings", nullptr, "", keys, sizeof keys, "./p.ini");
  EXPECT_EQ(std::string("Music\0volume\0quoted\0\0", 21), std::string(keys, count + 1));
  EXPECT_EQ("Settin", List(nullptr, 8, &count)) << "cut, ended by two nulls";
  EXPECT_EQ(6u, count);
  char value[4];
  EXPECT_EQ(2u, GetPrivateProfileStringA("settings", "music", "", value, 3, "./p.ini"));
  EXPECT_STREQ("of", value) << "a value cut to fit";
}

TEST(Profile, AMissingFileOrOneNamedWithoutAFolderGivesTheDefault) {
  ktest::EnterScratchFolder();
  WriteWholeFile("p.ini", kProfile);
  char value[16];
  EXPECT_EQ(4u, GetPrivateProfileStringA("settings", "music", "dflt", value, 16, "./gone.ini"));
  EXPECT_STREQ("dflt", value);
  // A bare name is looked for in the Windows folder, not the current one.
  GetPrivateProfileStringA("settings", "music", "dflt", value, 16, "p.ini");
  EXPECT_STREQ("dflt", value);
}

TEST(Profile, TheRoamingApplicationDataIsTheDesktopsConfigurationFolder) {
  const std::string dir = ktest::EnterScratchFolder();
  char path[MAX_PATH];
  setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
  EXPECT_EQ(E_FAIL, SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, 0, path));
  EXPECT_EQ(S_OK, SHGetFolderPathA(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, path));
  EXPECT_EQ(dir + "/config", path);
  setenv("XDG_CONFIG_HOME", "relative", 1);
  setenv("TB_HOME", dir.c_str(), 1);  // the home a headless run is given, for the user database's
  EXPECT_EQ(S_OK, SHGetFolderPathA(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, path));
  EXPECT_EQ(dir + "/.config", path) << "a relative XDG_CONFIG_HOME is not used";
}

TEST(Profile, TheStandardErrorHandleIsTheOneTheProcessStartedWith) {
  struct stat atStart;
  ASSERT_EQ(0, fstat(2, &atStart));
  HANDLE h = GetStdHandle(STD_ERROR_HANDLE);
  ASSERT_NE(nullptr, h);
  EXPECT_EQ(h, GetStdHandle(STD_ERROR_HANDLE)) << "one handle for the process";
  BY_HANDLE_FILE_INFORMATION info;
  ASSERT_TRUE(GetFileInformationByHandle(h, &info));
  EXPECT_EQ(static_cast<DWORD>(atStart.st_ino), info.nFileIndexLow) << "the same file as stderr";
  // Another file put in its place later is not the standard error.
  testing::internal::CaptureStderr();
  DWORD written = 0;
  EXPECT_TRUE(WriteFile(h, "told\n", 5, &written, nullptr));
  EXPECT_EQ(5u, written);
  EXPECT_EQ("", testing::internal::GetCapturedStderr());
}
