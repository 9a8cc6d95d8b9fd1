// Times what follows a click on the X screen, for bench/click_latency.sh. The click goes in
// through XTEST (as a real button would) at a point of the 800 x 600 picture, letterboxed as
// the display shows it. Times are CLOCK_MONOTONIC milliseconds, the same in every process.
//   click_watch click X Y        clicks; prints click_ms=
//   click_watch pixel X Y        clicks and watches a 16 x 16 patch of the picture around the
//                                point until it changes; prints click_ms= pixel_ms= (from it)
//   click_watch tap FIFO OUT     reads SDL's disk audio driver's pipe to its end into OUT, and
//                                into OUT.times the time of each read and the bytes so far
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <fcntl.h>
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

// libXtst's two calls, from its documented interface (the library has no headers here).
typedef int (*FakeMotion)(Display *, int screen, int x, int y, unsigned long delay);
typedef int (*FakeButton)(Display *, unsigned int button, Bool press, unsigned long delay);
static FakeMotion fakeMotion;
static FakeButton fakeButton;

static int OpenXTest(void) {
  void *lib = dlopen("libXtst.so.6", RTLD_NOW);
  if (!lib) return 0;
  fakeMotion = (FakeMotion)dlsym(lib, "XTestFakeMotionEvent");
  fakeButton = (FakeButton)dlsym(lib, "XTestFakeButtonEvent");
  return fakeMotion && fakeButton;
}

// The picture's place on the screen, as the display letterboxes it.
static void ToScreen(Display *d, int fx, int fy, int *x, int *y, double *scale) {
  int sw = DisplayWidth(d, DefaultScreen(d)), sh = DisplayHeight(d, DefaultScreen(d));
  int bw = sw * 3 >= sh * 4 ? sh * 4 / 3 : sw, bh = sw * 3 >= sh * 4 ? sh : sw * 3 / 4;
  *x = (sw - bw) / 2 + fx * bw / 800;
  *y = (sh - bh) / 2 + fy * bh / 600;
  *scale = bw / 800.0;
}

static uint64_t Patch(Display *d, int x, int y, int w, int h) {
  XImage *img = XGetImage(d, DefaultRootWindow(d), x, y, w, h, AllPlanes, ZPixmap);
  if (!img) exit(1);
  uint64_t hash = 1469598103934665603ull;
  for (int r = 0; r < img->height; r++) {
    const unsigned char *row = (const unsigned char *)img->data + (size_t)r * img->bytes_per_line;
    for (int i = 0; i < img->width * img->bits_per_pixel / 8; i++)
      hash = (hash ^ row[i]) * 1099511628211ull;
  }
  XDestroyImage(img);
  return hash;
}

static int Click(int argc, char **argv, int watch) {
  if (argc != 4) return 2;
  Display *d = XOpenDisplay(NULL);
  if (!d || !OpenXTest()) return 2;
  int x, y;
  double scale;
  ToScreen(d, atoi(argv[2]), atoi(argv[3]), &x, &y, &scale);
  fakeMotion(d, DefaultScreen(d), x, y, 0);
  XSync(d, False);
  usleep(150000);  // the move is handled before the click
  int half = (int)(8 * scale), side = 2 * half;  // the patch: 16 x 16 picture pixels
  int px = x - half, py = y - half;
  uint64_t before = watch ? Patch(d, px, py, side, side) : 0;
  double t0 = NowMs();
  fakeButton(d, 1, True, 0);
  fakeButton(d, 1, False, 0);
  XSync(d, False);
  printf("click_ms=%.3f\n", t0);
  if (!watch) return 0;
  while (NowMs() - t0 < 3000) {
    if (Patch(d, px, py, side, side) != before) {
      printf("pixel_ms=%.3f\n", NowMs() - t0);
      return 0;
    }
  }
  printf("pixel_ms=-1\n");
  return 0;
}

static int Tap(int argc, char **argv) {
  if (argc != 4) return 2;
  int fd = open(argv[2], O_RDONLY);
  if (fd < 0) return 1;
  FILE *out = fopen(argv[3], "wb");
  char timesPath[4096];
  snprintf(timesPath, sizeof timesPath, "%s.times", argv[3]);
  FILE *times = fopen(timesPath, "w");
  if (!out || !times) return 1;
  static char buf[1 << 16];
  long long total = 0;
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) {
    double t = NowMs();
    fwrite(buf, 1, (size_t)n, out);
    total += n;
    fprintf(times, "%.3f %lld\n", t, total);
  }
  fclose(out);
  fclose(times);
  return 0;
}

int main(int argc, char **argv) {
  if (argc >= 2 && strcmp(argv[1], "click") == 0) return Click(argc, argv, 0);
  if (argc >= 2 && strcmp(argv[1], "pixel") == 0) return Click(argc, argv, 1);
  if (argc >= 2 && strcmp(argv[1], "tap") == 0) return Tap(argc, argv);
  fprintf(stderr, "usage: click_watch click|pixel X Y | tap FIFO OUT\n");
  return 2;
}
