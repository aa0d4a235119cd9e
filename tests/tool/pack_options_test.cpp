#include "tool/pack_options.h"

#include <gtest/gtest.h>

#include <boost/filesystem/operations.hpp>
#include <string>
#include <vector>

#include "tool/tool_error.h"

namespace zipstart {
namespace {

using Arguments = std::vector<std::string>;

TEST(PackOptions, TakesEveryOptionAndValuesThatLookLikeOptions) {
  const PackOptions options = parsePackOptions({"--run",
                                                "bin/setup.exe",
                                                "MyApp",
                                                "--args",
                                                "--quiet -x",
                                                "-o",
                                                "out/Setup.exe",
                                                "--stub",
                                                "stub.exe",
                                                "--product",
                                                "Prod",
                                                "--company",
                                                "Co",
                                                "--description",
                                                "Desc \u00E4",
                                                "--copyright",
                                                "-",
                                                "--version",
                                                "1.2.3.4",
                                                "--icon",
                                                "app.ico",
                                                "--progress",
                                                "Installing \u00C4pfel"});
  EXPECT_EQ(options.payload, "MyApp");
  EXPECT_EQ(options.target, "bin/setup.exe");
  EXPECT_EQ(options.arguments, "--quiet -x");
  EXPECT_EQ(options.output, "out/Setup.exe");
  EXPECT_EQ(options.stub, boost::filesystem::path("stub.exe"));
  EXPECT_EQ(options.version.product, "Prod");
  EXPECT_EQ(options.version.company, "Co");
  EXPECT_EQ(options.version.description, "Desc \u00E4");
  EXPECT_EQ(options.version.copyright, "-");
  EXPECT_EQ(options.version.version, "1.2.3.4");
  EXPECT_EQ(options.icon, boost::filesystem::path("app.ico"));
  EXPECT_EQ(options.progressTitle, "Installing \u00C4pfel");
}

TEST(PackOptions, LeavesWhatIsNotGivenUnset) {
  const PackOptions options = parsePackOptions({"MyApp", "--run", "setup.exe"});
  EXPECT_FALSE(options.arguments);
  EXPECT_FALSE(options.stub);
  EXPECT_FALSE(options.icon);
  EXPECT_FALSE(options.progressTitle);
  EXPECT_FALSE(options.version.product || options.version.company || options.version.description ||
               options.version.copyright || options.version.version);
}

TEST(PackOptions, StopsAtHelpUnlessItIsAValue) {
  EXPECT_TRUE(parsePackOptions({"--help"}).helpAsked);
  EXPECT_TRUE(parsePackOptions({"MyApp", "-h", "--unknown"}).helpAsked);
  const PackOptions options = parsePackOptions({"MyApp", "--run", "setup.exe", "--args", "--help"});
  EXPECT_FALSE(options.helpAsked);
  EXPECT_EQ(options.arguments, "--help");
}

TEST(PackOptions, RefusesBadCommandLinesNamingTheProblem) {
  struct Row {
    const char* name;
    Arguments arguments;
    const char* message;
  };
  const Row rows[] = {
      {"nothing", {}, "no payload"},
      {"no payload", {"--run", "setup.exe"}, "no payload"},
      {"no --run", {"MyApp"}, "--run PATH is required"},
      {"two payloads",
       {"MyApp", "Other", "--run", "setup.exe"},
       "only one payload folder or archive can be packed, not also Other"},
      {"unknown option", {"MyApp", "--run", "setup.exe", "--sign"}, "unknown option --sign"},
      {"value missing at the end", {"MyApp", "--run", "setup.exe", "-o"}, "-o needs a value"},
      {"--run without value", {"MyApp", "--run"}, "--run needs a value"},
      {"malformed version", {"MyApp", "--run", "setup.exe", "--version", "1.2.3"}, "--version must be four numbers"},
      {"target not UTF-8", {"MyApp", "--run", "setup\xFF.exe"}, "the value of --run is not valid UTF-8"},
      {"arguments not UTF-8",
       {"MyApp", "--run", "setup.exe", "--args", "/D=\xC3("},
       "the value of --args is not valid UTF-8"},
      {"version string not UTF-8",
       {"MyApp", "--run", "setup.exe", "--product", "\xC0\xAF"},
       "the value of --product is not valid UTF-8"},
      {"empty progress title",
       {"MyApp", "--run", "setup.exe", "--progress", ""},
       "--progress needs a title of one line"},
      {"progress title of two lines",
       {"MyApp", "--run", "setup.exe", "--progress", "Setup\nPart 2"},
       "--progress needs a title of one line"},
      {"progress title with a tab",
       {"MyApp", "--run", "setup.exe", "--progress", "a\tb"},
       "without control characters"},
  };
  for (const Row& row : rows) {
    try {
      parsePackOptions(row.arguments);
      ADD_FAILURE() << row.name << ": accepted";
    } catch (const ToolError& error) {
      EXPECT_NE(std::string(error.what()).find(row.message), std::string::npos) << row.name << ": " << error.what();
      EXPECT_EQ(error.exitCode(), kExitBadInput) << row.name;
    }
  }
}

TEST(PackOptions, NamesTheOutputAfterThePayloadInTheWorkingDirectory) {
  const std::string here = boost::filesystem::current_path().filename().string();
  const std::pair<const char*, std::string> rows[] = {
      {"MyApp", "MyApp-Setup.exe"},
      {"MyApp/", "MyApp-Setup.exe"},
      {"/srv/build/MyApp/.", "MyApp-Setup.exe"},
      {"dist/MyApp.zip", "MyApp-Setup.exe"},
      {"dist/MyApp.ZIP", "MyApp-Setup.exe"},
      {"MyApp-1.2", "MyApp-1.2-Setup.exe"},
      {".", here + "-Setup.exe"},
      {"./", here + "-Setup.exe"},
  };
  for (const auto& [payload, output] : rows)
    EXPECT_EQ(parsePackOptions({payload, "--run", "setup.exe"}).output, output) << payload;
}

TEST(VersionNumbers, TakesFourNumbersUpTo65535AndNothingElse) {
  struct Row {
    const char* text;
    std::vector<unsigned> numbers;  // empty: refused
  };
  const Row rows[] = {
      {"1.2.3.4", {1, 2, 3, 4}},
      {"0.0.0.0", {0, 0, 0, 0}},
      {"65535.65535.65535.65535", {65535, 65535, 65535, 65535}},
      {"01.2.3.4", {1, 2, 3, 4}},
      {"1.2.3", {}},
      {"1.2.3.4.5", {}},
      {"1.2.3.65536", {}},
      {"99999999999999999999.0.0.0", {}},
      {"1..3.4", {}},
      {"1.2.3.4.", {}},
      {"", {}},
      {"-1.2.3.4", {}},
      {"+1.2.3.4", {}},
      {" 1.2.3.4", {}},
      {"1.2.3.0x1", {}},
      {"a.b.c.d", {}},
  };
  for (const Row& row : rows) {
    if (row.numbers.empty()) {
      EXPECT_THROW(parseVersionNumbers(row.text), ToolError) << '"' << row.text << '"';
    } else {
      EXPECT_EQ(parseVersionNumbers(row.text), row.numbers) << '"' << row.text << '"';
    }
  }
}

}  // namespace
}  // namespace zipstart
