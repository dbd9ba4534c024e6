// SPDX-License-Identifier: GPL-3.0-or-later
// The program entry: options and exit codes, the window title, the user's
// data directory, the headless script's errors, and saved frames.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/platform/backend.h"
#include "engine/platform/headless.h"
#include "tests/engine/engine_fixture.h"

namespace fs = std::filesystem;

namespace {

}  // namespace

TEST(Program, OptionsGiveTheirExitCodesAndOnlyAcceptedOnesRunTheGame) {
  ScratchDataDir data;
  const std::string script = data.path + "/input.txt";
  std::ofstream(script) << "3 quit\n";
  const std::string badScript = data.path + "/bad.txt";
  std::ofstream(badScript) << "3 jump\n";
  // Rows close to a limit show where it lies: 160x160 runs, while 240x159 is one line too low.
  // Rows with the bad script expect that no game was created, so the script is read before the
  // start.
  struct Case {
    std::vector<std::string> words;
    int code;
    bool runs;  // the game was created
  } cases[] = {
      {{"--help"}, SYS_EXIT_OK, false},
      {{"-h"}, SYS_EXIT_OK, false},
      {{"--headless", "--ticks", "3"}, SYS_EXIT_OK, true},
      {{"--headless", "--script", script}, SYS_EXIT_OK, true},
      {{"--headless", "--ticks", "2", "--size", "160x160", "--frame-at", "1,2", "--frames", data.path},
       SYS_EXIT_OK, true},
      {{"--bogus"}, SYS_EXIT_USAGE, false},
      {{"--headless"}, SYS_EXIT_USAGE, false},  // no end: refused rather than run forever
      {{"--headless", "--ticks"}, SYS_EXIT_USAGE, false},
      {{"--headless", "--ticks", "0"}, SYS_EXIT_USAGE, false},
      {{"--headless", "--ticks", "3x"}, SYS_EXIT_USAGE, false},
      {{"--size", "240"}, SYS_EXIT_USAGE, false},
      {{"--size", "0x320"}, SYS_EXIT_USAGE, false},
      {{"--size", "5000x320"}, SYS_EXIT_USAGE, false},
      {{"--size", "100x100"}, SYS_EXIT_USAGE, false},  // the game's frame does not fit
      {{"--size", "240x159"}, SYS_EXIT_USAGE, false},
      {{"--version"}, SYS_EXIT_OK, false},
      {{"--scale", "17"}, SYS_EXIT_USAGE, false},
      {{"--frame-at", "4,,5"}, SYS_EXIT_USAGE, false},
      {{"--script", data.path + "/missing.txt"}, SYS_EXIT_USAGE, false},
      {{"--data-dir"}, SYS_EXIT_USAGE, false},
      {{"--headless", "--ticks", "3", "--script", badScript}, SYS_EXIT_USAGE, false},
      {{"--script", badScript}, SYS_EXIT_USAGE, false},
  };
  for (const Case& c : cases) {
    // Without the reset, calls left by an earlier row would make a refused one look as if it ran.
    FakeReset();
    std::string line;
    for (const std::string& w : c.words) line += w + " ";
    EXPECT_EQ(RunWords(c.words), c.code) << line;
    EXPECT_EQ(!Fake().calls.empty(), c.runs) << line;
    EXPECT_EQ(SysEngine()->platform, nullptr) << line;
  }
  EXPECT_TRUE(fs::exists(data.path + "/frame-00002.png"));
}

// --tick-times counts the timer messages handled, and only them.
TEST(Program, TickTimesSayHowManyTicksRanAndHowLongTheyTook) {
  ScratchDataDir data;
  FakeReset();
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunWords({"--headless", "--ticks", "7", "--tick-times", "--data-dir", data.path}), SYS_EXIT_OK);
  const std::string said = testing::internal::GetCapturedStderr();
  // The colon and space in front matter, as "17 ticks, " would otherwise match too.
  EXPECT_NE(said.find(": 7 ticks, "), std::string::npos) << said;
  EXPECT_NE(said.find(" ms a tick on average, "), std::string::npos) << said;
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunWords({"--headless", "--ticks", "7", "--data-dir", data.path}), SYS_EXIT_OK);
  EXPECT_EQ(testing::internal::GetCapturedStderr().find("ticks,"), std::string::npos) << "said only when asked";
}

