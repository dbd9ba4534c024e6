// SPDX-License-Identifier: GPL-3.0-or-later
// Levels of the player's, played by the real program headless: given by
// --level (a level source or a Tiled map), found in the levels folders, or
// tried one room at a time (--room); refused with their file, line and
// column; and never touching the player's own preferences file.
#include <fstream>

#include "tests/game/replay_fixture.h"
#include "tools/quibpack/quibpack.h"

using namespace replay_test;

namespace {

// Runs the headless program in scratch folders with level options, then judges each run by its
// page changes, its last game record, its messages on stderr and the preferences files it left.
// Given builds the options, RunReplay plays a key script to a Replay, and PlayedTheTestLevel and
// Completed read that result. Refused options go through RunWatched instead, where the exit code
// matters. Runs that share a data folder also share its preferences files, so a test either gives
// each run its own folder or relies on what the run before left there.
constexpr uint32_t kLongest = 1000;
// The preferences file of a run on the shipped levels. A run on the player's levels keeps
// GAME_CUSTOM_PREFS in the same folder instead, and the tests look at both names to tell which one
// a run used.
constexpr const char* kRealPrefs = "Quib-preferences.dat";

std::string TestLevel1() { return ReplayPath("levels/2000-test-rocky.level"); }

// An ofstream does not create folders, so the parents are made first. The stream is a temporary:
// it is closed at the end of its statement, and the whole text is in the file before a run reads
// it.
void WriteText(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// The line of text that holds what, from 1; 0 when none does.
int LineOf(const std::string& text, const std::string& what) {
  // The line is one more than the newlines before the match: in "a\nb" the b is at offset 2 with
  // one newline before it, so its line is 2.
  const size_t at = text.find(what);
  return at == std::string::npos ? 0 : 1 + int(std::count(text.begin(), text.begin() + long(at), '\n'));
}

std::vector<PlatCommandOption> Given(std::initializer_list<std::pair<const char*, const char*>> options) {
  std::vector<PlatCommandOption> given;
  // A null value stands for an option without an argument: {"--no-user-levels", nullptr} becomes
  // an empty text with the last member true. The null must not reach the text member, hence the
  // empty string.
  for (const auto& [name, value] : options) given.push_back(PlatCommandOption{name, value != nullptr ? value : "", value == nullptr});
  return given;
}

// Room (0, 0) is absent from the test level and present in the shipped one.
bool PlayedTheTestLevel(const Replay& r) {
  const uint8_t* room = r.last.rooms[0];
  return std::all_of(room, room + ROOM_RECORD_SIZE, [](uint8_t b) { return b == 0; });
}

// Level 1 played from the program's start to its completion screen.
Replay PlayLevel1(const std::string& dir, const std::vector<PlatCommandOption>& game) {
  return RunReplay(dir, TextOf(ReplayPath("quit-on-completion.replay")), kLongest, {}, {}, game);
}

// A tick of 0 is read as a page that did not come up.
bool Completed(const Replay& r) { return r.FirstTick(&Pages::play, PLAY_COMPLETE) != 0; }

}  // namespace

// The Tiled map is written from the model parsed from the level source, so both runs play one
// level by two readers, and equal pages show that the way through Tiled changes nothing the replay
// can see.
TEST(CustomLevels, AReplayPlaysOnALevelGivenAsASourceOrATiledMap) {
  ScratchUserDir data;
  LevelModel model;
  std::string error, tmx;
  ASSERT_TRUE(LevelParse(TextOf(TestLevel1()), "test", &model, &error)) << error;
  ASSERT_TRUE(LevelTiledWrite(model, "tiles.png", &tmx, &error)) << error;
  const std::string map = data.path + "/maps/level1.tmx";
  WriteText(map, tmx);

  // The two runs get separate folders, so that the second does not start from the preferences the
  // first one left.
  const Replay source = PlayLevel1(data.path + "/a", Given({{"--level", TestLevel1().c_str()}}));
  const Replay tiled = PlayLevel1(data.path + "/b", Given({{"--level", map.c_str()}}));
  for (const Replay* r : {&source, &tiled}) {
    EXPECT_TRUE(Completed(*r)) << r->Changes();
    EXPECT_TRUE(PlayedTheTestLevel(*r));
    EXPECT_EQ(r->prefs.size(), size_t(GAME_RECORD_SIZE)) << "the run keeps its own preferences file";
  }
  EXPECT_EQ(source.pages, tiled.pages) << "the same level through Tiled plays the same";
  EXPECT_FALSE(std::filesystem::exists(data.path + "/a/" + kRealPrefs));
  // The counter-check: the same replay without options must show the shipped level, or
  // PlayedTheTestLevel could not tell the two apart.
  const Replay shipped = PlayLevel1(data.path + "/c", {});
  EXPECT_FALSE(PlayedTheTestLevel(shipped));
}

TEST(CustomLevels, TheLevelsFoldersReplaceALevelUnlessTheRunSaysNo) {
  const std::string level = TextOf(TestLevel1());
  // The reference run for the folder cases. Its scratch folder goes out of scope with the lambda,
  // before the cases make theirs.
  const Replay given = [&] {
    ScratchUserDir data;
    return PlayLevel1(data.path, Given({{"--level", TestLevel1().c_str()}}));
  }();
  struct Case {
    const char* what;
    bool installed;           // the file in the installed data folder, else in the user's
    bool noUserLevels;
  } cases[] = {{"the user's folder", false, false}, {"the installed folder", true, false}, {"--no-user-levels", false, true}};
  for (const Case& c : cases) {
    ScratchUserDir data;
    ScratchDir install;
    // This setting outlasts the run, so it is put back to null below, before the scratch folder
    // goes out of scope at the end of the iteration.
    ResSetInstallDir(install.path.c_str());
    WriteText((c.installed ? install.path : data.path) + "/levels/mine.level", level);
    testing::internal::CaptureStderr();
    const Replay r = RunReplay(data.path, TextOf(ReplayPath("quit-on-completion.replay")), kLongest, {}, {},
                               c.noUserLevels ? Given({{"--no-user-levels", nullptr}}) : Given({}));
    const std::string said = testing::internal::GetCapturedStderr();
    ResSetInstallDir(nullptr);
    // One flag decides all the checks: a level taken from a folder is played, announced on stderr
    // and kept with the custom preferences. With --no-user-levels the same file lies in the user's
    // folder, yet the shipped level plays, unannounced, on the real preferences.
    const bool replaced = !c.noUserLevels;
    EXPECT_EQ(PlayedTheTestLevel(r), replaced) << c.what;
    EXPECT_EQ(said.find("level 1 from ") != std::string::npos, replaced) << c.what << ": " << said;
    if (replaced) {
      EXPECT_EQ(r.pages, given.pages) << c.what;
    }
    EXPECT_EQ(std::filesystem::exists(data.path + "/" + GAME_CUSTOM_PREFS), replaced) << c.what;
    EXPECT_EQ(std::filesystem::exists(data.path + "/" + kRealPrefs), !replaced) << c.what;
  }
}

TEST(CustomLevels, ARoomIsTriedAtOnceFromItsEntryPoint) {
  ScratchUserDir data;
  LevelModel model;
  std::string error;
  ASSERT_TRUE(LevelParse(TextOf(TestLevel1()), "test", &model, &error)) << error;
  LevelStart entry;
  // The expected position comes from the model, not from a fixed number, so it follows the test
  // level when that is edited.
  ASSERT_TRUE(LevelRoomEntry(model, 4, 0, &entry, &error)) << error;
  int16_t firstX = -1, firstRoom = -1;
  auto watch = [&](const GameRecord* rec) {
    // Takes the first tick of play alone: once firstRoom holds a column it is no longer below 0,
    // and later ticks, when the hero has walked right, leave both values as they are.
    if (rec->playState == PLAY_RUN && firstRoom < 0) {
      firstRoom = rec->roomColumn;
      firstX = rec->playerX;
    }
  };
  // the level's intro is the first page; right from the room's entry to the exit
  const Replay r = RunReplay(data.path, "5 press RETURN\n10 down RIGHT\n300 press ESCAPE\n", kLongest, {}, watch,
                             Given({{"--level", TestLevel1().c_str()}, {"--room", "4,0"}}));
  // The first page is not a page of the game's own intro: the run goes straight to the level.
  EXPECT_EQ(r.pages[0].intro, 0) << r.Changes();
  EXPECT_NE(r.FirstTick(&Pages::play, PLAY_INTRO), 0u) << r.Changes();
  EXPECT_EQ(firstRoom, 4);
  EXPECT_EQ(firstX, entry.x);
  EXPECT_TRUE(Completed(r)) << r.Changes();
}

// Every refused file and option: its message, exit code 2, and both
// preferences files as they were.
TEST(CustomLevels, RefusedLevelsSayWhereAndLeaveThePreferencesAlone) {
  ScratchUserDir data;
  const std::string good = TextOf(TestLevel1());
  // The text in from must occur in the level. If it does not, find gives npos and replace throws,
  // so a case cannot go on with an unchanged level.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string t = good;
    t.replace(t.find(from), from.size(), to);
    return t;
  };
  const std::string background = data.path + "/in/background.level";
  WriteText(background, replaced("background 1", "background 12"));
  const std::string wall = data.path + "/in/wall.level";
  WriteText(wall, replaced("item 0: palm 0 at 20,9", "item 0: palm 0 at 0,4"));
  const std::string broken = data.path + "/in/broken.tmx";
  WriteText(broken, "<map>\n <layer>\n</map>\n");
  const std::string missing = data.path + "/in/missing.level";
  const std::string folder = data.path + "/in";
  // The same level under a second path, for the case where two files both claim level 1.
  const std::string twin = data.path + "/in/twin.level";
  WriteText(twin, good);
  // The lines are looked up in the files as written, so lines added to the test level do not break
  // the expected messages. The columns are fixed: with background starting at column 3, its number
  // stands at 3 + 11 = 14.
  const int bgLine = LineOf(TextOf(background), "background 12");
  const int wallLine = LineOf(TextOf(wall), "item 0: palm 0 at 0,4");

