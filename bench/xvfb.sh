# shellcheck shell=bash
# Sourced by the Xvfb benchmarks and checks: a temporary folder ($tmp) and X servers of their
# own on display numbers the server picks itself (-displayfd), so they never clash with other
# X servers on a shared machine; all removed on exit. start_x WxH starts one and exports
# DISPLAY; start_wm then starts a window manager (openbox) on it, false when there is none.
tmp="$(mktemp -d)"
servers=()
cleanup() {
  for p in "${servers[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT

start_x() {
  local fifo="$tmp/displayfd.${#servers[@]}" n
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "$1x24" -br -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  servers+=($!)
  read -r n <"$fifo"
  export DISPLAY=":$n"
}

start_wm() {
  command -v openbox >/dev/null || return 1
  XDG_CONFIG_HOME="$tmp/config" XDG_CACHE_HOME="$tmp/cache" openbox --sm-disable >/dev/null 2>&1 &
  servers+=($!)
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.05
  done
  return 1
}
