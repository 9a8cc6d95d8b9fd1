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
  wineserver --wait
}

stop_wine() { [ -n "${WINEPREFIX:-}" ] && wineserver --kill 2>/dev/null || true; }

# The Unix path of a Windows folder variable such as APPDATA, in the current prefix.
wine_folder() {
  local win
  win=$(wine cmd /c echo "%$1%" 2>/dev/null | tr -d '\r')
  winepath -u "$win" 2>/dev/null
}
