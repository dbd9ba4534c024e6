// SPDX-License-Identifier: GPL-3.0-or-later
// The subtitle compiler: good text becomes the two tables, a wrong line stops
// the build with its number.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/common/scratch.h"

namespace {
// Runs the storygen program on text from the test and judges its exit status, its table file and
// its messages. Run writes the story into the scratch directory and has the shell put both results
// beside it; Read fetches them, so it is of use only after Run. Each case has its own StoryGen.
struct StoryGen {
  ScratchDir dir{"quib-storygen"};
  // Exit status of storygen over text; its output and messages are kept.
  int Run(const std::string& text) {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // command starts.
    std::ofstream(dir.path + "/story.txt") << text;
    const std::string command = std::string(STORYGEN_PATH) + " " + dir.path + "/story.txt " + dir.path +
                                "/out.inc 2>" + dir.path + "/err.txt";
    const int status = std::system(command.c_str());
    // A shell that did not exit normally gives -1, which no test expects.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // A file that cannot be opened reads as an empty string.
  std::string Read(const char* name) {
    std::ifstream in(dir.path + "/" + name);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
  }
};

TEST(StoryGen, GoodTextBecomesTheTwoTables) {
  StoryGen gen;
  ASSERT_EQ(gen.Run("# comment\nintro 300 600 IT WAS A DAY;\n\nending 10 20 <QUIB> HI@\n"), 0) << gen.Read("err.txt");
  const std::string out = gen.Read("out.inc");
  EXPECT_NE(out.find("kIntroLines[] = {\n    {300, 600, \"IT WAS A DAY;\"},\n};"), std::string::npos) << out;
  EXPECT_NE(out.find("kEndingLines[] = {\n    {10, 20, \"<QUIB> HI@\"},\n};"), std::string::npos) << out;
}

TEST(StoryGen, WrongLinesNameTheirNumber) {
  // Added to most cases so that the missing section is not a second fault beside the one under
  // test.
  const std::string ending = "ending 10 20 B\n";
  struct Case {
    std::string text;
    const char* message;
  } cases[] = {
      {"intro 300 A\n" + ending, ":1: not 'SECTION START END TEXT'"},
      {"middle 1 2 A\n" + ending, ":1: section 'middle'"},
      {"intro 300 600 A\nintro 200 900 B\n" + ending, ":2: times out of order"},
      {"intro 5 4 A\n" + ending, ":1: times out of order"},
      {"intro 1 2 " + std::string(40, 'A') + "\n" + ending, ":1: text of 1 to 39"},
      {"intro 1 2 a comma, here\n" + ending, ":1: a character the small font"},
      {"intro 1 2 A\n", "no ending lines"},
  };
  for (const Case& c : cases) {
    StoryGen gen;
    EXPECT_EQ(gen.Run(c.text), 1) << c.text;
    EXPECT_NE(gen.Read("err.txt").find(c.message), std::string::npos) << gen.Read("err.txt");
  }
}
}  // namespace
