// The author tool's entry on Linux: arguments are taken as UTF-8 bytes.
#include <unistd.h>

#include <iostream>

#include "tool/tool.h"

int main(int argc, char** argv) {
  return zipstart::runTool(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr, isatty(2) == 1);
}