// The stand-in with options of its own and a preferences file of its own
// name: what the command line gave reaches it in order, and what it
// refuses stops the program before anything starts.
struct OwnOptions {
  std::vector<std::string> taken;
  // TakeOwn returns a pointer into this string, so it must outlive the call.
  std::string refusal;
};
// The hook is a plain function pointer with no context argument, so its record has to be global.
// Every row starts with a fresh one.
OwnOptions gOwn;
// A null value marks an option given as a flag. Returning null accepts the options; a string
// refuses them and becomes the message. Recording goes on after a refusal, so taken still holds
// what was given.
const char* TakeOwn(const AppCommandGiven* given, int count) {
  for (int i = 0; i < count; i++) {
    gOwn.taken.push_back(std::string(given[i].name) + "=" + (given[i].value != nullptr ? given[i].value : "(flag)"));
    if (given[i].value != nullptr && std::string(given[i].value) == "no") gOwn.refusal = "--thing: no is refused";
  }
  return gOwn.refusal.empty() ? nullptr : gOwn.refusal.c_str();
}
const char* OwnPrefsName() { return "Own-preferences.dat"; }

TEST(Program, TheApplicationsOwnOptionsReachItInOrderAndItsRefusalExits2) {
  // A null second field makes an option a flag without a value, and a row of nulls ends the list.
  static const AppCommandOption kOwn[] = {{"--thing", "X", "a thing"}, {"--flag", nullptr, "a flag"}, {nullptr, nullptr, nullptr}};
  AppInterface app = *FakeApp();
  app.commandOptions = kOwn;
  app.takeCommandOptions = TakeOwn;
  app.getPrefsName = OwnPrefsName;
  ScratchDataDir data;
  // Two rows expect a usage error and an empty taken list: with a missing value, or a value given
  // to a flag, nothing reaches TakeOwn. "--thing no" gets that far and is refused there.
  struct Case {
    std::vector<std::string> words;
    int code;
    std::vector<std::string> taken;
    bool runs;
  } cases[] = {
      {{"--headless", "--flag", "--ticks", "2", "--thing", "a", "--thing", "b"}, SYS_EXIT_OK,
       {"--flag=(flag)", "--thing=a", "--thing=b"}, true},
      {{"--headless", "--ticks", "2"}, SYS_EXIT_OK, {}, true},
      {{"--headless", "--ticks", "2", "--thing", "no"}, SYS_EXIT_USAGE, {"--thing=no"}, false},
      {{"--headless", "--ticks", "2", "--thing"}, SYS_EXIT_USAGE, {}, false},  // needs its value
      {{"--headless", "--ticks", "2", "--flag=1"}, SYS_EXIT_USAGE, {}, false},
  };
  for (const Case& c : cases) {
    FakeReset();
    gOwn = OwnOptions();
    std::vector<std::string> words = c.words;
    words.insert(words.begin(), "quib");
    std::vector<char*> argv;
    // The pointers go into the strings of words, so the program name has to be inserted before
    // this loop; a later insert could move the strings.
    for (std::string& w : words) argv.push_back(w.data());
    testing::internal::CaptureStderr();
    EXPECT_EQ(SysRunProgram(&app, int(words.size()), argv.data()), c.code) << words.back();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(gOwn.taken, c.taken) << words.back();
    EXPECT_EQ(!Fake().calls.empty(), c.runs) << words.back();
    if (!gOwn.refusal.empty()) {
      EXPECT_EQ(said, gOwn.refusal + "\n");
    }
  }
  EXPECT_TRUE(fs::exists(data.path + "/Own-preferences.dat"));
  EXPECT_FALSE(fs::exists(data.path + "/Quib-preferences.dat"));
  const std::string usage = PlatUsage(kOwn);
  // Descriptions start after 20 characters: "--thing X" with its indent is 11 long and gets 9
  // spaces, "--flag" with its indent is 8 long and gets 12.
  EXPECT_NE(usage.find("  --thing X         a thing\n"), std::string::npos) << usage;
  EXPECT_NE(usage.find("  --flag            a flag\n"), std::string::npos) << usage;
}

// The headless backend with one of its services refused.
struct Refusal {
  const char* what;
  void (*refuse)(PlatformBackend* backend);
  int code;
  bool runs;         // the game's loop ran
  const char* said;  // on standard error; "" for nothing
};

