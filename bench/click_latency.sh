#!/usr/bin/env bash
# Click to what a person sees and hears under Xvfb: from a click on the page to its first
# changed pixel on the X screen, and to the first sample of the fill's sound as SDL's disk
# audio driver writes it (into a pipe, each read time-stamped), with the tune playing and
# without a music file. The first fill after the start (the first sound the program plays)
# apart from the later ones, which come after the output has fallen asleep in silence.
# Each launch makes 1 + FILLS fills (4); the builds given take turns launch by launch, RUNS
# times (3), at each screen size.
# Usage: bench/click_latency.sh [build-dir...]   (SIZES="800x600 3840x2160" by default;
# KEEP=dir keeps the captures)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
builds=()
for b in "${@:-$root/build-bench}"; do builds+=("$(cd "$b" && pwd)"); done
runs="${RUNS:-3}" fills="${FILLS:-4}"
sizes="${SIZES:-800x600 3840x2160}"
source "$root/bench/xvfb.sh"

# A page with no lines (every 1-bit pixel set) but a small square, whose inside (39 x 39 pixels,
# fewer than a fill's frame) fills at once: a click at 390,290 of the picture fills it.
blank_page() {
  /usr/bin/python3 - "$1" <<'PY'
import struct, sys
b = bytearray(open(sys.argv[1], "rb").read())
off = struct.unpack_from("<I", b, 10)[0]
w, h = struct.unpack_from("<ii", b, 18)
stride = (w + 31) // 32 * 4
b[off:] = b"\xff" * (len(b) - off)
def line(x, y):  # page pixel x, y (rows bottom-up) to a line pixel
    b[off + (h - 1 - y) * stride + x // 8] &= ~(0x80 >> (x % 8)) & 0xFF
for i in range(300, 341):
    for x, y in ((i, 200), (i, 240), (300, i - 100), (340, i - 100)):
        line(x, y)
open(sys.argv[1], "wb").write(b)
PY
}

# launch BUILD MUSIC LABEL: one program; its clicks go to $tmp/clicks as
# "LABEL KIND CLICK_MS PIXEL_MS", its sound to $tmp/LABEL.raw.
launch() {
  local build="$1" music="$2" label="$3" play="$tmp/play-$3" pid tap out
  mkdir -p "$play"
  cp "$build"/gen/pages/*.TB3 "$play"/
  blank_page "$play/BAT.TB3"
  [ "$music" = tune ] && cp "$build/gen/music/tintabel3.mid" "$play"/
  rm -f "$tmp/pipe"
  mkfifo "$tmp/pipe"
  "$build/tb_click_watch" tap "$tmp/pipe" "$tmp/$label.raw" &
  tap=$!
  (cd "$play" && TB_SESSION="click-$$-$label" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$tmp/pipe" \
     exec "$build/tintabel3") 2>>"$tmp/stderr" &
  pid=$!
  sleep 2
  "$build/tb_click_watch" click 392 443 >/dev/null  # the intro's OK
  sleep 1.5
  local kind=first shade=0
  for _ in $(seq $((fills + 1))); do
    out="$("$build/tb_click_watch" pixel 390 290)"
    echo "$label $kind $(sed -n 's/click_ms=//p' <<<"$out") $(sed -n 's/pixel_ms=//p' <<<"$out")" \
      >>"$tmp/clicks"
    sleep 1
    # Another shade, so that the next click fills again; then the output falls asleep.
    "$build/tb_click_watch" click 34 $((157 + 51 * shade)) >/dev/null
    shade=$((1 - shade))
    sleep 1.5
    kind=later
  done
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  wait "$tap" 2>/dev/null || true
}

: >"$tmp/clicks"
n=0
for size in $sizes; do
  start_x "$size"
  for _ in $(seq "$runs"); do
    for i in "${!builds[@]}"; do
      for music in none tune; do
        n=$((n + 1))
        launch "${builds[$i]}" "$music" "b$i-$size-$music-$n"
      done
    done
  done
done

# The sound's first sample: without music, the first sample that is not silence after the
# click; with the tune, the first block boundary where the block starts with one of the
# program's sounds at its own level (what was written there holds the clip as it is, with the
# music added). Its time is that of the read that brought it.
/usr/bin/python3 - "$tmp" "${builds[0]}/gen/sounds" "${builds[@]}" <<'PY'
import glob, os, sys, wave
import numpy as np
tmp, sounds, builds = sys.argv[1], sys.argv[2], sys.argv[3:]
N = 2400  # 50 ms at 48 kHz
clips = []
for path in sorted(glob.glob(os.path.join(sounds, "*.wav"))):
    with wave.open(path) as w:
        rate, ch, width = w.getframerate(), w.getnchannels(), w.getsampwidth()
        data = w.readframes(w.getnframes())
    if width == 1:
        x = (np.frombuffer(data, dtype=np.uint8).astype(np.float64) - 128) / 128
    else:
        x = np.frombuffer(data, dtype="<i2").astype(np.float64) / 32768
    x = x.reshape(-1, ch).mean(axis=1)
    t = np.arange(int(len(x) * 48000 / rate)) * rate / 48000
    y = np.interp(t, np.arange(len(x)), x)[:N]
    if len(y) == N and np.abs(y).max() > 0:
        clips.append(y)

def onset(label, click, music):
    a = np.fromfile(os.path.join(tmp, label + ".raw"), dtype=np.float32)
    a = a[: a.size // 2 * 2].reshape(-1, 2)[:, 0].astype(np.float64)
    times = np.loadtxt(os.path.join(tmp, label + ".raw.times"), ndmin=2)
    frames = (times[:, 1] // 8).astype(int)
    before = np.searchsorted(times[:, 0], click) - 1
    start = frames[before] if before >= 0 else 0
    if music == "none":
        loud = np.nonzero(np.abs(a[start:start + 24000]) > 1e-4)[0]
        if not len(loud):
            return None
        s = start + loud[0]
    else:
        s = None
        for p in range(start - start % 256, min(len(a) - N, start + 24000), 256):
            seg = a[p:p + N]
            norm = np.linalg.norm(seg)
            for c in clips:
                dot = seg @ c
                if 0.8 < dot / (c @ c) < 1.25 and dot / (norm * np.linalg.norm(c)) > 0.5:
                    s = p
                    break
            if s is not None:
                break
        if s is None:
            return None
    read = np.searchsorted(frames, s, side="right")
    return times[read, 0] - click if read < len(times) else None

for i, b in enumerate(builds if len(builds) > 1 else []):
    print("build %d: %s" % (i, b))
rows = {}
for line in open(os.path.join(tmp, "clicks")):
    label, kind, click, pixel = line.split()
    b, size, music, _ = label.split("-")
    ms = onset(label, float(click), music)
    rows.setdefault((b, size, music, kind), []).append((ms, float(pixel)))

def stats(v):
    v = [x for x in v if x is not None and x >= 0]
    if not v:
        return "none"
    return "mean %5.1f  median %5.1f  max %5.1f ms (n=%d)" % (np.mean(v), np.median(v), max(v), len(v))

for (b, size, music, kind) in sorted(rows):
    r = rows[(b, size, music, kind)]
    name = "build %s" % b[1:] if len(builds) > 1 else ""
    head = "%s%s %-9s music %-4s %-5s" % (name, ":" if name else "", size, music, kind)
    print("%s click to sound: %s" % (head, stats([x[0] for x in r])))
    print("%s click to pixel: %s" % (head, stats([x[1] for x in r])))
PY
if [ -n "${KEEP:-}" ]; then mkdir -p "$KEEP" && cp "$tmp"/clicks "$tmp"/*.raw* "$KEEP"/; fi
