// Another process for the program tests: a program (often this test program again, running
// one role of it) with the test's environment.
#pragma once
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

extern char **environ;

namespace apptest {

// Starts `argv` headless with the environment plus `extraEnv` (NAME=value, in place of the
// variable's own value); returns its exit code, or -1 when it had not ended after 30 s (a
// hang guard only: a working copy ends at once).
inline int RunProcess(std::vector<std::string> argv, const std::vector<std::string> &extraEnv) {
  std::vector<char *> args;
  for (std::string &a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  std::vector<std::string> envStrings = extraEnv;
  envStrings.push_back("TB_HEADLESS=1");
  for (char **e = environ; *e; e++) {
    const std::string var = *e;
    bool replaced = false;
    for (const std::string &x : envStrings)
      replaced = replaced || var.compare(0, var.find('=') + 1, x, 0, x.find('=') + 1) == 0;
    if (!replaced) envStrings.push_back(var);
  }
  std::vector<char *> env;
  for (std::string &e : envStrings) env.push_back(e.data());
  env.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), env.data()) != 0) return -2;
  int status = 0;
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > limit) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -3;
}

}  // namespace apptest
