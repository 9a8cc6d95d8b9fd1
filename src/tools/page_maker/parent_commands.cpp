/*
 * Runs the commands that show or change the program's settings.ini and that bring back a page kept
 * by Clear. RunParentCommand parses the arguments and finds the folder and file, then hands over
 * to ShowSettings, SetSettings or Restore, which write to the streams they are given and return
 * the exit code: 0 when done, 1 when the work could not be done, 2 when the request was wrong or
 * no folder is known. Find and Valid check keys and values against one table, so showing and
 * setting accept the same things.
 */
#include "tools/page_maker/parent_commands.h"

#include <array>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tools/page_maker/page_folder.h"
#include "tools/page_maker/running_copy.h"
#include "tools/page_maker/utf8_paths.h"

#ifdef _WIN32
#include <shlobj.h>
#include <windows.h>
#else
#include <pwd.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace pagemaker {

// The header's extern declaration gives this constant external linkage; a const defined without it
// would be visible in this source file only.
const char *const kParentUsage =
    "       tintabel3-page --settings | --set KEY=VALUE... [--into FOLDER]\n"
    "  The settings Tintabel 3 reads when it starts: shortcut_keys, print and music (on or\n"
    "  off), music_volume and effects_volume (0 to 100).\n"
    "       tintabel3-page --restore PAGE [--list] [--into FOLDER]\n"
    "  Brings back the page as it was before its last Clear (--list: the copies kept).\n";

