// Where the child's pages live, their names, and putting a new page there without losing
// the old one.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pagemaker {

// "BAT.TB3" for "bat", "Bat" or "BAT.TB3": one of the program's six page files, or empty.
std::optional<std::string> PageFileName(const std::string &name);

// The names accepted, for messages: "BAT, BUSHBABY, ...".
std::string PageNames();

// The folder the program's launcher starts it in; empty if the environment names none.
std::filesystem::path DefaultPagesFolder();

// NAME.bak when there is no backup yet, else NAME.bak.N numbered one past the highest there.
std::filesystem::path FreeBackupName(const std::filesystem::path &page);

// Writes `bytes` as folder/fileName through a temporary file renamed over it. An existing
// page is first copied to its free backup name (returned in `backup`); if that cannot be
// done, the page is left as it was. False with `why` set on any failure.
bool PutPage(const std::filesystem::path &folder, const std::string &fileName,
             const std::vector<uint8_t> &bytes, std::filesystem::path &backup, std::string &why);

}  // namespace pagemaker
