#!/usr/bin/env bash
# Start-up and present figures on Xvfb, side by side with a bare SDL program as the floor:
# the time to main (loading and relocating the libraries, static constructors), process
# start -> first frame on the screen (median of RUNS runs, read back from the X server) at
# 800 x 600 and 1920 x 1080, each without and with a window manager, resident memory and
# threads on the main screen (the bare programs: after their frame), the mean cost of one
# present at 1:1 (800 x 600 screen) and scaled (1920 x 1080), and the targets: time to main
# at most 1.3 x the floor's, first frame at most 1.5 x the floor's + 170 ms (the start-up's
# 16 program changes, 10 ms apart, before the first paint).
# Usage: bench/startup.sh [build-dir]   (RUNS=n to change the number of runs)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build-bench}" && pwd)"
runs="${RUNS:-7}"
command -v Xvfb >/dev/null || { echo "startup bench: Xvfb is missing (scripts/setup)"; exit 1; }

source "$root/bench/xvfb.sh"

# The program starts in its own folder with fresh pages and the tune, as installed, and its
# own single-instance name.
play="$tmp/play"
mkdir -p "$play"
cp "$build"/gen/pages/*.TB3 "$build"/gen/music/*.mid "$play"/
export TB_SESSION="bench-$$"

median() { sort -n | awk '{a[NR]=$1} END {m=(NR+1)/2; printf "%.0f", (a[int(m)]+a[int(m+0.5)])/2}'; }

# startups "LABEL|CLICK|ENV|COMMAND ARGS" ...: each program's first-frame median and range,
# and the resident memory and threads of its last run. The programs take turns, run by run,
# so that a busy machine slows them alike. The medians go to ${medians[@]}.
startups() {
  local -a times=() outs=() specs=("$@")
  local i
  for _ in $(seq "$runs"); do
    for i in "${!specs[@]}"; do
      IFS='|' read -r _ click envs cmd <<<"${specs[$i]}"
      # shellcheck disable=SC2086  # ENV and COMMAND ARGS are word lists
      outs[$i]="$(cd "$play" && env $envs "$build/tb_startup_probe" ${click:+--click=$click} \
        -- $cmd 2>>"$tmp/stderr")"
      times[$i]+="$(sed -n 's/first_frame_ms=//p' <<<"${outs[$i]}") "
    done
  done
  medians=()
  for i in "${!specs[@]}"; do
    local label sorted
    label="${specs[$i]%%|*}"
    sorted="$(tr ' ' '\n' <<<"${times[$i]}" | sed '/^$/d' | sort -n)"
    medians[$i]="$(median <<<"$sorted")"
    printf '%-28s %6s ms  (%s..%s)  %6s MB  %3s threads\n' "$label" "${medians[$i]}" \
      "$(head -1 <<<"$sorted")" "$(tail -1 <<<"$sorted")" \
      "$(sed -n 's/rss_mb=//p' <<<"${outs[$i]}")" "$(sed -n 's/threads=//p' <<<"${outs[$i]}")"
  done
}

# target LABEL VALUE LIMIT: whether the value is within its limit.
targets=()
target() {
  targets+=("$(awk -v l="$1" -v v="$2" -v m="$3" \
    'BEGIN { printf "%-44s %7.1f  limit %7.1f  %s", l, v, m, v <= m ? "met" : "MISSED" }')")
}

app="tintabel3 default|392,443||$build/tintabel3"
floor="bare SDL window surface|||$build/tb_bare_sdl surface"
# first_frames SIZE: the program and the floor at one screen size, then the target.
first_frames() {
  startups "$app" "$floor"
  target "first frame, $1 (ms)" "${medians[0]}" \
    "$(awk -v f="${medians[1]}" 'BEGIN { print 1.5 * f + 170 }')"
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

# Time to main, the program and the floor taking turns (21 runs each).
echo "== process start -> main (median of 21, fastest): the libraries loaded, static constructors"
main_times=("" "")
for _ in $(seq 21); do
  i=0
  for cmd in "$build/tintabel3" "$build/tb_bare_sdl surface"; do
    # shellcheck disable=SC2086  # a command and its arguments
    out="$(cd "$play" && "$build/tb_before_main" 1 "$build/tb_stop_at_main.so" -- $cmd)"
    main_times[$i]+="$(sed -n 's/^before_main_ms=\([0-9.]*\).*/\1/p' <<<"$out") "
    libraries[$i]="$(sed -n 's/.*libraries=//p' <<<"$out")"
    i=$((i + 1))
  done
done
i=0
for cmd in "$build/tintabel3" "$build/tb_bare_sdl surface"; do
  sorted="$(tr ' ' '\n' <<<"${main_times[$i]}" | sed '/^$/d' | sort -n)"
  main_median[$i]="$(awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}' <<<"$sorted")"
  # shellcheck disable=SC2086  # a command and its arguments
  relocations="$(cd "$play" && LD_DEBUG=statistics LD_PRELOAD="$build/tb_stop_at_main.so" \
    $cmd 2>&1 >/dev/null | awk '/number of relocations:/ { print $NF; exit }')"
  printf '%-28s %6s ms  (fastest %s)  %3s libraries  %6s relocations\n' \
    "$([ $i = 0 ] && echo tintabel3 || echo "bare SDL window surface")" "${main_median[$i]}" \
    "$(head -1 <<<"$sorted")" "${libraries[$i]}" "$relocations"
  i=$((i + 1))
done
target "time to main (ms)" "${main_median[0]}" \
  "$(awk -v f="${main_median[1]}" 'BEGIN { print 1.3 * f }')"

start_x 800x600
echo "== start -> first frame on an 800 x 600 Xvfb (median of $runs, min..max), memory on the main screen"
startups "$app" "$floor" "tintabel3 surface|392,443|TB_PRESENT=surface|$build/tintabel3" \
  "tintabel3 texture|392,443|TB_PRESENT=texture|$build/tintabel3" \
  "bare SDL renderer|||$build/tb_bare_sdl renderer"
target "first frame, 800 x 600 (ms)" "${medians[0]}" \
  "$(awk -v f="${medians[1]}" 'BEGIN { print 1.5 * f + 170 }')"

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
first_frames "1920 x 1080"
echo "== one present, scaled to 1920 x 1080"
present_all

for size in 800x600 1920x1080; do
  start_x $size
  if start_wm; then
    echo "== start -> first frame on a $size Xvfb with a window manager (openbox)"
    first_frames "${size/x/ x }, window manager"
  else
    echo "== no window manager (openbox) to start on a $size Xvfb: skipped"
  fi
done

echo "== targets"
printf '%s\n' "${targets[@]}"

if [ -s "$tmp/stderr" ]; then
  echo "== stderr of the programs (first lines)"
  sort "$tmp/stderr" | uniq -c | sort -rn | head -8
fi
