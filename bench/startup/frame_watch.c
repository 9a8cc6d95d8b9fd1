// Watches a rectangle of the 800 x 600 picture on the X screen (letterboxed like the display
// does) for a number of seconds and reports how often it changed: the frames a person saw.
// It reads every 8th row of the rectangle, which is quick enough to see each frame, and an
// animation's wave crosses these rows in every frame.
// Usage: frame_watch SECONDS X Y W H   Prints changes=, first_ms=, last_ms= (from the start).
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static double NowMs(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

static uint64_t Hash(XImage *img, uint64_t h) {
  for (int y = 0; y < img->height; y++) {
    const unsigned char *row = (const unsigned char *)img->data + (size_t)y * img->bytes_per_line;
    for (int i = 0; i < img->width * img->bits_per_pixel / 8; i++)
      h = (h ^ row[i]) * 1099511628211ull;
  }
  return h;
}

int main(int argc, char **argv) {
  if (argc != 6) {
    fprintf(stderr, "usage: frame_watch SECONDS X Y W H\n");
    return 2;
  }
  double seconds = atof(argv[1]);
  int x = atoi(argv[2]), y = atoi(argv[3]), w = atoi(argv[4]), h = atoi(argv[5]);
  Display *d = XOpenDisplay(NULL);
  if (!d) return 2;
  int sw = DisplayWidth(d, DefaultScreen(d)), sh = DisplayHeight(d, DefaultScreen(d));
  int bw = sw * 3 >= sh * 4 ? sh * 4 / 3 : sw, bh = sw * 3 >= sh * 4 ? sh : sw * 3 / 4;
  int ox = (sw - bw) / 2, oy = (sh - bh) / 2;
  int X = ox + x * bw / 800, Y = oy + y * bh / 600, W = w * bw / 800, H = h * bh / 600;
  Window root = DefaultRootWindow(d);
  uint64_t last = 0;
  int changes = -1;
  double t0 = NowMs(), first = -1, lastChange = -1;
  while (NowMs() - t0 < seconds * 1e3) {
    uint64_t hash = 1469598103934665603ull;
    XGrabServer(d);  // all rows from one moment: no frame lands between them
    for (int row = 0; row < H; row += 8) {
      XImage *img = XGetImage(d, root, X, Y + row, W, 1, AllPlanes, ZPixmap);
      if (!img) return 1;
      hash = Hash(img, hash);
      XDestroyImage(img);
    }
    XUngrabServer(d);
    XSync(d, False);
    usleep(2000);  // and room for the others between the looks
    if (hash != last) {
      last = hash;
      if (++changes == 1) first = NowMs() - t0;
      if (changes >= 1) lastChange = NowMs() - t0;
    }
  }
  printf("changes=%d first_ms=%.0f last_ms=%.0f span_ms=%.0f\n", changes, first, lastChange,
         lastChange - first);
  XCloseDisplay(d);
  return 0;
}
