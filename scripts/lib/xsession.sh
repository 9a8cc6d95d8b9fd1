# shellcheck shell=bash
# Driving the program on a virtual X display, for the scripts that try a built or installed
# program as a person would: start Xvfb, wait for the window and for the screen to settle,
# press keys, click, and keep screenshots. Source it; it needs bash, Xvfb, xdotool, xwininfo
# and ImageMagick. Every wait polls with a deadline; nothing sleeps a fixed time.

TB_WAIT=${TB_WAIT:-120}   # seconds any one wait may take (Wine's first start is slow)

# Fails the test; the end of the program's log ($APP_LOG, when set) says why.
die() {
  echo "$(basename "$0"): $*" >&2
  if [ -n "${APP_LOG:-}" ] && [ -s "$APP_LOG" ]; then
    echo "--- the end of $APP_LOG:" >&2
    grep -v '^ALSA lib' "$APP_LOG" | tail -n 15 >&2
  fi
  exit 1
}

# Starts Xvfb at 800 x 600 on a display it finds free itself (or on $TB_XDISPLAY) and exports
# DISPLAY.
start_xvfb() {
  local numfile end n
  numfile="$(mktemp)"
  if [ -n "${TB_XDISPLAY:-}" ]; then
    echo "${TB_XDISPLAY#:}" >"$numfile"
    Xvfb ":${TB_XDISPLAY#:}" -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
  else
    Xvfb -displayfd 1 -screen 0 800x600x24 -nolisten tcp >"$numfile" 2>/dev/null &
  fi
  XVFB_PID=$!
  end=$((SECONDS + TB_WAIT))
  until n="$(head -n 1 "$numfile")" && [ -n "$n" ] && DISPLAY=":$n" xwininfo -root >/dev/null 2>&1; do
    kill -0 "$XVFB_PID" 2>/dev/null || die "Xvfb did not start"
    [ $SECONDS -lt $end ] || die "Xvfb did not answer"
    sleep 0.1
  done
  rm -f "$numfile"
  export DISPLAY=":$n"
}

