// SPDX-License-Identifier: GPL-3.0-or-later
// The controls file and the window's remembered choice: their parse, and how
// the config folder is read, written and left alone.
#include <gtest/gtest.h>
#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/platform/options.h"
#include "tests/engine/engine_fixture.h"

namespace fs = std::filesystem;

namespace {

// Checks the parsers of the controls file and of the window's remembered settings, then the
// loading and saving of both in a scratch config folder, and last how that folder is chosen. The
// parser cases pair a text with the values and the exact problem lines it must give. A Binding
// names a key or controller button as SDL does, and BoundTo looks that name up in the parsed
// tables. Tests that touch files make a ScratchConfig before the first load or save.
struct Binding {
  bool pad;          // a controller button, else a key
  const char* name;  // SDL's name
  uint8_t control;
};

// SDL turns the name into the table's index. A pad name has to be one SDL knows, since for others
// it answers -1, which is no place in the table.
uint8_t BoundTo(const PlatControls& c, const Binding& b) {
  if (b.pad) return c.pad[SDL_GameControllerGetButtonFromString(b.name)];
  return c.key[SDL_GetScancodeFromName(b.name)];
}

struct ScratchConfig : ScratchConfigDir {
  std::string File(const char* name) const { return folder.path + "/" + name; }
};

// The stream is a temporary, closed at the end of the statement, so a load on the next line sees
// the whole text. Binary mode keeps "\r\n" and "\n" as given.
void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Gives "" for a missing file too, so a comparison with the expected text fails if nothing was
// written.
std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A line replaces all the defaults of its button, but only for its own kind: "jump keys = J, Up"
// frees Left Ctrl and takes Up from the up button, while pad a still jumps. Between two lines the
// first keeps a key, and the later line loses just that key: with Space on fire, "jump keys =
// Space, Left Ctrl" still binds Left Ctrl.
TEST(ControlsFile, ParseGivesTheBindingsAndTellsEachBadLineByNumber) {
  struct Case {
    const char* what;
    const char* text;
    // Only the bindings listed are looked up; a case says nothing of other keys.
    std::vector<Binding> bindings;
    // Compared as a whole and in order, so an extra report fails a case as much as a missing one.
    std::vector<std::string> problems;
  } cases[] = {
      {"defaults", kPlatControlsFile,
       {{false, "Up", CONTROL_UP}, {false, "Keypad 2", CONTROL_UP}, {false, "Space", CONTROL_JUMP},
        {false, "F9", CONTROL_JUMP}, {false, "Right Shift", CONTROL_ACTION}, {false, "1", CONTROL_FIRE},
        {false, "3", CONTROL_KEY3}, {false, "F8", CONTROL_MENU}, {false, "F1", CONTROL_MENU_TAP},
        {false, "F2", CONTROL_ACTION_TAP}, {false, "Escape", CONTROL_MENU_TAP}, {false, "J", CONTROL_NONE},
        {true, "dpleft", CONTROL_LEFT}, {true, "a", CONTROL_JUMP}, {true, "rightshoulder", CONTROL_JUMP},
        {true, "b", CONTROL_ACTION}, {true, "x", CONTROL_FIRE}, {true, "y", CONTROL_KEY3},
        {true, "start", CONTROL_MENU_TAP}, {true, "back", CONTROL_ACTION_TAP}, {true, "guide", CONTROL_NONE}},
       {}},
      {"an empty file keeps every default", "",
       {{false, "Space", CONTROL_JUMP}, {true, "a", CONTROL_JUMP}, {false, "Escape", CONTROL_MENU_TAP}},
       {}},
      {"a file of an older game keeps Escape for quitting",
       "menu-tap keys = F1\n"
       "quit keys = Escape\n",
       {{false, "Escape", CONTROL_QUIT}, {false, "F1", CONTROL_MENU_TAP}},
       {}},
      {"a remapped key",
       "jump keys = J, Up\n"
       "fire keys = Space\n",
       {{false, "J", CONTROL_JUMP}, {false, "Space", CONTROL_FIRE}, {false, "Left Ctrl", CONTROL_NONE},
        {false, "1", CONTROL_NONE}, {false, "Up", CONTROL_JUMP}, {false, "2", CONTROL_UP},
        {true, "a", CONTROL_JUMP}},
       {}},
      {"unknown names",
       "jump keys = Space, Banana\n"
       "shoot keys = F\n"
       "# a comment\n"
       "jump pad = z, a\n"
       "jump = Space\n"
       "jump buttons = Q\n",
       {{false, "Space", CONTROL_JUMP}, {true, "a", CONTROL_JUMP}, {false, "F", CONTROL_NONE},
        {false, "Q", CONTROL_NONE}, {false, "Left Ctrl", CONTROL_NONE}},
       {"line 1: unknown key \"Banana\"", "line 2: unknown game button \"shoot\"",
        "line 4: unknown controller button \"z\"", "line 5: expected \"jump keys = ...\" or \"jump pad = ...\"",
        "line 6: expected \"jump keys = ...\" or \"jump pad = ...\""}},
      {"a duplicate binding stays with the first",
       "fire keys = Space, 1\n"
       "jump keys = Space, Left Ctrl\n"
       "fire pad = a\n",
       {{false, "Space", CONTROL_FIRE}, {false, "Left Ctrl", CONTROL_JUMP}, {true, "a", CONTROL_FIRE},
        {true, "leftshoulder", CONTROL_JUMP}},
       {"line 2: Space is already bound to fire"}},
      {"a default a line took is not given back",
       "fire keys = Escape\n",
       {{false, "Escape", CONTROL_FIRE}, {false, "1", CONTROL_NONE}},
       {}},
      {"spacing, case, the comma key, a window key, no '=', an empty list",
       "\n   FIRE KEYS = comma ,  left ctrl,,\r\n"
       "fire keys = F11\n"
       "quit\n"
       "menu-tap keys =\n",
       {{false, ",", CONTROL_NONE}, {false, "Escape", CONTROL_NONE}, {false, "F1", CONTROL_NONE},
        {false, "Space", CONTROL_JUMP}},
       {"line 2: unknown game button \"FIRE\"", "line 3: F11 is a window key",
        "line 4: expected BUTTON keys = ... or BUTTON pad = ..."}},
      {"names match whatever their case",
       "fire keys = comma,  left ctrl,,\r\n",
       {{false, ",", CONTROL_FIRE}, {false, "Left Ctrl", CONTROL_FIRE}, {false, "Space", CONTROL_JUMP}},
       {}},
  };
  for (const Case& c : cases) {
    PlatControls controls;
    std::vector<std::string> problems;
    PlatControlsParse(c.text, &controls, &problems);
    EXPECT_EQ(problems, c.problems) << c.what;
    for (const Binding& b : c.bindings) {
      // Cast to int because gtest prints a uint8_t as a character.
      EXPECT_EQ(int(BoundTo(controls, b)), int(b.control)) << c.what << ": " << b.name;
    }
  }
}

TEST(ControlsFile, EveryGameButtonPlaysAKeyOfTheHandheld) {
  // Runs over the enum itself, so a button added before CONTROL_COUNT fails here until it has a
  // handheld key and a line in the default file.
  for (uint8_t control = CONTROL_UP; control < CONTROL_COUNT; control++) {
    EXPECT_NE(PlatControlKey(control), 0) << PlatControlName(control);
    std::string line = std::string(PlatControlName(control)) + " keys =";
    // The "\n" in front ties the match to the start of a line, so a line commented out with '#'
    // does not count.
    EXPECT_NE(std::string(kPlatControlsFile).find("\n" + line), std::string::npos) << line;
  }
}

TEST(ControlsFile, LoadWritesTheDefaultsOnceAndSurvivesABrokenFile) {
  ScratchConfig config;
  const std::string path = config.File("controls.txt");
  PlatControls controls;
  PlatControlsLoad(&controls);
  EXPECT_EQ(Read(path), kPlatControlsFile) << "written with the defaults on first start";

  Write(path, "jump keys = J\nfire keys = Nothing\n");
  testing::internal::CaptureStderr();
  PlatControlsLoad(&controls);
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(controls.key[SDL_SCANCODE_J], CONTROL_JUMP);
  EXPECT_NE(said.find(path + ": line 2: unknown key \"Nothing\""), std::string::npos) << said;
  EXPECT_EQ(Read(path), "jump keys = J\nfire keys = Nothing\n") << "the player's file is never rewritten";

  struct Broken {
    const char* what;
    void (*make)(const std::string& path);
  } broken[] = {
      {"a folder in its place", [](const std::string& p) { fs::create_directory(p); }},
      {"too large", [](const std::string& p) { Write(p, std::string(70000, '#')); }},
  };
  for (const Broken& b : broken) {
    // The first case leaves a folder at this path, which has to go before the second can write a
    // file there; remove_all takes either.
    fs::remove_all(path);
    b.make(path);
    testing::internal::CaptureStderr();
    PlatControlsLoad(&controls);
    said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(controls.key[SDL_SCANCODE_SPACE], CONTROL_JUMP) << b.what << ": the defaults";
    // The bindings alone would not show that the large file was refused: 70000 '#' characters
    // parsed as a comment would leave the defaults as well. The message tells the two apart.
    EXPECT_NE(said.find("using the default controls"), std::string::npos) << b.what << ": " << said;
  }
  // Looks at the last case only, the large file; the folder of the first is gone by now.
  EXPECT_TRUE(fs::is_regular_file(path)) << "left as it was";
}

TEST(WindowPrefs, ParseKeepsTheGoodLines) {
  struct Case {
    const char* text;
    // 0 stands for no remembered scale, which lies outside the accepted 1 to 16. In the third case
    // 0, 17 and 2x are all refused, so it stays 0.
    int scale;
    bool fullscreen;
    std::vector<std::string> problems;
  } cases[] = {
      {"scale = 3\nfullscreen = yes\n", 3, true, {}},
      {"# c\n\nscale=2\r\n", 2, false, {}},
      {"scale = 0\nscale = 17\nscale = 2x\nfullscreen = maybe\nsize = 3\nscale\n", 0, false,
       {"line 1: scale must be a number from 1 to 16, not \"0\"",
        "line 2: scale must be a number from 1 to 16, not \"17\"",
        "line 3: scale must be a number from 1 to 16, not \"2x\"",
        "line 4: fullscreen must be yes or no, not \"maybe\"", "line 5: unknown setting \"size\"",
        "line 6: expected NAME = VALUE"}},
  };
  for (const Case& c : cases) {
    PlatWindowPrefs prefs;
    std::vector<std::string> problems;
    PlatWindowPrefsParse(c.text, &prefs, &problems);
    EXPECT_EQ(prefs.scale, c.scale) << c.text;
    EXPECT_EQ(prefs.fullscreen, c.fullscreen) << c.text;
    EXPECT_EQ(problems, c.problems) << c.text;
  }
}

TEST(WindowPrefs, SavedPrefsLoadAgain) {
  ScratchConfig config;
  EXPECT_EQ(PlatWindowPrefsLoad().scale, 0) << "nothing remembered yet";
  // Load takes no arguments, so the 4 and the yes can only come back through the config folder.
  ASSERT_TRUE(PlatWindowPrefsSave(PlatWindowPrefs{4, true}));
  PlatWindowPrefs back = PlatWindowPrefsLoad();
  EXPECT_EQ(back.scale, 4);
  EXPECT_TRUE(back.fullscreen);
}

TEST(ConfigDir, QuibConfigDirThenXdgThenHomeInAFolderOfTheProgramsName) {
  // The program's name is shared by the whole process, so it is kept here and put back at the end
  // for the tests that follow.
  const std::string program = PlatProgramName();
  PlatSetProgramName("Stand-In");
  struct Case {
    // nullptr unsets a variable, "" sets it to nothing; an empty QUIB_CONFIG_DIR is passed over
    // like an unset one. When set it is used as it stands, with no program folder added. A
    // relative XDG_CONFIG_HOME such as "rel" is passed over as well, and HOME decides.
    const char* forced;
    const char* xdg;
    const char* home;
    std::string expected;
  } cases[] = {
      {"/f", "/x", "/h", "/f"},        {"", "/x", "/h", "/x/stand-in"},   {nullptr, "/x", "/h", "/x/stand-in"},
      {nullptr, "rel", "/h", "/h/.config/stand-in"}, {nullptr, nullptr, "/h", "/h/.config/stand-in"},
      {nullptr, nullptr, nullptr, ""},
  };
  const char* names[] = {"QUIB_CONFIG_DIR", "XDG_CONFIG_HOME", "HOME"};
  std::string old[3];
  // Kept apart from the text, since a variable that was empty and one that was unset both leave ""
  // in old, yet must be restored differently.
  bool had[3];
  for (int i = 0; i < 3; i++) {
    const char* v = std::getenv(names[i]);
    had[i] = v != nullptr;
    old[i] = had[i] ? v : "";
  }
  for (const Case& c : cases) {
    const char* values[] = {c.forced, c.xdg, c.home};
    for (int i = 0; i < 3; i++) {
      if (values[i] != nullptr) setenv(names[i], values[i], 1);
      else unsetenv(names[i]);
    }
    // An EXPECT and not an ASSERT: a failed case must not leave the test before the environment is
    // restored below.
    EXPECT_EQ(PlatConfigDir(), c.expected);
  }
  for (int i = 0; i < 3; i++) {
    if (had[i]) setenv(names[i], old[i].c_str(), 1);
    else unsetenv(names[i]);
  }
  PlatSetProgramName(program.c_str());
}

TEST(ConfigDir, AHeadlessRunNeitherReadsNorWritesIt) {
  ScratchConfig config;
  ScratchDataDir data;
  // Text that would be reported as a bad line if it were read, so the silence on stderr checked
  // below shows that the run passed the file by.
  Write(config.File("controls.txt"), "this is no controls file\n");
  FakeReset();
  testing::internal::CaptureStderr();
  ASSERT_EQ(RunEngine({"", 3}), SYS_EXIT_OK);
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said.find("controls"), std::string::npos) << said;
  int files = 0;
  for (const auto& entry : fs::directory_iterator(config.folder.path)) files += entry.is_regular_file() ? 1 : 0;
  // The one file is the controls.txt written above; a second would mean that the run had saved
  // something.
  EXPECT_EQ(files, 1);
}

}  // namespace
