/*
 * Finds the first reason why an entry name could not be stored unchanged on Windows and puts it
 * into words. Encoding is checked for the whole name first, then the name is split and its
 * components are tested from left to right. An empty text means that no problem was found, and the
 * yes-or-no check rests on that.
 */
#include "launcher/names/entry_names.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "launcher/names/device_names.h"
#include "launcher/names/entry_path.h"
#include "launcher/names/utf8.h"
#include "launcher/zip/format.h"

namespace zipstart {

namespace {

constexpr char kForbiddenCharacters[] = "<>:\"|?*";
constexpr unsigned char kFirstPrintable = 0x20, kDelete = 0x7F;

// The unsigned parameter keeps the bytes of non-ASCII characters at 0x80 or above; as negative
// values they would count as control characters.
bool isForbiddenCharacter(unsigned char c) {
  return c < kFirstPrintable || c == kDelete || std::strchr(kForbiddenCharacters, c) != nullptr;
}

std::string quoted(const std::string& component) { return "\"" + component + "\""; }

// What keeps Windows from storing `component` under exactly that name inside its folder; empty
// when nothing does.
std::string componentProblem(const std::string& component) {
  // Must come before the trailing-dot test, which would refuse it. The test for ".." stands ahead
  // of that one too, so that climbing out gets its own reason.
  if (component == ".") return "";
  if (component.empty()) return "it is absolute or has an empty component";
  if (component == "..") return "a \"..\" component climbs out of its folder";
  if (component.back() == '.' || component.back() == ' ')
    return quoted(component) + " ends in a dot or a space, which Windows drops";
  if (component.find(':') != std::string::npos) return quoted(component) + " holds a drive or stream colon";
  if (std::any_of(component.begin(), component.end(), isForbiddenCharacter))
    return quoted(component) + " holds a control or wildcard character";
  if (isReservedDeviceName(component)) return quoted(component) + " is a device name";
  return "";
}

}  // namespace

std::string entryNameProblem(const std::string& name) {
  if (!isWellFormedUtf8(name)) return "its name is not valid UTF-8, though it is marked as UTF-8";
  std::vector<std::string> parts = splitEntryName(name);
  const bool isFolder = !name.empty() && name.back() == zip::kFolderMarker;
  // "data/" splits into "data" and an empty component that only marks the folder. Just one is
  // removed, so "data//" is still refused for an empty component.
  if (isFolder) parts.pop_back();
  std::string problem;
  if (parts.empty())
    problem = "it has an empty name";
  else if (!isFolder && parts.back() == ".")
    problem = "a file named \".\"";
  for (auto part = parts.begin(); problem.empty() && part != parts.end(); ++part) problem = componentProblem(*part);
  return problem.empty() ? "" : "Windows cannot write it under this name: " + problem;
}

bool isPortableEntryName(const std::string& name) { return entryNameProblem(name).empty(); }

}  // namespace zipstart
