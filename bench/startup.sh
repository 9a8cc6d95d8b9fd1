#!/usr/bin/env bash
# Start-up and present figures on Xvfb, side by side with a bare SDL program as the floor:
# process start -> first frame on the screen (median of RUNS runs, read back from the X
# server), resident memory and threads on the main screen (the bare programs: after their
# frame), and the mean cost of one present at 1:1 (800 x 600 screen) and scaled (1920 x 1080).
# Usage: bench/startup.sh [build-dir]   (RUNS=n to change the number of runs)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build-bench}" && pwd)"
runs="${RUNS:-7}"
command -v Xvfb >/dev/null || { echo "startup bench: Xvfb is missing (scripts/setup)"; exit 1; }

source "$root/bench/xvfb.sh"

# The program starts in its own folder with fresh pages, and its own single-instance name.
play="$tmp/play"
mkdir -p "$play"
cp "$build"/gen/pages/*.TB3 "$play"/
export TB_SESSION="bench-$$"

median() { sort -n | awk '{a[NR]=$1} END {m=(NR+1)/2; printf "%.0f", (a[int(m)]+a[int(m+0.5)])/2}'; }

# startup LABEL CLICK ENV... -- COMMAND...: first-frame median, RSS and threads of the last run.
startup() {
  local label="$1" click="$2"
  shift 2
  local envs=()
  while [ "$1" != "--" ]; do envs+=("$1"); shift; done
  shift
  local times=() out=""
  for _ in $(seq "$runs"); do
    out="$(cd "$play" && env "${envs[@]}" \
      "$build/tb_startup_probe" ${click:+--click=$click} -- "$@" 2>>"$tmp/stderr")"
    times+=("$(sed -n 's/first_frame_ms=//p' <<<"$out")")
  done
  local med min max
  med="$(printf '%s\n' "${times[@]}" | median)"
  min="$(printf '%s\n' "${times[@]}" | sort -n | head -1)"
  max="$(printf '%s\n' "${times[@]}" | sort -n | tail -1)"
  printf '%-28s %6s ms  (%s..%s)  %6s MB  %3s threads\n' "$label" "$med" "$min" "$max" \
    "$(sed -n 's/rss_mb=//p' <<<"$out")" "$(sed -n 's/threads=//p' <<<"$out")"
}

present() {
  local label="$1"
  shift
  local envs=()
  while [ "$1" != "--" ]; do envs+=("$1"); shift; done
  shift
  local out
  out="$(env "${envs[@]}" "$@" 2>>"$tmp/stderr" | tr '\n' ' ')"
  printf '%-28s %s\n' "$label" "$out"
}

paths=("default:" "surface:TB_PRESENT=surface" "texture:TB_PRESENT=texture")

start_x 800x600
echo "== start -> first frame on an 800 x 600 Xvfb (median of $runs, min..max), memory on the main screen"
for p in "${paths[@]}"; do
  startup "tintabel3 ${p%%:*}" 392,443 ${p#*:} -- "$build/tintabel3"
done
startup "bare SDL window surface" "" -- "$build/tb_bare_sdl" surface
startup "bare SDL renderer" "" -- "$build/tb_bare_sdl" renderer

present_all() {
  for p in "${paths[@]}"; do
    present "tintabel3 ${p%%:*}" ${p#*:} -- "$build/tb_present_bench"
  done
  present "bare SDL window surface" -- "$build/tb_bare_sdl" surface --presents=200
  present "bare SDL renderer" -- "$build/tb_bare_sdl" renderer --presents=200
}
echo "== one present, 1:1 (800 x 600 screen)"
present_all
start_x 1920x1080
echo "== start -> first frame, letterboxed on a 1920 x 1080 Xvfb"
startup "tintabel3 default" 392,443 -- "$build/tintabel3"
startup "bare SDL window surface" "" -- "$build/tb_bare_sdl" surface
echo "== one present, scaled to 1920 x 1080"
present_all

if [ -s "$tmp/stderr" ]; then
  echo "== stderr of the programs (first lines)"
  sort "$tmp/stderr" | uniq -c | sort -rn | head -8
fi
