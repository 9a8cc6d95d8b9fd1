#include "tools/page_maker/page_folder.h"

#include "tools/page_maker/file_owner.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>

#ifdef _WIN32
#include <shlobj.h>
#include <windows.h>
#endif

#include "tools/page_maker/utf8_paths.h"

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
  // The portable copy keeps the page maker beside the pages.
  wchar_t exe[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, exe, MAX_PATH);
  if (length > 0 && length < MAX_PATH) {
    const fs::path beside = fs::path(exe).parent_path();
    for (const char *page : kPages)
      if (Exists(beside / (std::string(page) + ".TB3"))) return beside;
  }
  // The installed program's: the user's own application data, by its wide name.
  wchar_t appData[MAX_PATH];
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, 0, appData))) return fs::path();
  return fs::path(appData) / L"Tintabel 3";
#else
  // As the launcher: XDG_DATA_HOME when it is an absolute path, else ~/.local/share.
  const std::string dataHome = Env("XDG_DATA_HOME");
  if (!dataHome.empty() && dataHome[0] == '/') return fs::path(dataHome) / "tintabel3";
  const std::string home = Env("HOME");
  return home.empty() ? fs::path() : fs::path(home) / ".local/share/tintabel3";
#endif
}

fs::path FreeBackupName(const fs::path &page) {
  // Past the highest number there, not into the first gap: the highest is always the newest.
  const std::string bak = Utf8(page.filename()) + ".bak";
  long long highest = -1;  // -1: no backup yet; 0: NAME.bak
  std::error_code ec;
  for (fs::directory_iterator it(page.parent_path().empty() ? "." : page.parent_path(), ec), end;
       !ec && it != end; it.increment(ec)) {
    const std::string name = Utf8(it->path().filename());
    if (name == bak) {
      highest = std::max(highest, 0LL);
    } else if (name.size() > bak.size() + 1 && name.size() <= bak.size() + 16 &&
               name.compare(0, bak.size() + 1, bak + ".") == 0) {
      long long n = 0;
      bool digits = true;
      for (size_t i = bak.size() + 1; i < name.size() && digits; i++) {
        digits = name[i] >= '0' && name[i] <= '9';
        n = n * 10 + (name[i] - '0');
      }
      if (digits) highest = std::max(highest, n);
    }
  }
  const fs::path first = fs::path(page) += ".bak";
  if (highest < 0 && !Exists(first)) return first;
  return fs::path(page) += ".bak." + std::to_string(std::max(highest, 0LL) + 1);
}

bool PutPage(const fs::path &folder, const std::string &fileName, const std::vector<uint8_t> &bytes,
             fs::path &backup, std::string &why) {
  if (!MakeFolders(folder, why)) return false;
  std::error_code ec;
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
      why = "the page cannot be written into " + Utf8(folder);
      return false;
    }
  }
  // Made with sudo, the page still has to be the child's for the program to save it.
  if (!OwnLike(temp, Exists(page) ? page : folder, why)) {
    fs::remove(temp, ec);
    return false;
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
    std::string ignored;
    if (copied) OwnLike(backup, page, ignored);  // the child may bring it back
    if (!copied) {
      fs::remove(temp, ec);
      why = "the old page cannot be kept as " + Utf8(backup) + ", so it was left as it was";
      backup.clear();
      return false;
    }
  }
  fs::rename(temp, page, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(temp, ignored);
    why = "the page cannot be put in place as " + Utf8(page) + " (" + ec.message() + ")";
    return false;
  }
  return true;
}

}  // namespace pagemaker
