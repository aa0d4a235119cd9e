#include "pack/execution_level.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <utility>

#include "pack/pack_error.h"

namespace zipstart {

namespace {

constexpr std::array<std::pair<ExecutionLevel, const char*>, 3> kLevels = {{
    {ExecutionLevel::asInvoker, "asInvoker"},
    {ExecutionLevel::highestAvailable, "highestAvailable"},
    {ExecutionLevel::requireAdministrator, "requireAdministrator"},
}};

constexpr std::string_view kElement = "requestedExecutionLevel";
constexpr std::string_view kAttribute = "level";

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool isNameChar(char c) { return !isSpace(c) && c != '<' && c != '>' && c != '/' && c != '=' && c != ':'; }

// Where an element's start tag names `kElement` at `at`: after "<" or after "<prefix:".
bool opensElement(std::string_view text, std::size_t at) {
  std::size_t before = at;
  if (before > 0 && text[before - 1] == ':') {
    --before;
    while (before > 0 && isNameChar(text[before - 1])) --before;
  }
  const std::size_t end = at + kElement.size();
  return before > 0 && text[before - 1] == '<' && end < text.size() && !isNameChar(text[end]) && text[end] != ':';
}

// The byte range of the level attribute's value inside the one requestedExecutionLevel tag.
std::pair<std::size_t, std::size_t> levelValue(std::string_view text) {
  std::size_t tag = std::string_view::npos;
  int elements = 0;
  for (std::size_t at = text.find(kElement); at != std::string_view::npos; at = text.find(kElement, at + 1)) {
    if (!opensElement(text, at)) continue;
    ++elements;
    tag = at + kElement.size();
  }
  if (elements != 1)
    throw ImageFormatError("the manifest has " + std::to_string(elements) +
                           " requestedExecutionLevel elements where it must have one");
  const std::size_t tagEnd = std::min(text.find('>', tag), text.size());
  for (std::size_t at = text.find(kAttribute, tag); at < tagEnd; at = text.find(kAttribute, at + 1)) {
    std::size_t next = at + kAttribute.size();
    if (!isSpace(text[at - 1])) continue;
    while (next < tagEnd && isSpace(text[next])) ++next;
    if (next == tagEnd || text[next] != '=') continue;
    ++next;
    while (next < tagEnd && isSpace(text[next])) ++next;
    if (next == tagEnd || (text[next] != '"' && text[next] != '\'')) break;
    const std::size_t close = text.find(text[next], next + 1);
    if (close >= tagEnd) break;
    return {next + 1, close};
  }
  throw ImageFormatError("the manifest's requestedExecutionLevel element has no quoted level attribute");
}

std::string_view textOf(const Bytes& bytes) {
  return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace

const char* executionLevelName(ExecutionLevel level) {
  for (const auto& [known, name] : kLevels)
    if (known == level) return name;
  return "";
}

std::optional<ExecutionLevel> executionLevelNamed(const std::string& name) {
  for (const auto& [known, spelled] : kLevels)
    if (name == spelled) return known;
  return std::nullopt;
}

std::string executionLevelNames(const std::string& separator) {
  std::string names;
  for (const auto& [known, name] : kLevels) names += (names.empty() ? "" : separator) + name;
  return names;
}

std::string manifestExecutionLevel(const Bytes& manifest) {
  const std::string_view text = textOf(manifest);
  const auto [begin, end] = levelValue(text);
  return std::string(text.substr(begin, end - begin));
}

Bytes withExecutionLevel(const Bytes& manifest, ExecutionLevel level) {
  const auto [begin, end] = levelValue(textOf(manifest));
  const char* name = executionLevelName(level);
  Bytes changed(manifest.begin(), manifest.begin() + static_cast<std::ptrdiff_t>(begin));
  changed.insert(changed.end(), name, name + std::strlen(name));
  changed.insert(changed.end(), manifest.begin() + static_cast<std::ptrdiff_t>(end), manifest.end());
  return changed;
}

}  // namespace zipstart
