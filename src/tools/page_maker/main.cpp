// tintabel3-page: turns a parent's line drawing into one of the program's colouring pages.
#include <iostream>

#include "tools/page_maker/make_page.h"

int main(int argc, char **argv) {
  return pagemaker::RunPageMaker(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                                 std::cerr);
}
