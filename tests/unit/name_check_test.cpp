/*
 * Feeds lists of ZIP entry names to checkEntryNames and expects it to accept them or to throw
 * DamagedPayload with a given reason. Each row's names become entries through entriesNamed, and
 * expectRefusal runs the check and searches the message for the row's text. The rows pair names
 * that differ in case, slashes or dot components, and files that stand where another name needs a
 * folder.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launcher/names/name_check.h"
#include "launcher/zip/damaged_payload.h"
#include "refusal.h"

namespace {

std::vector<zipstart::ZipEntry> entriesNamed(const std::vector<std::string>& names) {
  std::vector<zipstart::ZipEntry> entries;
  for (const std::string& name : names) {
    zipstart::ZipEntry entry;
    entry.name = name;
    // As in a ZIP archive, a trailing slash marks a folder, so "data" and "data/" give a file and
    // a folder of one name. The test for an empty name comes first because back() is undefined on
    // an empty string.
    entry.isDirectory = !name.empty() && name.back() == '/';
    entries.push_back(entry);
  }
  return entries;
}

struct Row {
  std::string label;
  std::vector<std::string> names;
  std::string refusal;  // a part of the message; empty for names that pass
};

TEST(NameCheckTest, RefusesNamesWindowsWouldWriteToTheSamePlace) {
  // Some literals are split because a \x escape takes in every hex digit that follows: "\x9F"
  // directly before "e" would be read as the single escape \x9Fe. Keep the split when editing
  // these rows.
  const std::vector<Row> rows = {
      {"distinct names", {"setup.exe", "data/", "data/a.txt", "Data.txt"}, ""},
      {"bsdtar's ./ names", {"./", "./setup.exe", "./docs/", "./docs/a.txt"}, ""},
      {"folders implied and listed", {"a/b/c.txt", "a/", "a/b/"}, ""},
      {"sharp s is not SS",
       {"stra\xC3\x9F"
        "e.txt",
        "STRASSE.txt"},
       ""},
      {"not portable", {"setup.exe", "CON.txt"}, "cannot write it"},
      {"the reason names what is wrong", {"data/CON.txt"}, "\"CON.txt\" is a device name"},
      {"a name marked as UTF-8 that is not", {"bad\xFF.txt"}, "not valid UTF-8"},
      {"exact duplicate", {"a.txt", "a.txt"}, "same place"},
      {"ASCII case", {"data/a.txt", "DATA/A.TXT"}, "same place"},
      {"Latin-1 case", {"\xC3\x84.txt", "\xC3\xA4.txt"}, "same place"},
      {"Latin Extended-A case",
       {"\xC5\x81\xC3\xB3"
        "d\xC5\xBA",
        "\xC5\x82\xC3\x93"
        "D\xC5\xB9"},
       "same place"},
      {"Greek case",
       {"\xCE\xA3\xCE\xBF\xCF\x86\xCE\xAF\xCE\xB1", "\xCF\x83\xCE\x9F\xCE\xA6\xCE\xAF\xCE\x91"},
       "same place"},
      {"Greek final sigma", {"\xCF\x82", "\xCE\xA3"}, "same place"},
      {"Cyrillic case",
       {"\xD0\x94\xD0\xB0\xD0\xBD\xD0\xBD\xD1\x8B\xD0\xB5", "\xD0\xB4\xD0\x90\xD0\x9D\xD0\xBD\xD0\xAB\xD0\x95"},
       "same place"},
      {"backslash for slash", {"data/a.txt", "data\\a.txt"}, "same place"},
      {"dot component", {"setup.exe", "./setup.exe"}, "same place"},
      {"inner dot component", {"a/b.txt", "a/./b.txt"}, "same place"},
      {"two roots", {"./", "././"}, "same place"},
      {"folder twice, case only", {"data/", "DATA/"}, "same place"},
      {"file and folder of one name", {"data", "data/"}, "same place"},
      {"a file where a folder is needed", {"data", "data/a.txt"}, "needs a folder"},
      {"a file where a folder is needed, case only", {"DATA/a.txt", "data"}, "needs a folder"},
      {"a file where a deeper folder is needed", {"a/b", "a/b/c/d.txt"}, "needs a folder"},
  };
  for (const Row& row : rows) {
    // Only DamagedPayload is caught in expectRefusal; another exception would fail the whole test
    // and skip the remaining rows.
    expectRefusal(
        row.label, [&] { zipstart::checkEntryNames(entriesNamed(row.names)); }, row.refusal);
  }
}

}  // namespace