  // Different filler bytes for the two files, so that a rewrite of either, or a mix-up of the two,
  // shows in the comparison.
  const std::vector<uint8_t> real(GAME_RECORD_SIZE, 7), custom(GAME_RECORD_SIZE, 9);
  WriteText(data.path + "/" + kRealPrefs, std::string(real.begin(), real.end()));
  WriteText(data.path + "/" + GAME_CUSTOM_PREFS, std::string(custom.begin(), custom.end()));
  struct Case {
    std::vector<PlatCommandOption> given;
    std::string said;
  } cases[] = {
      {Given({{"--level", background.c_str()}}), background + ":" + std::to_string(bgLine) + ":14: background 12 is out of range 1..9"},
      {Given({{"--level", wall.c_str()}}), wall + ":" + std::to_string(wallLine) + ":3: room 2,0: item 0: lies in a wall at cell 0,4"},
      {Given({{"--level", broken.c_str()}}), broken + ":3:3: mismatched tag"},
      {Given({{"--level", missing.c_str()}}), missing + ": No such file or directory"},
      {Given({{"--level", folder.c_str()}}), folder + ": not a regular file"},
      {Given({{"--level", TestLevel1().c_str()}, {"--level", twin.c_str()}}), twin + ": level 1 is given twice (also by "},
      {Given({{"--room", "4,0"}}), "--room needs --level"},
      {Given({{"--level", TestLevel1().c_str()}, {"--room", "5,0"}}), "--room: room 5,0 is not in level 1 (5 x 5 rooms)"},
      {Given({{"--level", TestLevel1().c_str()}, {"--room", "0,0"}}), "--room: room 0,0 is absent from level 1"},
      {Given({{"--level", TestLevel1().c_str()}, {"--room", "two"}}), "bad --room: two"},
  };
  for (const Case& c : cases) {
    PlatOptions options = HeadlessRunOptions(data.path, "", 5);
    options.commandOptions = c.given;
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunWatched(options), SYS_EXIT_USAGE) << c.said;
    const std::string said = testing::internal::GetCapturedStderr();
    // The case's text is compared with the start of the output, so the refusal must come first,
    // while its end may be left open, as after "(also by ".
    EXPECT_EQ(said.substr(0, c.said.size()), c.said) << said;
    // The two files are not written anew between cases, so both must come through all of the
    // refusals unchanged.
    EXPECT_EQ(FileBytes(data.path + "/" + kRealPrefs), real) << c.said;
    EXPECT_EQ(FileBytes(data.path + "/" + GAME_CUSTOM_PREFS), custom) << c.said;
  }

  // from the levels folder the file is skipped and the shipped level plays,
  // on the real preferences file
  WriteText(data.path + "/levels/bad.level", TextOf(background));
  testing::internal::CaptureStderr();
  const Replay r = PlayLevel1(data.path, {});
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find(data.path + "/levels/bad.level:" + std::to_string(bgLine) + ":14: background 12"), std::string::npos)
      << said;
  EXPECT_NE(said.find("bad.level is skipped: the shipped level plays"), std::string::npos) << said;
  EXPECT_FALSE(PlayedTheTestLevel(r));
  // The custom file alone is compared here, since this run plays on the real one and may change
  // it.
  EXPECT_EQ(FileBytes(data.path + "/" + GAME_CUSTOM_PREFS), custom);
}