stop_xvfb() { [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null; wait "$XVFB_PID" 2>/dev/null || true; }

screen_hash() { import -window root -depth 8 rgb:- 2>/dev/null | md5sum | cut -d' ' -f1; }

# The program's full-screen window, known by its class (its title may change).
window_up() { xwininfo -root -tree 2>/dev/null | grep -Eq '\("tintabel3(\.exe)?" .*800x600\+0\+0'; }

# Waits until the program's 800 x 600 window is mapped.
wait_window() {
  local end=$((SECONDS + TB_WAIT))
  until window_up; do
    [ $SECONDS -lt $end ] || die "no program window after ${TB_WAIT}s"
    kill -0 "$APP_PID" 2>/dev/null || die "the program ended before showing its window"
    sleep 0.2
  done
}

# Waits until the screen differs from hash $1 (empty: any) and then stays unchanged for a
# second; leaves the settled screen's hash in SCREEN. Fails if the program ends meanwhile.
wait_settled() {
  local before=$1 end=$((SECONDS + TB_WAIT)) last="" same=0 h
  while :; do
    [ $SECONDS -lt $end ] || die "the screen did not settle after ${TB_WAIT}s"
    kill -0 "$APP_PID" 2>/dev/null || return 1
    h=$(screen_hash)
    if [ "$h" = "$last" ] && [ "$h" != "$before" ]; then
      same=$((same + 1))
      [ $same -ge 4 ] && break
    else
      same=0
    fi
    last=$h
    sleep 0.25
  done
  SCREEN=$h
}

shot() { import -window root "$1"; }

# Waits until a window whose title matches $1 is shown (for screens that never settle, such
# as a page with a blinking caret).
wait_named_window() {
  local end=$((SECONDS + TB_WAIT))
  until [ -n "$(xdotool search --onlyvisible --name "$1" 2>/dev/null)" ]; do
    [ $SECONDS -lt $end ] || die "no window named like '$1' after ${TB_WAIT}s"
    kill -0 "$APP_PID" 2>/dev/null || die "the program ended before showing '$1'"
    sleep 0.2
  done
}

# Presses key $2 in the topmost shown window whose title matches $1, giving it the keyboard
# first (there is no window manager to give it).
key_to_window() {
  local w
  for w in $(xdotool search --onlyvisible --name "$1" 2>/dev/null | tac); do
    xdotool windowfocus "$w" key "$2" 2>/dev/null && return 0
  done
  die "no window named like '$1' took key $2"
}

# Waits for process $1 to end; fails with message $2 after the deadline.
wait_gone() {
  local end=$((SECONDS + TB_WAIT))
  while kill -0 "$1" 2>/dev/null; do
    [ $SECONDS -lt $end ] || die "$2"
    sleep 0.2
  done
}

# Waits for the program to end by itself; leaves its exit code in APP_RC (for the script that
# sourced this).
# shellcheck disable=SC2034
wait_exit() {
  wait_gone "$APP_PID" "the program did not end"
  APP_RC=0
  wait "$APP_PID" || APP_RC=$?
}

# One child's session: the intro, Enter, a fill at ($1, $2), and Q. The program must have been
# started in the background with its pid in APP_PID. Screenshots go to folder $3:
# intro.png, main.png, fill.png, and ending.png when an ending screen waits for Enter.
play_session() {
  local x=$1 y=$2 out=$3
  mkdir -p "$out"
  local ended="the program ended early"
  wait_window
  wait_settled "" || die "$ended"
  shot "$out/intro.png"
  xdotool key Return
  wait_settled "$SCREEN" || die "$ended"
  shot "$out/main.png"
  xdotool mousemove "$x" "$y" click 1
  wait_settled "$SCREEN" || die "$ended"
  shot "$out/fill.png"
  [ -n "${TOUR_DIALOGS:-}" ] && dialog_tour "$out"
  # A move over the window gives it the keyboard, as a child's hand on the mouse does.
  xdotool mousemove "$((x + 1))" "$y" key q
  quit_session "$out/ending.png"
  wait_exit
}

# Clicks at screen point ($1, $2), waits for the screen to change and settle, and keeps it in $3.
click_shot() {
  xdotool mousemove "$1" "$2" click 1
  wait_settled "$SCREEN" || die "the program ended early"
  shot "$3"
}

# With TOUR_DIALOGS set, play_session also opens Info, About and Printing options (the
# 360 x 360 dialogs sit at (220, 120)) and keeps info.png, about.png and printopts.png.
dialog_tour() {
  local out=$1
  click_shot 740 34 "$out/info.png"
  click_shot 402 213 "$out/about.png"
  click_shot 396 443 "$out/info-again.png"
  click_shot 402 279 "$out/printopts.png"
  click_shot 396 443 "$out/info-again.png"
  click_shot 402 391 "$out/main-again.png"
}

# After Q: the ending screen waits for Enter (the main screen ignores Enter, so pressing it
# again is harmless); a program without one simply ends. What the screen shows once it has
# settled is kept in $1.
quit_session() {
  local end=$((SECONDS + TB_WAIT)) next
  if wait_settled "" && window_up; then
    shot "$1"
  fi
  while kill -0 "$APP_PID" 2>/dev/null; do
    [ $SECONDS -lt $end ] || die "the program did not end after Q and Enter"
    xdotool key Return
    next=$((SECONDS + 3))
    while kill -0 "$APP_PID" 2>/dev/null && [ $SECONDS -lt $next ]; do sleep 0.2; done
  done
}

# Fails unless two screenshots are pixel for pixel the same.
same_picture() {
  local diff
  diff=$(compare -metric AE "$1" "$2" null: 2>&1) || true
  [ "$diff" = "0" ] || die "$1 and $2 differ in $diff pixels"
}
