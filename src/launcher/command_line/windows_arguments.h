// How a Windows program splits its own command line, by the rules of the C runtime that every
// program built with it follows: the program's name first, then the arguments.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace zipstart {

// Where the text after the program's name begins in `commandLine`, past the spaces and tabs that
// follow the name. The name runs to the first space or tab outside double quotes, which only
// group there (no backslash escapes a quote in a name): `"C:\My Setups\setup.exe" /S` and
// `setup.exe /S` both give the position of "/S". The size of `commandLine` when nothing follows.
std::size_t argumentsBegin(const std::wstring& commandLine);

// One argument as typed and as the program reads it.
struct ArgumentSpan {
  std::size_t begin = 0;  // of its first character in the text split
  std::size_t end = 0;    // past the spaces and tabs after it: where the next argument begins
  std::wstring value;     // what the program reads: quotes grouped, escapes resolved
};

// The arguments in `text` (a command line after its program's name), split and read as the C
// runtime reads them: spaces and tabs separate outside double quotes; 2n backslashes before a
// quote give n backslashes and the quote groups, 2n+1 give n backslashes and a literal quote; a
// doubled quote inside quotes gives a literal quote; other backslashes are literal.
std::vector<ArgumentSpan> splitArguments(const std::wstring& text);

}  // namespace zipstart
