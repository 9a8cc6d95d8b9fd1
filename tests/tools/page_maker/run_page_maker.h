// Runs the installed-to-be tintabel3-page as a parent would, in the current folder.
#pragma once
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/byte_files.h"

struct PageMakerRun {
  int code = -1;
  std::string out, err;
};

// The arguments are the test's own, quoted for the shell as they stand.
inline PageMakerRun RunPageMakerProgram(const std::vector<std::string> &args,
                                        const std::string &env = "") {
  std::string command = env + " '" TB_PAGE_MAKER "'";
  for (const std::string &a : args) command += " '" + a + "'";
  command += " >run.out 2>run.err";
  const int status = std::system(command.c_str());
  PageMakerRun run;
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  const Bytes out = ReadBytes("run.out"), err = ReadBytes("run.err");
  run.out.assign(out.begin(), out.end());
  run.err.assign(err.begin(), err.end());
  return run;
}