TEST(Program, AStartThatFailsExitsWithItsCodeAndSaysWhy) {
  ScratchDataDir data;
  const Refusal cases[] = {
      {"all there", [](PlatformBackend*) {}, SYS_EXIT_OK, true, ""},
      {"no display", [](PlatformBackend* b) { b->open = [](const PlatOptions&) { return false; }; },
       SYS_EXIT_NO_DISPLAY, false, "no display"},
      {"no window", [](PlatformBackend* b) { b->createWindow = [](const char*) { return PLAT_WINDOW_FAILED; }; },
       SYS_EXIT_NO_WINDOW, false, "no window"},
      {"another instance raised",
       [](PlatformBackend* b) { b->createWindow = [](const char*) { return PLAT_WINDOW_ELSEWHERE; }; },
       SYS_EXIT_OK, false, ""},
      {"no frame bitmap", [](PlatformBackend* b) { b->createFrame = [](int, int) -> uint16_t* { return nullptr; }; },
       SYS_EXIT_START, false, "cannot start the display bitmap"},
      {"no audio device: runs silent",
       [](PlatformBackend* b) { b->openAudio = [](const PlatAudioSpec&) { return false; }; }, SYS_EXIT_OK, true,
       "no sound"},
  };
  for (const Refusal& c : cases) {
    FakeReset();
    // A fresh copy for each row, so a function replaced by one does not stay refused for the next.
    PlatformBackend backend = *PlatHeadlessBackend();
    c.refuse(&backend);
    testing::internal::CaptureStderr();
    const int code = SysRunBackend(FakeApp(), &backend, EngineRun{"", 3}.Options());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, c.code) << c.what;
    EXPECT_EQ(!Fake().events.empty(), c.runs) << c.what;
    // Rows with no text must leave standard error empty. Raising another instance is one of these:
    // it ends with the OK code and no loop.
    if (c.said[0] != 0) EXPECT_NE(said.find(std::string("quib: ") + c.said), std::string::npos) << c.what << ": " << said;
    else EXPECT_EQ(said, "") << c.what;
    // Checked after failed starts too, so a start that breaks off halfway has to undo what it had
    // set.
    EXPECT_EQ(SysEngine()->platform, nullptr) << c.what;
    EXPECT_EQ(Plat(), nullptr) << c.what;
  }
  // a game that cannot create itself
  FakeReset();
  Fake().createResult = false;
  testing::internal::CaptureStderr();
  EXPECT_EQ(RunEngine({"", 3}), SYS_EXIT_START);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("quib: the game could not be created"), std::string::npos);
}

TEST(Program, ABadScriptIsRefusedByItsFileAndLine) {
  ScratchDataDir data;
  const std::string path = data.path + "/bad.txt";
  std::ofstream(path) << "# a comment\n3 down LEFT\n9 press SHIFT\n";
  std::string words[] = {"quib", "--headless", "--script", path};
  char* argv[] = {words[0].data(), words[1].data(), words[2].data(), words[3].data(), nullptr};
  PlatOptions options;
  std::string error;
  EXPECT_FALSE(PlatParseOptions(4, argv, &options, &error));
  EXPECT_EQ(error, "bad --script " + path + ", line 3: unknown key SHIFT");
}

TEST(Program, DataDirOptionKeepsThePreferencesThereForOneRun) {
  ScratchDir dir("quib-data-option");
  FakeReset();
  Fake().prefs.assign(64, 0x5A);
  ASSERT_EQ(RunWords({"--headless", "--ticks", "2", "--data-dir", dir.path}), SYS_EXIT_OK);
  EXPECT_EQ(fs::file_size(dir.path + "/Quib-preferences.dat"), 64u);
  ScratchDataDir other;
  EXPECT_EQ(PlatUserDataDir(), other.path);  // the option did not outlive its run
}

TEST(Program, TheWindowIsTitledByTheApplication) {
  FakeReset();
  Fake().name = "Stand-in";
  ScratchDataDir data;
  ASSERT_EQ(RunEngine({"", 1}), SYS_EXIT_OK);
  EXPECT_STREQ(PlatHeadlessTitle(), "Stand-in");
  AppInterface titled = *FakeApp();
  titled.title = "Stand-in: the window";
  ASSERT_EQ(SysRunOptions(&titled, EngineRun{"", 1}.Options()), SYS_EXIT_OK);
  EXPECT_STREQ(PlatHeadlessTitle(), "Stand-in: the window");
  // The file goes by the application's name, not by the window title.
  EXPECT_TRUE(fs::exists(data.path + "/Stand-in-preferences.dat"));
}

