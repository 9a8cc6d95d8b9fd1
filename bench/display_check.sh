#!/usr/bin/env bash
# Shows that the real display puts every frame on the screen exactly as the layer composed
# it: runs the program under Xvfb on each present path (TB_PRESENT=surface, texture) at
# 800 x 600 and letterboxed at 1920 x 1080, takes the same steps as the headless reference
# (bench/startup/reference_frames.cpp), and compares the screenshots pixel for pixel (the
# reference scaled nearest-centre into its letterbox; the bars must be black).
# Usage: bench/display_check.sh [build-dir]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build-bench}" && pwd)"
source "$root/bench/xvfb.sh"

# Intro, main screen, a picked colour (family 7, shade 23) and a fill of the sky.
# shellcheck disable=SC2054  # a click is x,y
steps=(shot:intro click:392,443 shot:main click:612,34 click:765,361 click:100,90 shot:filled)

fresh_play() {
  rm -rf "$tmp/play"
  mkdir -p "$tmp/play"
  cp "$build"/gen/pages/*.TB3 "$tmp/play"/
}

fresh_play
mkdir -p "$tmp/ref"
(cd "$tmp/play" && "$build/tb_reference_frames" "$tmp/ref" "${steps[@]}")

export TB_SESSION="display-check-$$"
failed=0
for size in 800x600 1920x1080; do
  start_x "$size"
  sw=${size%x*} sh=${size#*x}
  for path in surface texture; do
    fresh_play
    out="$tmp/$path-$size"
    mkdir -p "$out"
    (cd "$tmp/play" && TB_PRESENT=$path exec "$build/tintabel3") &
    pid=$!
    sleep 2
    for s in "${steps[@]}"; do
      case "$s" in
        shot:*) import -window root "$out/${s#shot:}.png" ;;
        click:* | move:*)
          p="${s#*:}" x=${p%,*} y=${p#*,}
          # The frame's place on the screen, as the display letterboxes it.
          read -r X Y < <(/usr/bin/python3 -c "
w,h=$sw,$sh
bw,bh=(h*800//600,h) if w*600>=h*800 else (w,w*600//800)
ox,oy=(w-bw)//2,(h-bh)//2
f=lambda s,n,size: max(0,-(-(2*s*size-n)//(2*n)))
print(ox+f($x,800,bw), oy+f($y,600,bh))")
          xdotool mousemove "$X" "$Y"
          [ "${s%%:*}" = click ] && xdotool click 1
          sleep 1.5
          ;;
      esac
    done
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    /usr/bin/python3 - "$tmp/ref" "$out" "$path at $size" <<'PY' || failed=1
import sys, os
import numpy as np
from PIL import Image
ref_dir, out_dir, label = sys.argv[1:4]
bad_total = 0
for name in sorted(os.listdir(ref_dir)):
    ref = np.asarray(Image.open(os.path.join(ref_dir, name)).convert("RGB")).astype(np.int32)
    shot = np.asarray(Image.open(os.path.join(out_dir, name)).convert("RGB")).astype(np.int32)
    h, w = shot.shape[:2]
    bw, bh = (h * 800 // 600, h) if w * 600 >= h * 800 else (w, w * 600 // 800)
    ox, oy = (w - bw) // 2, (h - bh) // 2
    cols = (2 * np.arange(bw) + 1) * 800 // (2 * bw)
    rows = (2 * np.arange(bh) + 1) * 600 // (2 * bh)
    want = np.zeros_like(shot)
    want[oy:oy + bh, ox:ox + bw] = ref[rows][:, cols]
    diff = np.any(want != shot, axis=2)
    bad = int(diff.sum())
    bad_total += bad
    where = ""
    if bad:
        ys, xs = np.nonzero(diff)
        where = f" (first at {xs[0]},{ys[0]})"
    print(f"{label:24s} {name:12s} {bad:8d} pixels differ{where}")
sys.exit(1 if bad_total else 0)
PY
  done
done
exit $failed