// A game in progress on a level of the player's resumes with that level,
// not with another one in its place, and the real file never sees it.
TEST(CustomLevels, AGameInProgressResumesOnlyWithTheSameLevels) {
  ScratchUserDir data;
  // A run without options makes a real preferences file, whose bytes the last check compares. Its
  // size is asserted so that two missing files cannot pass as equal.
  RunReplay(data.path, "30 press ESCAPE\n", kLongest);
  const std::vector<uint8_t> real = FileBytes(data.path + "/" + kRealPrefs);
  ASSERT_EQ(real.size(), size_t(GAME_RECORD_SIZE));
  const std::string other = data.path + "/other.level";
  std::string text = TextOf(TestLevel1());
  // The other level differs in one treasure alone, so the level's number and rooms cannot tell the
  // two apart. 27 is the length of the text replaced; the new text is one character shorter.
  text.replace(text.find("item 4: treasure 10 at 12,9"), 27, "item 4: treasure 9 at 12,9");
  WriteText(other, text);

  const auto mine = Given({{"--level", TestLevel1().c_str()}});
  const Replay first = RunReplay(data.path, "30 press RETURN\n60 press RETURN\n90 press RETURN\n100 down RIGHT\n"
                                            "140 press RETURN\n200 up RIGHT\n210 press ESCAPE\n", kLongest, {}, {}, mine);
  // The later runs need a game left in the middle of play, so the test stops here if the keys did
  // not lead there.
  ASSERT_EQ(first.last.playState, PLAY_RUN) << first.Changes();
  const Replay same = RunReplay(data.path, "3 press ESCAPE\n", kLongest, {}, {}, mine);
  // The game was left in PLAY_RUN but comes back in PLAY_ENTER_ROOM: the room is entered again
  // before play goes on.
  EXPECT_EQ(same.pages[0].play, PLAY_ENTER_ROOM) << same.Changes();
  EXPECT_EQ(same.last.roomColumn, first.last.roomColumn);
  const Replay another = RunReplay(data.path, "3 press ESCAPE\n", kLongest, {}, {}, Given({{"--level", other.c_str()}}));
  // With the other level the saved game is not taken up: the run opens on the intro with no play
  // state.
  EXPECT_EQ(another.pages[0].play, 0) << another.Changes();
  EXPECT_NE(another.pages[0].intro, 0) << another.Changes();
  EXPECT_EQ(FileBytes(data.path + "/" + kRealPrefs), real);
}
