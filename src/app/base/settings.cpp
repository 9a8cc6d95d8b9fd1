#include "app/base/settings.h"

#include <cctype>
#include <cstdio>
#include <cstring>

int bShortcutKeys = 1;
int bPrintAllowed = 1;
int bMusicOn = 1;
int nMusicVolume = 100;
int nEffectsVolume = 100;

enum SETTING_KIND { SETTING_SWITCH, SETTING_VOLUME };
struct SETTINGDEF {
  const char *pszKey;
  SETTING_KIND kind;
  int *pValue;
};
static const SETTINGDEF Settings[] = {
    {"shortcut_keys", SETTING_SWITCH, &bShortcutKeys},
    {"print", SETTING_SWITCH, &bPrintAllowed},
    {"music", SETTING_SWITCH, &bMusicOn},
    {"music_volume", SETTING_VOLUME, &nMusicVolume},
    {"effects_volume", SETTING_VOLUME, &nEffectsVolume},
};
#define SETTING_COUNT (int)(sizeof Settings / sizeof Settings[0])

bool SettingsFileName(char *pszPath) {
  char szDirectory[MAX_PATH];
  DWORD length = GetCurrentDirectoryA(sizeof szDirectory, szDirectory);
  if (length > 0 && length < sizeof szDirectory &&
      snprintf(pszPath, MAX_PATH, "%s\\%s", szDirectory, SETTINGS_FILE) < MAX_PATH &&
      GetFileAttributesA(pszPath) != INVALID_FILE_ATTRIBUTES)
    return true;
  char szAppData[MAX_PATH];
  if (FAILED(SHGetFolderPathA(NULL, CSIDL_APPDATA, NULL, SHGFP_TYPE_CURRENT, szAppData)))
    return false;
  return snprintf(pszPath, MAX_PATH, "%s\\Tintabel 3\\%s", szAppData, SETTINGS_FILE) < MAX_PATH;
}

// Names compare as the profile calls compare them: without regard to case.
static bool SameText(const char *a, const char *b) {
  while (*a && tolower(static_cast<unsigned char>(*a)) == tolower(static_cast<unsigned char>(*b))) {
    a++;
    b++;
  }
  return *a == *b;
}

// "on" or "off" as 1 or 0; -1 for anything else.
static int ParseSwitch(const char *text) {
  if (SameText(text, "on")) return 1;
  if (SameText(text, "off")) return 0;
  return -1;
}

// A whole number 0..100; -1 for anything else.
static int ParseVolume(const char *text) {
  int value = 0;
  if (!text[0] || strlen(text) > 3) return -1;
  for (const char *p = text; *p; p++) {
    if (*p < '0' || *p > '9') return -1;
    value = value * 10 + (*p - '0');
  }
  return value <= 100 ? value : -1;
}

// The problems found, one a line, told together at the end.
static char szProblems[1024];

// Each name or value is told in its first PROBLEM_TEXT characters; a list too long for the
// box loses its last lines.
#define PROBLEM_TEXT 60
static void NoteProblem(const char *format, const char *a, const char *b) {
  char szA[PROBLEM_TEXT + 1], szB[PROBLEM_TEXT + 1], szLine[4 * PROBLEM_TEXT];
  snprintf(szA, sizeof szA, "%.*s", PROBLEM_TEXT, a);
  snprintf(szB, sizeof szB, "%.*s", PROBLEM_TEXT, b);
  int n = snprintf(szLine, sizeof szLine, format, szA, szB);
  size_t used = strlen(szProblems);
  if (n > 0 && used + n < sizeof szProblems) memcpy(szProblems + used, szLine, (size_t)n + 1);
}

static void TellProblems(const char *pszPath) {
  if (!szProblems[0]) return;
  char szText[sizeof szProblems + MAX_PATH + 64];
  HANDLE hError = GetStdHandle(STD_ERROR_HANDLE);
  if (hError && hError != INVALID_HANDLE_VALUE) {
    char *line = szProblems;
    while (*line) {
      char *end = strchr(line, '\n');
      int n = snprintf(szText, sizeof szText, "tintabel3: %s: %.*s\n", pszPath,
                       static_cast<int>(end - line), line);
      DWORD written;
      WriteFile(hError, szText, static_cast<DWORD>(n), &written, NULL);
      line = end + 1;
    }
    return;
  }
  snprintf(szText, sizeof szText, "%s\n\n%sThese are left as they were.", pszPath, szProblems);
  MessageBoxA(NULL, szText, "Tintabel 3 settings", MB_OK | MB_ICONINFORMATION);
}

static bool KnownKey(const char *pszKey) {
  for (int i = 0; i < SETTING_COUNT; i++)
    if (SameText(pszKey, Settings[i].pszKey)) return true;
  return false;
}

void ReadSettings() {
  char szPath[MAX_PATH];
  if (!SettingsFileName(szPath) || GetFileAttributesA(szPath) == INVALID_FILE_ATTRIBUTES) return;
  szProblems[0] = '\0';

  static char szNames[4096];
  GetPrivateProfileStringA(NULL, NULL, "", szNames, sizeof szNames, szPath);
  for (const char *name = szNames; *name; name += strlen(name) + 1)
    if (!SameText(name, SETTINGS_SECTION)) NoteProblem("unknown section [%s]%s\n", name, "");
  GetPrivateProfileStringA(SETTINGS_SECTION, NULL, "", szNames, sizeof szNames, szPath);
  for (const char *key = szNames; *key; key += strlen(key) + 1)
    if (!KnownKey(key)) NoteProblem("unknown key \"%s\"%s\n", key, "");

  for (int i = 0; i < SETTING_COUNT; i++) {
    const SETTINGDEF &setting = Settings[i];
    char szValue[64];
    if (!GetPrivateProfileStringA(SETTINGS_SECTION, setting.pszKey, "", szValue, sizeof szValue,
                                  szPath))
      continue;  // not set
    int value = setting.kind == SETTING_SWITCH ? ParseSwitch(szValue) : ParseVolume(szValue);
    if (value >= 0)
      *setting.pValue = value;
    else
      NoteProblem(setting.kind == SETTING_SWITCH ? "%s=%s is not on or off\n"
                                                 : "%s=%s is not a volume from 0 to 100\n",
                  setting.pszKey, szValue);
  }
  TellProblems(szPath);
}
