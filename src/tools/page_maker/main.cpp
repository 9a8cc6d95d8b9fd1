// tintabel3-page: turns a parent's line drawing into one of the program's colouring pages.
#include <iostream>

#include "tools/page_maker/make_page.h"

#ifdef _WIN32
#include <windows.h>

#include "tools/page_maker/utf8_paths.h"

// The wide command line, so that names outside the code page arrive whole; the page maker's
// text is UTF-8, and so is what it prints (the console is told, and put back afterwards).
int wmain(int argc, wchar_t **argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; i++) args.push_back(pagemaker::Utf8(std::filesystem::path(argv[i])));
  const UINT consoleCodePage = GetConsoleOutputCP();
  SetConsoleOutputCP(CP_UTF8);
  const int code = pagemaker::RunPageMaker(args, std::cout, std::cerr);
  std::cout.flush();
  std::cerr.flush();
  if (consoleCodePage) SetConsoleOutputCP(consoleCodePage);
  return code;
}
#else
int main(int argc, char **argv) {
  return pagemaker::RunPageMaker(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                                 std::cerr);
}
#endif
