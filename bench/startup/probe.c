// Starts a program and times it from the fork to its first frame on the X screen: the moment
// most points of a grid over the 4:3 picture area (letterboxed on a wider screen) stop being
// black. With --click X,Y it then clicks that point of the 800 x 600 picture (xdotool) and,
// after a pause, reads the program's resident memory and thread count. Prints key=value.
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

enum { kGridX = 20, kGridY = 15 };

static double NowMs(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// The picture's place on the screen: 800 x 600 scaled to the screen's height or width.
static void PictureArea(int sw, int sh, int *x, int *y, int *w, int *h) {
  if (sw * 3 >= sh * 4) {
    *h = sh;
    *w = sh * 4 / 3;
  } else {
    *w = sw;
    *h = sw * 3 / 4;
  }
  *x = (sw - *w) / 2;
  *y = (sh - *h) / 2;
}

static int LitFraction(Display *d, Window root, int ax, int ay, int aw, int ah) {
  XImage *img = XGetImage(d, root, ax, ay, aw, ah, AllPlanes, ZPixmap);
  if (!img) return 0;
  int lit = 0;
  for (int j = 0; j < kGridY; j++) {
    for (int i = 0; i < kGridX; i++) {
      int px = (2 * i + 1) * aw / (2 * kGridX), py = (2 * j + 1) * ah / (2 * kGridY);
      if ((XGetPixel(img, px, py) & 0xffffff) != 0) lit++;
    }
  }
  XDestroyImage(img);
  return lit * 100 / (kGridX * kGridY);
}

static long StatusField(pid_t pid, const char *key) {
  char path[64], line[256];
  snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
  FILE *f = fopen(path, "r");
  if (!f) return -1;
  long v = -1;
  size_t n = strlen(key);
  while (fgets(line, sizeof line, f)) {
    if (strncmp(line, key, n) == 0 && line[n] == ':') {
      v = strtol(line + n + 1, NULL, 10);
      break;
    }
  }
  fclose(f);
  return v;
}

int main(int argc, char **argv) {
  int clickX = -1, clickY = -1, settleMs = 1500, timeoutMs = 10000;
  int argi = 1;
  for (; argi < argc && strncmp(argv[argi], "--", 2) == 0; argi++) {
    if (strcmp(argv[argi], "--") == 0) {
      argi++;
      break;
    }
    if (sscanf(argv[argi], "--click=%d,%d", &clickX, &clickY) == 2) continue;
    if (sscanf(argv[argi], "--settle=%d", &settleMs) == 1) continue;
    fprintf(stderr, "probe: unknown option %s\n", argv[argi]);
    return 2;
  }
  if (argi >= argc) {
    fprintf(stderr, "usage: probe [--click=X,Y] [--settle=MS] -- program [args]\n");
    return 2;
  }
  Display *d = XOpenDisplay(NULL);
  if (!d) {
    fprintf(stderr, "probe: no X display\n");
    return 2;
  }
  Window root = DefaultRootWindow(d);
  int sw = DisplayWidth(d, DefaultScreen(d)), sh = DisplayHeight(d, DefaultScreen(d));
  int ax, ay, aw, ah;
  PictureArea(sw, sh, &ax, &ay, &aw, &ah);
  // The last program's window may still be going away.
  for (double t = NowMs(); LitFraction(d, root, ax, ay, aw, ah) > 10;) {
    if (NowMs() - t > 3000) {
      fprintf(stderr, "probe: the screen is not black before the start\n");
      return 2;
    }
    usleep(10 * 1000);
  }

  double t0 = NowMs();
  pid_t pid = fork();
  if (pid == 0) {
    execvp(argv[argi], argv + argi);
    _exit(127);
  }
  double shown = -1;
  while (NowMs() - t0 < timeoutMs) {
    if (LitFraction(d, root, ax, ay, aw, ah) >= 90) {
      shown = NowMs() - t0;
      break;
    }
    if (waitpid(pid, NULL, WNOHANG) == pid) break;
  }
  if (shown < 0) {
    fprintf(stderr, "probe: no frame appeared\n");
    kill(pid, SIGKILL);
    waitpid(pid, NULL, 0);
    return 1;
  }
  printf("first_frame_ms=%.1f\n", shown);
  usleep(300 * 1000);  // let it settle before clicking
  if (clickX >= 0) {
    char cmd[128];
    snprintf(cmd, sizeof cmd, "xdotool mousemove %d %d click 1", ax + clickX * aw / 800,
             ay + clickY * ah / 600);
    if (system(cmd) != 0) fprintf(stderr, "probe: xdotool failed\n");
  }
  usleep(settleMs * 1000);
  printf("rss_mb=%.1f\nthreads=%ld\n", StatusField(pid, "VmRSS") / 1024.0,
         StatusField(pid, "Threads"));
  fflush(stdout);
  kill(pid, SIGTERM);
  for (int i = 0; i < 200 && waitpid(pid, NULL, WNOHANG) != pid; i++) usleep(10 * 1000);
  kill(pid, SIGKILL);
  waitpid(pid, NULL, 0);
  XCloseDisplay(d);
  return 0;
}
