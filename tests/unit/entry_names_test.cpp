/*
 * Runs isPortableEntryName over lists of entry names, each paired with the verdict it must get. A
 * single parameterized test does the comparing, and the suites below feed it, grouped by the rule
 * they probe. Most groups mix accepted and refused names, so that a rule that reaches too far
 * fails as well as one that misses.
 */
#include <gtest/gtest.h>

#include <string>

#include "launcher/names/entry_names.h"

namespace {

struct NameCase {
  std::string name;
  bool portable;
};

class EntryNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(EntryNameTest, AcceptsOnlyNamesWindowsStoresUnchanged) {
  EXPECT_EQ(zipstart::isPortableEntryName(GetParam().name), GetParam().portable) << "name: '" << GetParam().name << "'";
}

// Superscript one, two and three in UTF-8: Windows counts them as digits of COM and LPT.
#define SUP1 "\xC2\xB9"
// These are macros because neighbouring literals join at compile time, which lets them stand in
// the middle of a name.
#define SUP2 "\xC2\xB2"
#define SUP3 "\xC2\xB3"

// The name with the umlaut is split into two literals because "b" is a hex digit and would
// otherwise be read as part of the \x9C escape.
INSTANTIATE_TEST_SUITE_P(Ordinary, EntryNameTest,
                         testing::Values(NameCase{"setup.exe", true}, NameCase{"fonts/", true},
                                         NameCase{"locale/de/LC_MESSAGES/a.mo", true}, NameCase{"sub\\setup.exe", true},
                                         NameCase{".hidden", true},
                                         NameCase{"\xC3\x9C"
                                                  "bersicht.txt",
                                                  true},
                                         NameCase{"a/", true}, NameCase{"a/b/", true}));

// A "." component passes only with a separator behind it: "./" and "a/./b" do, "." and "a/." do
// not. ".." is refused in any position, and "..." is refused too.
INSTANTIATE_TEST_SUITE_P(DotComponents, EntryNameTest,
                         testing::Values(NameCase{"./setup.exe", true}, NameCase{"./", true}, NameCase{"a/./b", true},
                                         NameCase{"./docs/", true}, NameCase{".\\setup.exe", true},
                                         NameCase{".", false}, NameCase{"a/.", false}, NameCase{"..", false},
                                         NameCase{"../x", false}, NameCase{"a/../b", false},
                                         NameCase{"a\\..\\b", false}, NameCase{"a/..", false}, NameCase{"../", false},
                                         NameCase{"...", false}));

// A component is judged by its part before the first dot, without trailing blanks and in either
// case, so "nul   .tar.gz" counts as NUL. The accepted names are near misses: a second digit, a
// leading blank, a device name used as extension. \xC2\xB4 shares its first byte with the
// superscripts, so the second byte has to be compared too.
INSTANTIATE_TEST_SUITE_P(
    Devices, EntryNameTest,
    testing::Values(NameCase{"CON", false}, NameCase{"PRN", false}, NameCase{"AUX", false}, NameCase{"NUL", false},
                    NameCase{"aux/", false}, NameCase{"dir/nul.txt", false}, NameCase{"Com3", false},
                    NameCase{"lpt9.log", false}, NameCase{"COM0", false}, NameCase{"LPT0", false},
                    NameCase{"COM" SUP1, false}, NameCase{"COM" SUP2, false}, NameCase{"com" SUP3 ".txt", false},
                    NameCase{"LPT" SUP1, false}, NameCase{"lpt" SUP2, false}, NameCase{"LPT" SUP3 ".log", false},
                    NameCase{"CONIN$", false}, NameCase{"conout$", false}, NameCase{"CONIN$.txt", false},
                    NameCase{"CON .txt", false}, NameCase{"COM1 .log", false}, NameCase{"nul   .tar.gz", false},
                    NameCase{"sub/PRN.x.y", false}, NameCase{"console.txt", true}, NameCase{"COM10", true},
                    NameCase{"LPT", true},
                    NameCase{"COM"
                             "\xC2\xB4",
                             true},
                    NameCase{"COM1x", true}, NameCase{" CON", true}, NameCase{"CONIN", true}, NameCase{"NULL", true},
                    NameCase{"x.CON", true}));

// A trailing slash marks a folder, but a trailing backslash is refused. The last row holds
// malformed UTF-8: a byte that never occurs, an overlong slash, a surrogate and a sequence cut
// after its first byte.
INSTANTIATE_TEST_SUITE_P(Refused, EntryNameTest,
                         testing::Values(NameCase{"", false}, NameCase{"/", false}, NameCase{"/etc/x", false},
                                         NameCase{"a//b", false}, NameCase{"a\\", false},
                                         NameCase{"file.txt:stream", false}, NameCase{"C:evil", false},
                                         NameCase{"name.", false}, NameCase{"name ", false}, NameCase{"dir./x", false},
                                         NameCase{"tab\there", false}, NameCase{"what?.txt", false},
                                         NameCase{"a*b", false}, NameCase{"x|y", false}, NameCase{"del\x7F", false},
                                         NameCase{"bad\xFF.txt", false}, NameCase{"overlong\xC0\xAF", false},
                                         NameCase{"surrogate\xED\xA0\x80", false}, NameCase{"cut\xC3", false}));

}  // namespace
