#include <gtest/gtest.h>

#include <string>

#include "launcher/entry_names.h"

namespace {

struct NameCase {
  std::string name;
  bool portable;
};

class EntryNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(EntryNameTest, AcceptsOnlyNamesWindowsStoresUnchanged) {
  EXPECT_EQ(zipstart::isPortableEntryName(GetParam().name), GetParam().portable) << "name: '" << GetParam().name << "'";
}

INSTANTIATE_TEST_SUITE_P(
    Table, EntryNameTest,
    testing::Values(NameCase{"setup.exe", true}, NameCase{"fonts/", true}, NameCase{"locale/de/LC_MESSAGES/a.mo", true},
                    NameCase{"sub\\setup.exe", true}, NameCase{".hidden", true},
                    NameCase{"\xC3\x9C"
                             "bersicht.txt",
                             true},
                    NameCase{"console.txt", true}, NameCase{"COM10", true}, NameCase{"", false}, NameCase{"/", false},
                    NameCase{"/etc/x", false}, NameCase{"a//b", false}, NameCase{"a/", true}, NameCase{"a/b/", true},
                    NameCase{"file.txt:stream", false}, NameCase{"C:evil", false}, NameCase{"CON", false},
                    NameCase{"dir/nul.txt", false}, NameCase{"Com3", false}, NameCase{"lpt9.log", false},
                    NameCase{"aux/", false}, NameCase{"name.", false}, NameCase{"name ", false},
                    NameCase{"dir./x", false}, NameCase{".", false}, NameCase{"..", false}, NameCase{"../x", false},
                    NameCase{"a/../b", false}, NameCase{"a\\..\\b", false}, NameCase{"tab\there", false},
                    NameCase{"what?.txt", false}, NameCase{"a*b", false}, NameCase{"x|y", false}));

}  // namespace
