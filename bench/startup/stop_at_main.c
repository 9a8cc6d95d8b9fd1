// Preloaded into a program by tb_before_main: stops it where its main would begin, after the
// loading, the relocations and every static constructor, and prints how long that took since
// TB_BENCH_T0_NS (the monotonic clock just before the fork) and how many shared objects it
// loaded (not counting this one).
#define _GNU_SOURCE
#include <dlfcn.h>
#include <link.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

typedef int (*Main)(int, char **, char **);
typedef int (*StartMain)(Main, int, char **, void (*)(void), void (*)(void), void (*)(void),
                         void *);

static int CountObject(struct dl_phdr_info *info, size_t size, void *data) {
  (void)size;
  if (info->dlpi_name && *info->dlpi_name) ++*(int *)data;
  return 0;
}

static int StopAtMain(int argc, char **argv, char **envp) {
  (void)argc, (void)argv, (void)envp;
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  const char *t0 = getenv("TB_BENCH_T0_NS");
  double ms = t0 ? (ts.tv_sec * 1e9 + ts.tv_nsec - strtod(t0, NULL)) / 1e6 : -1;
  int objects = 0;
  dl_iterate_phdr(CountObject, &objects);
  printf("before_main_ms=%.2f libraries=%d\n", ms, objects - 1);
  fflush(stdout);
  _exit(0);
}

int __libc_start_main(Main main, int argc, char **argv, void (*init)(void), void (*fini)(void),
                      void (*rtld_fini)(void), void *stack_end) {
  (void)main;
  StartMain real = (StartMain)dlsym(RTLD_NEXT, "__libc_start_main");
  return real(StopAtMain, argc, argv, init, fini, rtld_fini, stack_end);
}
