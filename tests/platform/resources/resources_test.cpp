// The program's resources as the real build embeds them: every resource the script names,
// lookups by name and number, loading, and the string table.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/scratch_files.h"
#include "platform/core/contracts.h"
#include "winapi.h"

namespace {

HINSTANCE Instance() { return GetModuleHandleA(nullptr); }

struct ScriptEntry {
  std::string name, type, file, text;  // file for files, text for strings
};

// A reading of resources/tintabel3.rc of its own, so that the embedding tool is checked
// against the script and not against itself.
std::vector<ScriptEntry> ReadScript() {
  std::ifstream in(std::string(TB_SOURCE_DIR) + "/resources/tintabel3.rc");
  std::vector<ScriptEntry> out;
  std::string line;
  bool strings = false;
  while (std::getline(in, line)) {
    const size_t comment = line.find("//");
    if (comment != std::string::npos) line.erase(comment);
    std::istringstream words(line);
    std::string first;
    if (!(words >> first)) continue;
    if (first == "STRINGTABLE" || first == "BEGIN") {
      strings = true;
      continue;
    }
    if (first == "END") {
      strings = false;
      continue;
    }
    const size_t open = line.find('"'), close = line.rfind('"');
    if (open == std::string::npos || close <= open) continue;
    const std::string quoted = line.substr(open + 1, close - open - 1);
    if (strings) {
      out.push_back({"#" + std::to_string(std::stoi(first)), "STRING", "", quoted});
    } else {
      std::string type;
      words >> type;
      const bool number = std::isdigit(static_cast<unsigned char>(first[0]));
      out.push_back({number ? "#" + first : first, type, quoted, ""});
    }
  }
  return out;
}

TEST(Resources, EveryResourceOfTheScriptIsEmbedded) {
  const std::vector<ScriptEntry> script = ReadScript();
  ASSERT_GE(script.size(), 300u);  // frame, buttons, 232 swatch bitmaps, 38 clips, strings
  for (const ScriptEntry &e : script) {
    SCOPED_TRACE(e.type + " " + e.name);
    if (e.type == "STRING") {
      char buf[600];
      EXPECT_EQ(LoadStringA(Instance(), std::stoi(e.name.substr(1)), buf, sizeof buf),
                static_cast<int>(e.text.size()));
      EXPECT_EQ(std::string(buf), e.text);
      continue;
    }
    HRSRC res = FindResourceA(Instance(), e.name.c_str(), e.type.c_str());
    ASSERT_NE(res, nullptr) << "not embedded: " << e.file;
    const std::string bytes = ktest::ReadWholeFile(std::string(TB_GEN_DIR) + "/" + e.file);
    ASSERT_EQ(SizeofResource(Instance(), res), bytes.size());
    const void *data = LockResource(LoadResource(Instance(), res));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::memcmp(data, bytes.data(), bytes.size()), 0);
  }
}

TEST(Resources, FoundByNameOrNumberAnyCaseAndTypeSpelling) {
  struct Case {
    LPCSTR name, type;
    DWORD error;  // 0: found
  };
  const Case cases[] = {
      {"QuitBtnDn", RT_BITMAP, 0},
      {"quitbtndn", "bitmap", 0},
      {MAKEINTRESOURCEA(101), RT_BITMAP, 0},
      {"#101", "BITMAP", 0},
      {"#0324", "Bitmap", 0},
      {MAKEINTRESOURCEA(91), MAKEINTRESOURCEA(2), 0},
      {MAKEINTRESOURCEA(1), "WAVE", 0},
      {MAKEINTRESOURCEA(38), "wave", 0},
      {"EditCursor", RT_CURSOR, 0},
      {"EditCursor", RT_GROUP_CURSOR, 0},
      {"TintabelIcon", RT_GROUP_ICON, 0},
      {MAKEINTRESOURCEA(39), "WAVE", ERROR_RESOURCE_NAME_NOT_FOUND},
      {MAKEINTRESOURCEA(100), RT_BITMAP, ERROR_RESOURCE_NAME_NOT_FOUND},
      {"QuitBtn", "WAVE", ERROR_RESOURCE_NAME_NOT_FOUND},
      {"QuitBtn", "MIDI", ERROR_RESOURCE_TYPE_NOT_FOUND},
      {"#", RT_BITMAP, ERROR_RESOURCE_NAME_NOT_FOUND},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message()
                 << (IS_INTRESOURCE(c.name) ? "#" : "")
                 << (IS_INTRESOURCE(c.name) ? std::to_string(reinterpret_cast<uintptr_t>(c.name))
                                            : c.name));
    SetLastError(0);
    HRSRC res = FindResourceA(Instance(), c.name, c.type);
    EXPECT_EQ(res != nullptr, c.error == 0);
    if (c.error != 0) {
      EXPECT_EQ(GetLastError(), c.error);
    }
  }
}

