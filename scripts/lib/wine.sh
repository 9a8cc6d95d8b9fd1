# shellcheck shell=bash
# A fresh 32-bit Wine prefix of its own for a test, made ready before any program starts in
# it, so that Wine's first-start work does not race the program. Source it after xsession.sh.

# new_wine_prefix DIR: makes the prefix in DIR/prefix with DIR/home as the home folder (Wine
# links the Windows desktop and documents there, so nothing lands in the real home).
new_wine_prefix() {
  mkdir -p "$1/home" "$1/tmp"
  # The home and the temporary folder (where wineserver keeps its socket) go with the test.
  export HOME="$1/home" TMPDIR="$1/tmp" WINEPREFIX="$1/prefix" WINEARCH=win32 WINEDEBUG=-all
  # No Mono or Gecko prompts, no menu entries on the build machine.
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  wineboot --init >"$1/wineboot.log" 2>&1 || { cat "$1/wineboot.log" >&2; die "wineboot failed"; }
  # Xvfb has no window manager: a window Wine leaves to one waits two seconds in vain for it
  # whenever it is hidden, so a closing dialog would linger on the screen.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1 ||
    die "could not leave the windows unmanaged"
  wineserver --wait
}

# Sets the prefix's screen density in dots per inch (96 is Windows' default, 192 is 200 %),
# where the system reads it at start-up; call it before the program starts.
set_wine_dpi() {
  local key
  for key in 'HKCU\Control Panel\Desktop' \
             'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts'; do
    wine reg add "$key" /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1 ||
      die "could not set the density to $1 dpi"
  done
  wineserver --wait
}

# The pid of the newest process of this prefix whose command line names $1 (for a program
# that another one started), or nothing.
wine_process() {
  local pid found=""
  for pid in $(pgrep -f "$1" | sort -n); do
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" && found=$pid
  done
  echo "$found"
}

stop_wine() { [ -n "${WINEPREFIX:-}" ] && wineserver --kill 2>/dev/null || true; }

# The Unix path of a Windows folder variable such as APPDATA, in the current prefix.
wine_folder() {
  local win
  win=$(wine cmd /c echo "%$1%" 2>/dev/null | tr -d '\r')
  winepath -u "$win" 2>/dev/null
}
