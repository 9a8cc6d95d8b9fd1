// How long a program takes to reach its main: started RUNS times with stop_at_main preloaded,
// it prints the median and the fastest time, and the number of shared objects loaded.
// Usage: tb_before_main RUNS SHIM -- program [args]
#define _GNU_SOURCE
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static int Compare(const void *a, const void *b) {
  double x = *(const double *)a, y = *(const double *)b;
  return x < y ? -1 : x > y;
}

int main(int argc, char **argv) {
  if (argc < 5 || strcmp(argv[3], "--") != 0) {
    fprintf(stderr, "usage: tb_before_main RUNS SHIM -- program [args]\n");
    return 2;
  }
  int runs = atoi(argv[1]);
  if (runs < 1 || runs > 1000) runs = 1;
  setenv("LD_PRELOAD", argv[2], 1);
  double *ms = calloc(runs, sizeof *ms);
  int libraries = 0;
  for (int i = 0; i < runs; i++) {
    int fd[2];
    if (pipe(fd) != 0) return 1;
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    char t0[32];
    snprintf(t0, sizeof t0, "%.0f", ts.tv_sec * 1e9 + ts.tv_nsec);
    setenv("TB_BENCH_T0_NS", t0, 1);
    pid_t pid = fork();
    if (pid == 0) {
      dup2(fd[1], 1);
      close(fd[0]);
      execvp(argv[4], argv + 4);
      _exit(127);
    }
    close(fd[1]);
    char out[128] = {0};
    ssize_t n = read(fd[0], out, sizeof out - 1);
    close(fd[0]);
    waitpid(pid, NULL, 0);
    if (n <= 0 || sscanf(out, "before_main_ms=%lf libraries=%d", &ms[i], &libraries) != 2) {
      fprintf(stderr, "tb_before_main: %s did not stop at main\n", argv[4]);
      return 1;
    }
  }
  qsort(ms, runs, sizeof *ms, Compare);
  printf("before_main_ms=%.1f fastest_ms=%.1f libraries=%d\n", ms[runs / 2], ms[0], libraries);
  return 0;
}
