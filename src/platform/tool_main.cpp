// The author tool's entry on Windows: wide arguments become UTF-8, and so does console output.
#include <windows.h>

#include <io.h>

#include <boost/locale/encoding_utf.hpp>
#include <boost/locale/generator.hpp>
#include <iostream>

#include "launcher/run/process_locale.h"
#include "tool/tool.h"

int wmain(int argc, wchar_t** argv) {
  boost::locale::generator generator;
  zipstart::setUpProcessLocale(generator);
  SetConsoleOutputCP(CP_UTF8);
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(boost::locale::conv::utf_to_utf<char>(argv[i]));
  return zipstart::runTool(arguments, std::cout, std::cerr, _isatty(_fileno(stderr)) != 0);
}