namespace {
constexpr const char *kName = "tintabel3-page";
constexpr int kCopies = 3;  // the program keeps the newest three of each page

// `volume` picks the rule Valid applies: a whole number from 0 to 100, or on/off. `fallback` is
// what ShowSettings prints when the file gives no value that is taken.
struct Setting {
  const char *key;
  bool volume;
  const char *fallback;
};
// Keys are in lower case because Find lowers only the key it is given. The order is the order
// shown. The usage text and the message in SetSettings name the keys by hand, so a new one goes
// there too.
const std::array<Setting, 5> kSettings = {{{"shortcut_keys", false, "on"},
                                           {"print", false, "on"},
                                           {"music", false, "on"},
                                           {"music_volume", true, "100"},
                                           {"effects_volume", true, "100"}}};

// The cast to unsigned char is needed: tolower is undefined for the negative values that bytes
// above 127 have where char is signed.
std::string Lower(std::string s) {
  for (char &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Trim(const std::string &s) {
  const size_t first = s.find_first_not_of(" \t\r");
  // A blank string has no first character to count from, so it ends here; " \t" gives an empty
  // string.
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// The pointer leads into the constant table, so callers may keep it; null means the key is
// unknown. Case does not matter: "Music" finds "music".
const Setting *Find(const std::string &key) {
  for (const Setting &s : kSettings)
    if (Lower(key) == s.key) return &s;
  return nullptr;
}

// The value as the program writes it, or empty when the program would not take it.
std::string Valid(const Setting &s, std::string value) {
  value = Lower(Trim(value));
  // One matching pair of quotes is dropped, so "off" in quotes counts as off. The size test keeps
  // a lone quote from being taken as both ends of a pair.
  if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
    value = value.substr(1, value.size() - 2);
  if (!s.volume) return value == "on" || value == "off" ? value : "";
  // Three digits at most and nothing but digits, so stoi below can neither throw nor overflow; a
  // sign or a decimal point is refused here.
  if (value.empty() || value.size() > 3 ||
      value.find_first_not_of("0123456789") != std::string::npos)
    return "";
  // Going through a number drops leading zeros: "007" becomes "7", "000" becomes "0", and "101" is
  // refused.
  return std::stoi(value) <= 100 ? std::to_string(std::stoi(value)) : "";
}

#ifdef _WIN32
// One of the user's shell folders, as the program asks for it (SHGetFolderPathA there), but
// wide: a user's name outside the code page keeps its letters.
fs::path ShellFolder(int csidl) {
  wchar_t path[MAX_PATH];
  return SUCCEEDED(SHGetFolderPathW(nullptr, csidl, nullptr, 0, path)) ? fs::path(path)
                                                                       : fs::path();
}
#else
std::string Env(const char *name) {
  const char *v = std::getenv(name);
  return v != nullptr ? v : "";
}

// The home the program keeps its state in: the user database's, as the program takes it
// (whatever HOME says), or the one a test gives the program's headless runs in TB_HOME.
fs::path ProgramHome() {
  const std::string own = Env("TB_HOME");
  if (!own.empty() && own[0] == '/') return own;
  // getpwuid gives null for a user with no entry in the database. The result is then an empty
  // path, which callers take as "no folder known".
  const passwd *pw = getpwuid(getuid());
  return pw != nullptr && pw->pw_dir != nullptr && pw->pw_dir[0] == '/' ? fs::path(pw->pw_dir)
                                                                        : fs::path();
}

// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config of $HOME, else of the
// program's home, as the program finds it.
fs::path ConfigHome() {
  const std::string value = Env("XDG_CONFIG_HOME");
  if (!value.empty() && value[0] == '/') return value;
  const std::string home = Env("HOME");
  // HOME counts only while TB_HOME is unset; otherwise a test run would reach the real user's
  // settings instead of those under its own home.
  if (Env("TB_HOME").empty() && !home.empty() && home[0] == '/') return fs::path(home) / ".config";
  const fs::path own = ProgramHome();
  return own.empty() ? fs::path() : own / ".config";
}
#endif

// Where the program looks: settings.ini in its pages folder (the portable copy's own) when
// there is one, else in the user's application data.
fs::path SettingsFile(const fs::path &pages) {
  std::error_code ec;
  // A pages folder without a settings.ini does not get one: --set then writes to the user's own
  // file. A failed look at the folder counts as "not there".
  if (!pages.empty() && fs::exists(pages / "settings.ini", ec)) return pages / "settings.ini";
#ifdef _WIN32
  const fs::path base = ShellFolder(CSIDL_APPDATA);
#else
  const fs::path base = ConfigHome();
#endif
  // An empty base must stay empty: joined to the names, it would become a relative path under
  // whatever folder the command was started in.
  return base.empty() ? fs::path() : base / "Tintabel 3" / "settings.ini";
}

// The program's own folder of the pages Clear kept.
fs::path CopiesFolder() {
#ifdef _WIN32
  const fs::path base = ShellFolder(CSIDL_LOCAL_APPDATA);
#else
  const fs::path home = ProgramHome();
  const fs::path base = home.empty() ? fs::path() : home / ".local/state";
#endif
  return base.empty() ? fs::path() : base / "Tintabel 3" / "Cleared";
}

// The file's lines, and whether they end in CR LF (a new file's do on Windows only).
std::vector<std::string> ReadLines(const fs::path &file, bool *crlf = nullptr) {
  // A file that cannot be opened yields no lines and no error, so a missing settings file reads as
  // an empty one.
  std::vector<std::string> lines;
  std::ifstream in(file, std::ios::binary);
#ifdef _WIN32
  bool withCr = !in.is_open();
#else
  bool withCr = false;
#endif
  for (std::string line; std::getline(in, line);) {
    // The stream is binary, so the CR of a CR LF stays on the line and is taken off here. One such
    // line is enough to mark the whole file as CR LF.
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
      withCr = true;
    }
    lines.push_back(line);
  }
  if (crlf != nullptr) *crlf = withCr;
  return lines;
}

// The settings section's values as the program reads them: the first of each key.
std::vector<std::pair<std::string, std::string>> SectionValues(
    const std::vector<std::string> &lines) {
  // Repeated keys all stay, in file order; it is ShowSettings that stops at the first match.
  std::vector<std::pair<std::string, std::string>> values;
  bool inSection = false;
  for (const std::string &raw : lines) {
    const std::string line = Trim(raw);
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      // The count is the number of characters between the brackets: in "[Settings]" the ] is at 9,
      // so 8 are taken from position 1. With no ] the count is huge and substr takes the rest of
      // the line.
      inSection = Lower(Trim(line.substr(1, line.find(']') - 1))) == "settings";
      continue;
    }
    const size_t eq = line.find('=');
    if (inSection && eq != std::string::npos)
      values.emplace_back(Lower(Trim(line.substr(0, eq))), Trim(line.substr(eq + 1)));
  }
  return values;
}

// A missing file or a bad value is told in the text and is no failure: the exit code is 0.
int ShowSettings(const fs::path &file, std::ostream &out) {
  std::error_code ec;
  const bool there = fs::exists(file, ec);
  out << "Settings file: " << Utf8(file)
      << (there ? "" : " (not there: every setting is its default)") << "\n";
  const auto values = SectionValues(ReadLines(file));
  for (const Setting &s : kSettings) {
    std::string shown = s.fallback, note = " (default)";
    for (const auto &[key, value] : values) {
      if (key != s.key) continue;
      const std::string good = Valid(s, value);
      // A refused value still ends the search below, so a later good line with the same key does
      // not count and the default is shown.
      if (good.empty()) {
        note = " (default: \"" + value + "\" in the file is not taken)";
      } else {
        shown = good;
        note = "";
      }
      break;
    }
    out << "  " << s.key << " = " << shown << note << "\n";
  }
  // Only keys inside the settings section get here; SectionValues has already dropped other
  // sections.
  for (const auto &[key, value] : values)
    if (!Find(key)) out << "  unknown key \"" << key << "\" is not used\n";
  return 0;
}

int SetSettings(const fs::path &file, const std::vector<std::string> &pairs, std::ostream &out,
                std::ostream &err) {
  // Every pair is checked before the file is read or written, so one bad pair among good ones
  // changes nothing.
  std::vector<std::pair<const Setting *, std::string>> changes;
  for (const std::string &pair : pairs) {
    const size_t eq = pair.find('=');
    const Setting *s = eq == std::string::npos ? nullptr : Find(Trim(pair.substr(0, eq)));
    if (s == nullptr) {
      err << kName << ": \"" << pair
          << "\" is not a setting; they are shortcut_keys, print, music, "
          << "music_volume and effects_volume, as KEY=VALUE\n";
      return 2;
    }
    const std::string value = Valid(*s, pair.substr(eq + 1));
    if (value.empty()) {
      err << kName << ": " << s->key << " takes " << (s->volume ? "0 to 100" : "on or off")
          << ", not \"" << pair.substr(eq + 1) << "\"\n";
      return 2;
    }
    changes.emplace_back(s, value);
  }
  bool crlf = false;
  std::vector<std::string> lines = ReadLines(file, &crlf);
  // Each key's line in the settings section is replaced, or added at its end.
  for (const auto &[s, value] : changes) {
    bool inSection = false, done = false;
    // Where a missing key goes: just past the section's last line that is neither blank nor a
    // comment. With "[settings]", "print=on", "" and "[other]", it ends as 2, so the new line goes
    // before the blank one and stays in its section.
    size_t sectionEnd = std::string::npos;
    for (size_t i = 0; i < lines.size() && !done; i++) {
      const std::string line = Trim(lines[i]);
      if (!line.empty() && line[0] == '[') {
        inSection = Lower(Trim(line.substr(1, line.find(']') - 1))) == "settings";
        if (inSection) sectionEnd = i + 1;
        continue;
      }
      if (!inSection) continue;
      if (!line.empty() && line[0] != ';') sectionEnd = i + 1;
      const size_t eq = line.find('=');
      if (!line.empty() && line[0] != ';' && eq != std::string::npos &&
          Lower(Trim(line.substr(0, eq))) == s->key) {
        // Only the first match is replaced, the one ShowSettings reads. A key given twice on the
        // command line finds its own earlier line here, so the last value wins.
        lines[i] = std::string(s->key) + "=" + value;
        done = true;
      }
    }
    if (done) continue;
    // No settings section anywhere: its heading is added at the end of the file, and the key goes
    // right after it.
    if (sectionEnd == std::string::npos) {
      lines.push_back("[settings]");
      sectionEnd = lines.size();
    }
    lines.insert(lines.begin() + static_cast<long>(sectionEnd), std::string(s->key) + "=" + value);
  }
  std::error_code ec;
  // The error is not looked at here: if the folder could not be made, opening the temporary file
  // in it fails and is reported below.
  fs::create_directories(file.parent_path(), ec);
  // The new text goes to a file beside the old one, on the same file system, so the rename can put
  // it in place whole and a failed write leaves the old settings as they were.
  fs::path temp = file;
  temp += ".new";
  {
    std::ofstream o(temp, std::ios::binary | std::ios::trunc);
    for (const std::string &line : lines) o << line << (crlf ? "\r\n" : "\n");
    // Closing first flushes what is still buffered, so a full disk shows up in the test that
    // follows.
    o.close();
    if (!o) {
      err << kName << ": " << Utf8(file) << " cannot be written\n";
      fs::remove(temp, ec);
      return 1;
    }
  }
  fs::rename(temp, file, ec);
  if (ec) {
    err << kName << ": " << Utf8(file) << " cannot be written (" << ec.message() << ")\n";
    fs::remove(temp, ec);
    return 1;
  }
  out << "Written to " << Utf8(file) << "; Tintabel 3 takes it at its next start.\n";
  // The file is read back, so the parent sees what it now holds, not what was asked for.
  return ShowSettings(file, out);
}

std::string FileDate(const fs::path &file) {
  std::error_code ec;
  const auto when = fs::last_write_time(file, ec);
  if (ec) return "?";
  // The file clock may count from another epoch than the system clock, so the file's age is
  // carried over: written 60 seconds ago is -60 s on the file clock, added to the system's now.
  const auto system = std::chrono::time_point_cast<std::chrono::system_clock::duration>(
      when - fs::file_time_type::clock::now() + std::chrono::system_clock::now());
  const std::time_t t = std::chrono::system_clock::to_time_t(system);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", std::localtime(&t));
  return text;
}

// Brings back the newest kept copy through PutPage, which backs up the present page first. The
// copy itself is only read, so it stays for another time.
int Restore(const std::string &page, bool list, const fs::path &pages, std::ostream &out,
            std::ostream &err) {
  const std::optional<std::string> fileName = PageFileName(page);
  if (!fileName) {
    err << kName << ": there is no page \"" << page << "\"; the pages are " << PageNames() << "\n";
    return 2;
  }
  const fs::path folder = CopiesFolder();
  std::error_code ec;
  std::vector<fs::path> copies;
  // Copies are named PAGE.1 to PAGE.3, 1 being the newest. Numbers that are missing are passed
  // over, so copies[0] is the newest one there is.
  for (int n = 1; n <= kCopies; n++) {
    const fs::path copy = folder / (*fileName + "." + std::to_string(n));
    if (!folder.empty() && fs::is_regular_file(copy, ec)) copies.push_back(copy);
  }
  // Listing changes nothing, so it comes before the check for a running program and works while it
  // is open.
  if (list) {
    if (copies.empty()) out << "No copy of " << *fileName << " has been kept by a Clear.\n";
    for (size_t i = 0; i < copies.size(); i++)
      out << (i + 1) << "  " << FileDate(copies[i]) << "  " << Utf8(copies[i])
          << (i ? "" : "  (newest)") << "\n";
    return 0;
  }
  if (ProgramRunning()) {
    err << kName << ": Tintabel 3 is running: close it first, then try again (it would save its "
        << "own page over this one). Nothing was changed.\n";
    return 1;
  }
  if (copies.empty()) {
    err << kName << ": no copy of " << *fileName
        << " has been kept by a Clear; nothing was changed\n";
    return 1;
  }
  std::ifstream in(copies[0], std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  fs::path backup;
  std::string why;
  // An empty copy is never put in place. PutPage is then not called and `why` stays empty, which
  // is how the message below tells an unreadable copy from a failed write.
  if (bytes.empty() || !PutPage(pages, *fileName, bytes, backup, why)) {
    err << kName << ": " << (why.empty() ? Utf8(copies[0]) + " cannot be read" : why) << "\n";
    return 1;
  }
  out << "Page: " << Utf8(pages / *fileName) << " is back as it was on " << FileDate(copies[0]);
  if (!backup.empty())
    out << " (the page it replaces is kept as " << Utf8(backup.filename()) << ")";
  out << "\n";
  return 0;
}
}  // namespace

std::optional<int> RunParentCommand(const std::vector<std::string> &args, std::ostream &out,
                                    std::ostream &err) {
  // Anything that begins with --set is claimed here, so a misspelling such as "--sets" gets this
  // usage text instead of being passed on as no command.
  if (args.empty() ||
      (args[0] != "--settings" && args[0].rfind("--set", 0) != 0 && args[0] != "--restore"))
    return std::nullopt;
  std::string into, page;
  std::vector<std::string> pairs;
  bool list = false;
  const std::string command = args[0].substr(0, args[0].find('='));
  for (size_t i = 0; i < args.size(); i++) {
    std::string arg = args[i];
    const size_t eq = arg.find('=');
    std::string inlineValue;
    // Only options are split at their first =, so "--set=print=off" gives --set and "print=off",
    // while a bare "print=off" stays whole.
    if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue = arg.substr(eq + 1);
      arg.resize(eq);
    }
    // Taking the next argument moves `i` on, so each branch below tests the option's name first
    // and calls this last; otherwise a branch that does not match would swallow an argument.
    auto value = [&]() -> std::optional<std::string> {
      if (!inlineValue.empty()) return inlineValue;
      if (i + 1 < args.size()) return args[++i];
      return std::nullopt;
    };
    std::optional<std::string> v;
    if (i == 0 && arg == "--settings") continue;
    if (arg == "--into" && (v = value())) {
      into = *v;
    } else if (arg == "--list" && command == "--restore") {
      list = true;
    } else if (i == 0 && arg == "--restore" && (v = value())) {
      page = *v;
    } else if (arg == "--set" && command == "--set" && (v = value())) {
      // The first pair after --set is taken as its value; further ones, as in "--set print=off
      // music=on", come in as bare arguments through the next branch.
      pairs.push_back(*v);
    } else if (command == "--set" && arg.rfind("--", 0) != 0) {
      pairs.push_back(arg);
    } else {
      err << kName << ": " << args[i] << " does not go with " << command << " here\n"
          << kParentUsage;
      return 2;
    }
  }
  const fs::path pages = into.empty() ? DefaultPagesFolder() : fs::path(into);
  if (command == "--restore") {
    if (pages.empty()) {
      err << kName << ": no pages folder is known here: name one with --into\n";
      return 2;
    }
    return Restore(page, list, pages, out, err);
  }
  const fs::path file = SettingsFile(pages);
  if (file.empty()) {
    err << kName << ": no folder for the settings is known here: name one with --into\n";
    return 2;
  }
  if (command == "--settings") return ShowSettings(file, out);
  if (pairs.empty()) {
    err << kName << ": --set needs KEY=VALUE\n" << kParentUsage;
    return 2;
  }
  return SetSettings(file, pairs, out, err);
}

}  // namespace pagemaker
