// What a parent may set in settings.ini, read once at start-up. Every default is the
// program as it always was; a missing file is the defaults.
#pragma once
#include "winapi.h"

#define SETTINGS_FILE "settings.ini"
#define SETTINGS_SECTION "settings"

extern int bShortcutKeys;   // the letter keys Q, C, P and I act (the arrows and Enter always do)
extern int bPrintAllowed;   // the Print button and key print
extern int bMusicOn;        // the tune plays
extern int nMusicVolume;    // 0..100: the tune's notes scaled to this share of their loudness
extern int nEffectsVolume;  // 0..100: the sound clips scaled to this share of their amplitude

// The settings file in force: settings.ini in the current folder (the portable copy's own
// folder) when there is one, else in the user's application data, "Tintabel 3". False when
// no name can be had.
bool SettingsFileName(char *pszPath);

// Reads the settings. An unknown key or a bad value is named, once, on the standard error
// when the program has one, else in a box, and otherwise left at its default.
void ReadSettings();
