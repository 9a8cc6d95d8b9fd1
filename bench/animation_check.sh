#!/usr/bin/env bash
# What a person sees and hears of the animations under Xvfb: a fill of a whole blank page
# (the line art of the first page removed) and then a full wipe, with the frames counted as
# they change on the X screen and the sound taken from SDL's disk audio driver. Expected at
# the Windows build's pace: 121 + 1 fill frames over about 1.9 s with the loop sound after
# 450 ms, and 95 wipe frames over about 1.5 s; and the main thread's CPU time per fill frame.
# Usage: bench/animation_check.sh [build-dir] [WxH]   (SHOTS=dir keeps mid-fill screenshots)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build-bench}" && pwd)"
size="${2:-800x600}"
source "$root/bench/xvfb.sh"

mkdir -p "$tmp/play"
cp "$build"/gen/pages/*.TB3 "$tmp/play"/
# A page with no lines: every 1-bit pixel set (blank).
/usr/bin/python3 - "$tmp/play/BAT.TB3" <<'PY'
import struct, sys
b = bytearray(open(sys.argv[1], "rb").read())
off = struct.unpack_from("<I", b, 10)[0]
b[off:] = b"\xff" * (len(b) - off)
open(sys.argv[1], "wb").write(b)
PY

start_x "$size"
sw=${size%x*} sh=${size#*x}
# A frame point to the screen, as the display letterboxes it.
at() { /usr/bin/python3 -c "
w,h=$sw,$sh
bw,bh=(h*800//600,h) if w*600>=h*800 else (w,w*600//800)
print((w-bw)//2+$1*bw//800, (h-bh)//2+$2*bh//600)"; }
click() {
  local p
  read -r -a p <<<"$(at "$1" "$2")"
  xdotool mousemove "${p[@]}" click 1
}
# The program's main thread's time on a CPU so far, in nanoseconds.
main_cpu_ns() { cut -d' ' -f1 "/proc/$pid/task/$pid/schedstat"; }

export TB_SESSION="animation-check-$$"
(cd "$tmp/play" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$tmp/audio.raw" exec "$build/tintabel3") \
  2>"$tmp/stderr" &
pid=$!
sleep 2
click 392 443  # OK
sleep 1.5
"$build/tb_frame_watch" 4 70 70 660 460 >"$tmp/fill" &
watch=$!
sleep 0.05
cpu_before=$(main_cpu_ns)
click 400 300
if [ -n "${SHOTS:-}" ]; then
  mkdir -p "$SHOTS"
  for i in 1 2 3; do sleep 0.45; import -window root "$SHOTS/fill-$i.png"; done
fi
wait $watch
cpu_fill=$(($(main_cpu_ns) - cpu_before))
"$build/tb_frame_watch" 3 70 70 660 460 >"$tmp/wipe" &
watch=$!
sleep 0.05
click 442 34  # Clear
wait $watch
kill -9 $pid 2>/dev/null || true
wait $pid 2>/dev/null || true

echo "fill ($size): $(cat "$tmp/fill")   (expected about 122 changes over 1.9 s)"
echo "wipe ($size): $(cat "$tmp/wipe")   (expected about 95 changes over 1.5 s)"
frames=$(sed -n 's/.*changes=\([0-9]*\).*/\1/p' "$tmp/fill")
awk -v ns="$cpu_fill" -v n="$frames" 'BEGIN { printf "fill main-thread CPU: %.0f ms, %.2f ms per frame\n", ns / 1e6, n ? ns / 1e6 / n : 0 }'
# The sound: 32-bit float stereo at 48 kHz, in 10 ms steps; how long it sounded after the click.
/usr/bin/python3 - "$tmp/audio.raw" <<'PY'
import sys
import numpy as np
a = np.fromfile(sys.argv[1], dtype=np.float32)
if a.size == 0:
    print("sound: nothing was played"); sys.exit(0)
a = a[: a.size // 960 * 960].reshape(-1, 960)  # 480 frames of 2 channels: 10 ms
loud = np.sqrt((a ** 2).mean(axis=1)) > 1e-4
on = np.nonzero(loud)[0]
runs, start = [], on[0]
for p, q in zip(on, on[1:]):
    if q != p + 1:
        runs.append((start, p)); start = q
runs.append((start, on[-1]))
print("sound: " + ", ".join(f"{(e - s + 1) * 10} ms" for s, e in runs[:6]) + " (runs of sound, in order)")
PY
if grep -q ALSA "$tmp/stderr"; then echo "stderr has ALSA lines"; fi
