# shellcheck shell=bash
# Sourced by the Xvfb benchmarks and checks: a temporary folder ($tmp) and X servers of their
# own on free display numbers, all removed on exit. start_x WxH starts one and exports DISPLAY.
tmp="$(mktemp -d)"
servers=()
cleanup() {
  for p in "${servers[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT

start_x() {
  local fifo="$tmp/displayfd.$1" n
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 "$1x24" -br -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  servers+=($!)
  read -r n <"$fifo"
  export DISPLAY=":$n"
}
