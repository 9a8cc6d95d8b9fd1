#include "tools/page_maker/page_folder.h"

#include <cctype>
#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

namespace pagemaker {

namespace {
const char *const kPages[] = {"BAT", "BUSHBABY", "KIWI", "SNAIL", "WALRUS", "BUY_ME3"};

std::string Upper(std::string s) {
  for (char &c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

#ifndef _WIN32
std::string Env(const char *name) {
  const char *value = std::getenv(name);
  return value ? value : "";
}
#endif

bool Exists(const fs::path &p) {
  std::error_code ec;
  return fs::symlink_status(p, ec).type() != fs::file_type::not_found;
}
}  // namespace

std::optional<std::string> PageFileName(const std::string &name) {
  std::string upper = Upper(name);
  if (upper.size() > 4 && upper.compare(upper.size() - 4, 4, ".TB3") == 0)
    upper.resize(upper.size() - 4);
  for (const char *page : kPages)
    if (upper == page) return upper + ".TB3";
  return std::nullopt;
}

std::string PageNames() {
  std::string names;
  for (const char *page : kPages) names += (names.empty() ? "" : ", ") + std::string(page);
  return names;
}

fs::path DefaultPagesFolder() {
#ifdef _WIN32
  // Read wide: a user's name outside the code page loses its letters in the narrow copy.
  const wchar_t *appData = _wgetenv(L"APPDATA");
  return appData == nullptr || !appData[0] ? fs::path() : fs::path(appData) / "Tintabel 3";
#else
  // As the launcher: XDG_DATA_HOME when it is an absolute path, else ~/.local/share.
  const std::string dataHome = Env("XDG_DATA_HOME");
  if (!dataHome.empty() && dataHome[0] == '/') return fs::path(dataHome) / "tintabel3";
  const std::string home = Env("HOME");
  return home.empty() ? fs::path() : fs::path(home) / ".local/share/tintabel3";
#endif
}

fs::path FreeBackupName(const fs::path &page) {
  fs::path backup = page.string() + ".bak";
  for (int n = 1; Exists(backup); n++) backup = page.string() + ".bak." + std::to_string(n);
  return backup;
}

bool PutPage(const fs::path &folder, const std::string &fileName, const std::vector<uint8_t> &bytes,
             fs::path &backup, std::string &why) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) {
    why = "the folder " + folder.string() + " cannot be made (" + ec.message() + ")";
    return false;
  }
  const fs::path page = folder / fileName;
  const fs::path temp = folder / (fileName + ".new");
  fs::remove(temp, ec);  // left by a run cut short; a link there is removed, not followed
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      fs::remove(temp, ec);
      why = "the page cannot be written into " + folder.string();
      return false;
    }
  }
  backup.clear();
  if (Exists(page)) {
    // Copied, not moved: the page file is there at every moment, the old one or the new.
    // A backup name taken meanwhile is not overwritten; the next one is tried.
    bool copied = false;
    for (int attempt = 0; attempt < 100 && !copied; attempt++) {
      backup = FreeBackupName(page);
      copied = fs::copy_file(page, backup, fs::copy_options::none, ec);
      if (!copied && ec != std::errc::file_exists) break;
    }
    if (!copied) {
      fs::remove(temp, ec);
      why = "the old page cannot be kept as " + backup.string() + ", so it was left as it was";
      backup.clear();
      return false;
    }
  }
  fs::rename(temp, page, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(temp, ignored);
    why = "the page cannot be put in place as " + page.string() + " (" + ec.message() + ")";
    return false;
  }
  return true;
}

}  // namespace pagemaker
