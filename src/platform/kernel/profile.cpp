// GetPrivateProfileStringA: reading a settings file of "[section]" lines and "key=value" lines
// below them. Names are compared without regard to case, blanks around names and values do
// not count, one pair of quotes around a value is dropped and lines starting with ';' are
// comments. A file named without a folder is looked for in the Windows folder, which this
// system has none of: such a file is never found.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <strings.h>
#include <vector>

#include "kernel/errors.h"
#include "kernel/handles.h"
#include "tbw/kernel.h"

namespace {

// A whole settings file is small; a larger one is read only this far.
constexpr size_t kMaxProfileBytes = 1 << 20;

struct Entry {
  std::string section, key, value;
  bool keyless = false;  // a line inside a section that holds no '='
};

std::string Trim(const std::string &s) {
  const char *blanks = " \t\r";
  const size_t first = s.find_first_not_of(blanks);
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

std::optional<std::string> ReadProfile(const char *fileName) {
  if (std::strchr(fileName, '\\') == nullptr && std::strchr(fileName, '/') == nullptr) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return std::nullopt;
  }
  const int fd = open(tbw::HostPath(fileName).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    tbw::SetLastErrorFromErrno(errno);
    return std::nullopt;
  }
  std::string text;
  char buffer[4096];
  ssize_t n;
  while (text.size() < kMaxProfileBytes && (n = read(fd, buffer, sizeof buffer)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return text;
}

std::vector<Entry> ParseProfile(const std::string &text) {
  std::vector<Entry> entries;
  std::string section;
  bool inSection = false;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = Trim(text.substr(at, end - at));
    at = end + 1;
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      const size_t close = line.find(']');
      section = Trim(line.substr(1, close == std::string::npos ? std::string::npos : close - 1));
      inSection = true;
      entries.push_back({section, "", "", true});
      continue;
    }
    if (!inSection) continue;  // lines before the first section belong to none
    const size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    std::string value = Trim(line.substr(equals + 1));
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
      value = value.substr(1, value.size() - 2);
    entries.push_back({section, Trim(line.substr(0, equals)), value, false});
  }
  return entries;
}

bool SameName(const std::string &a, const char *b) { return strcasecmp(a.c_str(), b) == 0; }

// Copies one string, cut to fit: its length, or nSize - 1 when cut.
DWORD CopyOne(const std::string &s, LPSTR out, DWORD nSize) {
  if (nSize == 0) return 0;
  const size_t n = s.size() < nSize - 1 ? s.size() : nSize - 1;
  std::memcpy(out, s.data(), n);
  out[n] = '\0';
  return static_cast<DWORD>(n);
}

// Copies a list of names, each ended by a null and the whole by another; when it does not
// fit, it is cut and ended by two nulls, and the count is nSize - 2.
DWORD CopyList(const std::vector<std::string> &names, LPSTR out, DWORD nSize) {
  if (nSize < 2) {
    if (nSize == 1) out[0] = '\0';
    return 0;
  }
  std::string all;
  for (const std::string &n : names) {
    all += n;
    all += '\0';
  }
  if (all.size() + 1 <= nSize) {
    std::memcpy(out, all.data(), all.size());
    out[all.size()] = '\0';
    if (all.empty()) out[1] = '\0';
    return static_cast<DWORD>(all.size());
  }
  std::memcpy(out, all.data(), nSize - 2);
  out[nSize - 2] = '\0';
  out[nSize - 1] = '\0';
  return nSize - 2;
}

}  // namespace

DWORD WINAPI GetPrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault,
                                      LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName) {
  if (lpReturnedString == nullptr || lpFileName == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::optional<std::string> text = ReadProfile(lpFileName);
  const std::vector<Entry> entries = text ? ParseProfile(*text) : std::vector<Entry>{};
  if (lpAppName == nullptr || lpKeyName == nullptr) {
    std::vector<std::string> names;
    for (const Entry &e : entries) {
      if (lpAppName == nullptr ? !e.keyless : e.keyless || !SameName(e.section, lpAppName))
        continue;
      names.push_back(lpAppName == nullptr ? e.section : e.key);
    }
    return CopyList(names, lpReturnedString, nSize);
  }
  for (const Entry &e : entries)
    if (!e.keyless && SameName(e.section, lpAppName) && SameName(e.key, lpKeyName))
      return CopyOne(e.value, lpReturnedString, nSize);
  // The default loses its trailing blanks.
  std::string fallback = lpDefault != nullptr ? lpDefault : "";
  fallback.erase(fallback.find_last_not_of(' ') + 1);
  return CopyOne(fallback, lpReturnedString, nSize);
}
