// SPDX-License-Identifier: GPL-3.0-or-later
// The application's options: the options file's lines, --option for one
// run, which runs read the file (window runs; never a headless one), and
// what the application then asks with SysOptionOn.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/platform/headless.h"
#include "tests/common/scratch.h"
#include "tests/engine/engine_fixture.h"

namespace {

// Checks option text at three levels: the parse and apply calls on a bit mask, headless runs given
// --option words, and runs through SysRunBackend with an options file in a scratch config folder.
// The order of this table fixes the bits: alpha is bit 0 and beta bit 1, so a mask of 3 has both
// on. The run tests read what the application was told from Fake().optionsOn, and call FakeReset
// before each run so that no earlier answer is left in it.
const AppOption kOptions[] = {{"alpha", "a"}, {"beta", "b"}, {nullptr, nullptr}};

TEST(AppOptions, TheFileTurnsOptionsOnAndOffAndTellsEachBadLineByNumber) {
  struct Case {
    const char* what;
    const char* text;
    uint32_t before, after;
    std::vector<std::string> problems;
  } cases[] = {
      {"nothing", "", 0, 0, {}},
      {"on", "alpha = yes\n", 0, 1, {}},
      {"both, spaced and commented", "# hello\n\n  beta=yes \r\nalpha   =   yes\n", 0, 3, {}},
      {"off again", "alpha = no\n", 3, 2, {}},
      {"the last line wins", "beta = yes\nbeta = no\n", 0, 0, {}},
      {"bad lines",
       "alpha = Yes\ngamma = yes\nbeta\n = yes\nbeta = yes\n",
       0, 2,
       {"line 1: alpha must be yes or no, not \"Yes\"", "line 2: unknown option \"gamma\"",
        "line 3: expected NAME = yes or NAME = no", "line 4: unknown option \"\""}},
  };
  for (const Case& c : cases) {
    uint32_t mask = c.before;
    std::vector<std::string> problems;
    PlatAppOptionsParse(c.text, kOptions, &mask, &problems);
    EXPECT_EQ(mask, c.after) << c.what;
    EXPECT_EQ(problems, c.problems) << c.what;
  }
  // From 1 (alpha on), beta=yes gives 3 and alpha=no then gives 2.
  uint32_t mask = 1;
  std::string error;
  EXPECT_TRUE(PlatAppOptionsApply({"beta=yes", "alpha=no"}, kOptions, &mask, &error));
  EXPECT_EQ(mask, 2u);
  EXPECT_FALSE(PlatAppOptionsApply({"gamma=yes"}, kOptions, &mask, &error));
  EXPECT_EQ(error, "bad --option gamma=yes: unknown option \"gamma\"");
}

TEST(AppOptions, TheCommandLineTurnsAnOptionOnForOneRunAndRefusesWhatTheApplicationHasNot) {
  ScratchDataDir data;
  struct Case {
    std::vector<std::string> words;
    int code;
    std::vector<bool> on;  // what the application was told; empty: it did not run
  } cases[] = {
      {{"--headless", "--ticks", "2"}, SYS_EXIT_OK, {false, false}},
      {{"--headless", "--ticks", "2", "--option", "beta=yes"}, SYS_EXIT_OK, {false, true}},
      {{"--headless", "--ticks", "2", "--option", "beta=yes", "--option", "alpha=yes", "--option", "beta=no"},
       SYS_EXIT_OK, {true, false}},
      {{"--headless", "--ticks", "2", "--option", "gamma=yes"}, SYS_EXIT_USAGE, {}},
      {{"--headless", "--ticks", "2", "--option", "alpha=on"}, SYS_EXIT_USAGE, {}},
      {{"--headless", "--ticks", "2", "--option", "alpha"}, SYS_EXIT_USAGE, {}},
      {{"--headless", "--ticks", "2", "--option"}, SYS_EXIT_USAGE, {}},
  };
  for (const Case& c : cases) {
    // The refused cases expect an empty optionsOn, which a list left by the case before would
    // spoil.
    FakeReset();
    std::string line;
    for (const std::string& w : c.words) line += w + " ";
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunWords(c.words), c.code) << line;
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(Fake().optionsOn, c.on) << line;
  }
}

// A missing file reads as "", the same as an empty one; the check after the first headless run
// relies on that.
std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(AppOptions, AWindowRunReadsTheOptionsFileAndWritesItWhenMissingAHeadlessRunNeither) {
  ScratchDataDir data;
  ScratchConfigDir config;
  const std::string path = config.folder.path + "/options.txt";
  auto run = [](bool headless, std::vector<std::string> given = {}) {
    FakeReset();
    PlatOptions options = EngineRun{"", 2}.Options();
    options.headless = headless;  // the headless backend serves as the window's
    options.appOptions = std::move(given);
    EXPECT_EQ(SysRunBackend(FakeApp(), PlatHeadlessBackend(), options), SYS_EXIT_OK);
    return Fake().optionsOn;
  };
  // The headless run has to come first, while there is no file; the window run after it creates
  // one.
  EXPECT_EQ(run(true), (std::vector<bool>{false, false}));
  EXPECT_EQ(Read(path), "") << "a headless run writes no options file";
  EXPECT_EQ(run(false), (std::vector<bool>{false, false}));
  const std::string written = Read(path);
  EXPECT_NE(written.find("# alpha: the first\nalpha = no\n"), std::string::npos) << written;
  EXPECT_NE(written.find("# beta: the second\nbeta = no\n"), std::string::npos) << written;

  // The temporary stream closes at the end of the statement, so the whole text is on disk before
  // the next run reads it.
  std::ofstream(path) << "alpha = yes\n";
  EXPECT_EQ(run(false), (std::vector<bool>{true, false}));
  // The file still says alpha = yes, so both options differ from what it alone would give.
  EXPECT_EQ(run(false, {"alpha=no", "beta=yes"}), (std::vector<bool>{false, true})) << "the command line wins";
  EXPECT_EQ(run(true), (std::vector<bool>{false, false})) << "a headless run is the same wherever it runs";
  testing::internal::CaptureStderr();
  // A refused value leaves alpha at its default, off; the run itself still ends with SYS_EXIT_OK.
  std::ofstream(path) << "alpha = sure\n";
  EXPECT_EQ(run(false), (std::vector<bool>{false, false}));
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("options.txt: line 1: alpha must be yes or no, not \"sure\" (ignored)"), std::string::npos)
      << said;
}

}  // namespace
