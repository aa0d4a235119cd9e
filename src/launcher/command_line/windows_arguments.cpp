#include "launcher/command_line/windows_arguments.h"

#include <algorithm>

namespace zipstart {

namespace {

bool isBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

std::size_t skipBlanks(const std::wstring& text, std::size_t at) {
  while (at < text.size() && isBlank(text[at])) ++at;
  return at;
}

// Reads the argument that starts at `at` into `value`; returns where it ends.
std::size_t readArgument(const std::wstring& text, std::size_t at, std::wstring& value) {
  bool inQuotes = false;
  while (at < text.size()) {
    std::size_t backslashes = 0;
    while (at < text.size() && text[at] == L'\\') ++backslashes, ++at;
    bool literal = true;
    if (at < text.size() && text[at] == L'"') {
      if (backslashes % 2 == 0) {
        if (inQuotes && at + 1 < text.size() && text[at + 1] == L'"') {
          ++at;  // the second of a doubled quote is the literal one
        } else {
          literal = false;
          inQuotes = !inQuotes;
        }
      }
      backslashes /= 2;
    }
    value.append(backslashes, L'\\');
    if (at == text.size() || (!inQuotes && isBlank(text[at]))) break;
    if (literal) value += text[at];
    ++at;
  }
  return at;
}

}  // namespace

std::size_t argumentsBegin(const std::wstring& commandLine) {
  bool inQuotes = false;
  std::size_t at = 0;
  // The name takes at least its first character, whatever it is.
  do {
    if (at < commandLine.size() && commandLine[at] == L'"') inQuotes = !inQuotes;
    ++at;
  } while (at < commandLine.size() && (inQuotes || !isBlank(commandLine[at])));
  return skipBlanks(commandLine, std::min(at, commandLine.size()));
}

std::vector<ArgumentSpan> splitArguments(const std::wstring& text) {
  std::vector<ArgumentSpan> arguments;
  for (std::size_t at = skipBlanks(text, 0); at < text.size();) {
    ArgumentSpan argument;
    argument.begin = at;
    argument.end = skipBlanks(text, readArgument(text, at, argument.value));
    at = argument.end;
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

}  // namespace zipstart