TEST(Resources, WaveClipLoadsAsAWholeRiffImage) {
  HRSRC res = FindResourceA(Instance(), MAKEINTRESOURCEA(35), "WAVE");
  ASSERT_NE(res, nullptr);
  HGLOBAL loaded = LoadResource(Instance(), res);
  const auto *bytes = static_cast<const char *>(LockResource(loaded));
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(std::string(bytes, 4), "RIFF");
  EXPECT_EQ(std::string(bytes + 8, 4), "WAVE");
  uint32_t riffSize;
  std::memcpy(&riffSize, bytes + 4, 4);
  EXPECT_EQ(riffSize + 8, SizeofResource(Instance(), res));
  EXPECT_FALSE(FreeResource(loaded));  // nothing to free: resources live as long as the program
  // Handles that are not ours find nothing.
  int junk = 0;
  EXPECT_EQ(LoadResource(Instance(), reinterpret_cast<HRSRC>(&junk)), nullptr);
  EXPECT_EQ(SizeofResource(Instance(), nullptr), 0u);
  EXPECT_NE(GetModuleHandleA(nullptr), nullptr);
}

TEST(Resources, LoadStringCopiesWhatFitsAndTerminates) {
  const std::string text = "Could not start timer.";  // string 2
  struct Case {
    int size;
    int result;
    std::string copied;
  };
  const Case cases[] = {
      {512, 22, text}, {23, 22, text}, {22, 21, text.substr(0, 21)}, {5, 4, "Coul"}, {1, 0, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.size);
    std::vector<char> buf(c.size + 8, '#');
    EXPECT_EQ(LoadStringA(Instance(), 2, buf.data(), c.size), c.result);
    EXPECT_EQ(std::string(buf.data()), c.copied);
    EXPECT_EQ(buf[c.size], '#');  // nothing written past the buffer
  }
  // Size 0 hands out a read-only pointer to the text itself.
  const char *direct = nullptr;
  EXPECT_EQ(LoadStringA(Instance(), 8, reinterpret_cast<LPSTR>(&direct), 0), 23);
  ASSERT_NE(direct, nullptr);
  EXPECT_EQ(std::string(direct, 23), "The file %s is missing.");
  // A missing id gives 0 and an empty text.
  char buf[16] = "xxxx";
  EXPECT_EQ(LoadStringA(Instance(), 3, buf, sizeof buf), 0);
  EXPECT_EQ(buf[0], '\0');
}

TEST(Resources, CursorAndIconDecodeWithHotSpot) {
  tbw::CursorImage cursor;
  ASSERT_TRUE(tbw::LoadResourceCursorImage("CURSOR", "EditCursor", &cursor));
  EXPECT_EQ(cursor.width, 32);
  EXPECT_EQ(cursor.height, 32);
  ASSERT_EQ(cursor.argb.size(), 32u * 32u);
  EXPECT_GE(cursor.hotX, 0);
  EXPECT_LT(cursor.hotX, 32);
  EXPECT_GE(cursor.hotY, 0);
  EXPECT_LT(cursor.hotY, 32);
  int opaque = 0, clear = 0;
  for (uint32_t px : cursor.argb) (px >> 24) == 0xFF ? ++opaque : (px >> 24) == 0 ? ++clear : 0;
  EXPECT_GT(opaque, 20);  // a crayon with a transparent surround
  EXPECT_GT(clear, 200);

  tbw::CursorImage icon;
  ASSERT_TRUE(tbw::LoadResourceCursorImage(RT_GROUP_ICON, "tintabelicon", &icon));
  EXPECT_EQ(icon.width, 32);  // the size shown is picked out of the sizes the file has
  EXPECT_EQ(icon.hotX, 16);
  EXPECT_FALSE(tbw::LoadResourceCursorImage("CURSOR", "NoSuchCursor", &icon));
}

}  // namespace