TEST(DataDir, TheOptionThenQuibDataDirThenXdgThenHomeInAFolderOfTheProgramsName) {
  // The program name is global to the process, so it is kept here and put back at the end.
  const std::string program = PlatProgramName();
  PlatSetProgramName("Stand-In");
  ScratchDir root("quib-dirs");
  const std::string option = root.path + "/option", forced = root.path + "/forced", xdg = root.path + "/xdg",
                    home = root.path + "/home";
  struct Case {
    const char* what;
    std::string option;
    const char* forced;
    const char* xdg;
    const char* home;
    std::string expected;
  } cases[] = {
      {"option", option, forced.c_str(), xdg.c_str(), home.c_str(), option},
      {"QUIB_DATA_DIR", "", forced.c_str(), xdg.c_str(), home.c_str(), forced},
      {"empty QUIB_DATA_DIR", "", "", xdg.c_str(), home.c_str(), xdg + "/stand-in"},
      {"XDG_DATA_HOME", "", nullptr, xdg.c_str(), home.c_str(), xdg + "/stand-in"},
      {"relative XDG_DATA_HOME", "", nullptr, "relative", home.c_str(), home + "/.local/share/stand-in"},
      {"HOME", "", nullptr, nullptr, home.c_str(), home + "/.local/share/stand-in"},
      {"nothing", "", nullptr, nullptr, nullptr, "."},
  };
  for (const Case& c : cases) {
    EnvSet f("QUIB_DATA_DIR", c.forced), x("XDG_DATA_HOME", c.xdg), h("HOME", c.home);
    PlatSetUserDataDir(c.option);
    EXPECT_EQ(PlatUserDataDir(), c.expected) << c.what;
    EXPECT_TRUE(fs::is_directory(c.expected)) << c.what << ": made when missing";
    // The option outranks the environment, so left in place it would decide the following rows as
    // well.
    PlatSetUserDataDir("");
  }
  PlatSetProgramName(program.c_str());
}

TEST(HeadlessScript, AWrongLineIsRefusedByNumberWithItsFault) {
  // Lines are counted with comments and blank ones. A coordinate out of range, as 40000, gets the
  // message of a missing one. 4294967306 is 2 to the power 32 plus 10, so a 32-bit count would
  // wrap round to tick 10 and pass.
  struct Case {
    const char* script;
    const char* error;
  } cases[] = {
      {"0 down LEFT\n", "line 1: expected a tick number from 1"},
      {"# fine\n\nx down LEFT\n", "line 3: expected a tick number from 1"},
      {"4\n", "line 1: expected a verb"},
      {"4 jump\n", "line 1: unknown verb jump"},
      {"4 down\n", "line 1: down needs a key"},
      {"4 press LEFT SHIFT\n", "line 1: unknown key SHIFT"},
      {"4 up 256\n", "line 1: unknown key 256"},
      {"4 touch 10\n", "line 1: touch needs X Y"},
      {"4 move 10 40000\n", "line 1: move needs X Y"},
      {"4 lift 3\n", "line 1: unexpected 3"},
      {"2 quit\n4 quit now # no\n", "line 2: unexpected now"},
      {"4294967306 quit\n", "line 1: tick 4294967306 is past the last, 100000000"},  // not tick 10
  };
  for (const Case& c : cases) {
    std::vector<HeadlessStep> steps;
    std::string error;
    EXPECT_FALSE(HeadlessParseScript(c.script, &steps, &error)) << c.script;
    EXPECT_EQ(error, c.error) << c.script;
  }
  // the backend refuses to open on such a script
  PlatOptions options;
  options.headless = true;
  options.script = "4 jump\n";
  // open parses the script itself, so a script that did not come through the command line is
  // refused as well.
  EXPECT_FALSE(PlatHeadlessBackend()->open(options));
}

TEST(SavedFrame, PngHoldsTheFramesColoursExpandedToEightBits) {
  ScratchDir dir("quib-png");
  const std::string path = dir.path + "/frame.png";
  // 3 x 2: red, green, blue / white, black, a mid grey
  const uint16_t pixels[] = {0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0000, 0x8410};
  // The pixels have 5, 6 and 5 bits. 0x8410 splits into 16, 32 and 16; repeating the top bits
  // below gives 16 * 8 + 16 / 4 = 132 and 32 * 4 + 32 / 16 = 130.
  const uint8_t expected[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 132, 130, 132};
  ASSERT_TRUE(PlatSavePng(path.c_str(), pixels, 3, 2));
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_NE(png_image_begin_read_from_file(&image, path.c_str()), 0);
  EXPECT_EQ(image.width, 3u);
  EXPECT_EQ(image.height, 2u);
  // Set after the header is read, which fills in the file's own format, and before PNG_IMAGE_SIZE,
  // which depends on it: 3 x 2 pixels of 3 bytes make 18.
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_NE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr), 0);
  EXPECT_EQ(rgb, std::vector<uint8_t>(std::begin(expected), std::end(expected)));
  EXPECT_FALSE(PlatSavePng((dir.path + "/no/such/folder.png").c_str(), pixels, 3, 2));
  EXPECT_FALSE(PlatSavePng(path.c_str(), nullptr, 3, 2));
}
