// SPDX-License-Identifier: GPL-3.0-or-later
// Game start-up, shutdown and level loading.
#include <algorithm>

#include "tests/game/game_fixture.h"
#include "game/sound/sound.h"

namespace {
// Takes the game through start, quit and level loading, and checks what that leaves in the record,
// in the links kept outside it and in the sound module. Images and level data have to be provided
// before EVT_START, which fills their tables. LevelLoad then goes by rec->level and
// rec->playState: PLAY_LOAD begins the level afresh, while PLAY_RESUME_ROOM keeps the room records
// and rebuilds the maps. Volumes and the song index come in from the record's saved fields at
// start and go back to them at quit.
class GameStartTest : public GameFixture {
 protected:
  // Room records and maps of level 2 (5 x 8 rooms), byte i of room k = k + i.
  void ProvideLevel2() {
    // Sized for LEVEL_MAX_ROOMS although only 40 rooms are filled, so a comparison over the whole
    // of rec->rooms also expects zeros after the level's last room.
    records.assign(LEVEL_MAX_ROOMS * ROOM_RECORD_SIZE, 0);
    maps.assign(40 * ROOM_MAP_SIZE, 0);
    // The room number plus a remainder of 0 to 6: room 3 holds values from 3 to 9, never the 0
    // that the restart test writes into it.
    for (size_t i = 0; i < 40 * ROOM_RECORD_SIZE; i++) records[i] = uint8_t(i / ROOM_RECORD_SIZE + i % 7);
    // Map bytes stay between 0 and 43, so the 0xEE filler of the resume test can't pass for one.
    for (size_t i = 0; i < maps.size(); i++) maps[i] = uint8_t(i / ROOM_MAP_SIZE + i % 5);
    ProvideCrunched(2020, records);
    ProvideCrunched(2030, maps);
  }
  std::vector<uint8_t> records;
  std::vector<uint8_t> maps;
};

struct ScreenCase {
  int width, height;
  int16_t originX, originY;
};

class GameStartScreens : public GameFixture, public ::testing::WithParamInterface<ScreenCase> {
 protected:
  // The size has to be set in the constructor, because SetUp hands width and height to
  // SysStartModules before the test body runs.
  GameStartScreens() {
    width = GetParam().width;
    height = GetParam().height;
  }
};
}  // namespace

TEST_P(GameStartScreens, PlayFieldIsCentred) {
  Deliver(EVT_START);
  EXPECT_EQ(rec->frameOriginX, GetParam().originX);
  EXPECT_EQ(rec->frameOriginY, GetParam().originY);
  EXPECT_EQ(rec->stylusOffsetX, GetParam().originX);
  EXPECT_EQ(rec->screenPitch, GetParam().width);
  EXPECT_EQ(rec->screenRows, GetParam().height);
  EXPECT_NE(GameLink()->cleanPixels, nullptr);
  EXPECT_NE(GameLink()->roomStorePixels, nullptr);
  EXPECT_EQ(rec->roomStoreWidth, 101);
  EXPECT_EQ(rec->roomStoreHeight, 832);
  EXPECT_EQ(rec->gameScreen, 0u);  // addresses never enter the image
  EXPECT_FALSE(QuitPosted());
}
// The origin is half of what the 160-pixel field leaves over: 176 by 220 gives 8 and 30, and the
// single spare pixel of 161 rounds down to 0.
INSTANTIATE_TEST_SUITE_P(Displays, GameStartScreens,
                         ::testing::Values(ScreenCase{160, 160, 0, 0}, ScreenCase{240, 320, 40, 80},
                                           ScreenCase{176, 220, 8, 30}, ScreenCase{161, 161, 0, 0}));

// Displays that the start refuses; the origins in their cases are not read.
class GameStartSmallScreens : public GameFixture, public ::testing::WithParamInterface<ScreenCase> {
 protected:
  GameStartSmallScreens() {
    width = GetParam().width;
    height = GetParam().height;
  }
};

TEST_P(GameStartSmallScreens, TooSmallPostsQuitAndShutsDownCleanly) {
  // A record marked as ready, with a volume other than the full 64 of a first run, so that a
  // shutdown writing back default settings would show.
  rec->recordReady = 1;
  rec->layoutMark = 1;
  rec->savedMusicVolume = 16;
  Deliver(EVT_START);
  EXPECT_TRUE(QuitPosted());
  EXPECT_EQ(GameLink()->cleanBuffer, nullptr);
  EXPECT_EQ(GameLink()->onTick, nullptr);
  Deliver(EVT_QUIT);
  EXPECT_EQ(rec->savedMusicVolume, 16);  // a start that never ran keeps the settings
}
// Each case is one pixel short on one side only, so width and height are both shown to be checked;
// 160 by 160 is still accepted above.
INSTANTIATE_TEST_SUITE_P(Displays, GameStartSmallScreens,
                         ::testing::Values(ScreenCase{159, 320, 0, 0}, ScreenCase{240, 159, 0, 0}));

TEST_F(GameStartTest, SavedVolumesComeBackAndGoBackOut) {
  rec->recordReady = 1;
  rec->layoutMark = 1;
  rec->savedMusicVolume = 16;
  // Zero is a real setting: a start that took it for unset would bring the effects back at 64.
  rec->savedEffectVolume = 0;
  rec->savedSongIndex = 5;
  Deliver(EVT_START);
  EXPECT_EQ(ModGetVolume(), 16);
  EXPECT_EQ(SfxGetVolume(), 0);
  EXPECT_EQ(rec->songIndex, 5);
  // Both values now differ from the saved ones, so the checks after the quit can only pass if the
  // current settings were written out.
  ModSetVolume(40);
  rec->songIndex = 2;
  Deliver(EVT_QUIT);
  EXPECT_EQ(rec->savedMusicVolume, 40);
  EXPECT_EQ(rec->savedEffectVolume, 0);
  EXPECT_EQ(rec->savedSongIndex, 2);
}

TEST_F(GameStartTest, FirstRunHasFullVolumesAndTheSongCycle) {
  Deliver(EVT_START);
  EXPECT_EQ(ModGetVolume(), 64);
  EXPECT_EQ(SfxGetVolume(), 64);
  EXPECT_EQ(rec->songIndex, 0);
  // songIndex picks from this order, so the module numbers expected in
  // EachLoadPlaysTheSongItShould depend on it.
  const int16_t cycle[8] = {5500, 5100, 5200, 5600, 5700, 5800, 5300, 5400};
  for (int i = 0; i < 8; i++) EXPECT_EQ(rec->songCycle[i], cycle[i]);
}

TEST_F(GameStartTest, AssetsFillTheirSlotsAndShortOnesAreRefused) {
  struct Case {
    ResourceId id;
    std::vector<uint8_t> bytes;
    bool image;  // ImageTable, else LevelDataTable
    int slot;
    bool kept;
  };
  const std::vector<Case> cases = {
      {1045, std::vector<uint8_t>(160 * 20, 3), true, IMG_HUD_TOP, true},
      {1050, std::vector<uint8_t>(100, 3), true, IMG_HUD_BOTTOM, false},  // cut short
      {1520, std::vector<uint8_t>(15 * 60, 4), true, 63, true},           // enemy kind 1
      {1060, {1, 2, 3}, true, 10, true},            // a number the data leaves absent is still loaded
      {1020, std::vector<uint8_t>(12, 0), true, 2, false},  // no room for an S404 header and trailer
      {2000, S404Crunch(std::vector<uint8_t>(3250, 1).data(), 3250), false, 0, true},
      {2100, std::vector<uint8_t>(484, ' '), false, 10, false},  // palm text read in place: whole or nothing
  };
  for (const Case& c : cases) Provide(c.id, c.bytes);
  // Only the first component of colour 7 is set, at byte 21, to be found again in the engine's
  // palette after the start.
  std::vector<uint8_t> palette(768, 0);
  palette[3 * 7] = 255;
  Provide(1000, palette);
  Deliver(EVT_START);
  for (const Case& c : cases) {
    void* slot = c.image ? GameLink()->imageTable[c.slot] : GameLink()->levelDataTable[c.slot];
    EXPECT_EQ(slot != nullptr, c.kept) << c.id;
  }
  EXPECT_EQ(GameLink()->imageTable[0], nullptr);
  EXPECT_EQ(SysEngine()->paletteRGB[3 * 7], 255);
  // The quit has to clear the slots too, or the table would go on pointing at images that belonged
  // to the ended game.
  Deliver(EVT_QUIT);
  EXPECT_EQ(GameLink()->imageTable[IMG_HUD_TOP], nullptr);
  EXPECT_EQ(GameLink()->imageTable[10], nullptr);
}

TEST_F(GameStartTest, OnlyARecordWithBothMarksRightIsKept) {
  struct Case {
    uint8_t mark, second;
    bool kept;
  } cases[] = {{1, 0, true}, {0, 0, false}, {2, 0, false}, {1, 1, false}, {1, 0xFF, false}};
  for (const Case& c : cases) {
    // Wipes what the previous round's shutdown saved, so that each case rests on its own marks
    // alone.
    std::memset(rec, 0, sizeof *rec);
    rec->recordReady = 1;
    rec->savedMusicVolume = 16;
    rec->score = 77;
    rec->layoutMark = c.mark;
    rec->layoutMark2 = c.second;
    GameStart();
    // The first round leaves the volume at 16, so the refused records that follow also show that
    // the start sets 64 itself.
    EXPECT_EQ(ModGetVolume(), c.kept ? 16 : 64) << int(c.mark) << "," << int(c.second);
    EXPECT_EQ(rec->score, c.kept ? 77 : 0) << int(c.mark) << "," << int(c.second);
    // Kept or refused, the record comes out of the start with valid marks, ready to be accepted
    // next time.
    EXPECT_EQ(rec->layoutMark, 1);
    EXPECT_EQ(rec->layoutMark2, 0);
    GameShutdown();
  }
}

TEST_F(GameStartTest, ShutdownKeepsThisRunsVolumesWhenAnImageCouldNotBeMade) {
  std::vector<void*> filler;  // a full allocation table: no off-screen image, no asset
  // One-byte blocks use up the table's entries rather than the memory, until SysAlloc returns
  // null.
  for (void* b = SysAlloc(1, 0); b != nullptr; b = SysAlloc(1, 0)) filler.push_back(b);
  Deliver(EVT_START);
  // Unlike a display that is too small, a missing off-screen image doesn't end the game. The start
  // counts as having run, so the quit below must save the volumes.
  EXPECT_FALSE(QuitPosted());
  EXPECT_EQ(GameLink()->cleanBuffer, nullptr);
  for (void* b : filler) SysFree(b);
  ModSetVolume(20);
  SfxSetVolume(30);
  Deliver(EVT_QUIT);
  EXPECT_EQ(rec->savedMusicVolume, 20);
  EXPECT_EQ(rec->savedEffectVolume, 30);
}

TEST_F(GameStartTest, NewLevelDecrunchesRecordsAndMapsAndResetsTheLevelValues) {
  ProvideLevel2();
  Deliver(EVT_START);
  rec->level = 2;
  rec->playState = PLAY_LOAD;
  // Score and lives carry over into the new level, while health, keys and weapon are given values
  // here that the load has to reset.
  rec->score = 120;
  rec->lives = 3;
  rec->health = 7;
  rec->keySlots[2] = 4;
  rec->weapon = 51;
  LevelLoad();
  EXPECT_EQ(rec->playState, PLAY_INTRO);
  EXPECT_EQ(rec->levelStartScore, 120);
  EXPECT_EQ(rec->health, 100);
  EXPECT_EQ(rec->lives, 3);
  EXPECT_EQ(rec->keySlots[2], 0);
  EXPECT_EQ(rec->weapon, 0);
  EXPECT_EQ(rec->completePhase, 1);
  EXPECT_EQ(rec->levelWidth, 5);
  EXPECT_EQ(rec->levelHeight, 8);
  EXPECT_EQ(rec->roomColumn, 2);
  EXPECT_EQ(rec->playerX, 70);
  EXPECT_EQ(rec->playerY, 35);
  EXPECT_EQ(0, std::memcmp(rec->rooms, records.data(), sizeof rec->rooms));
  EXPECT_EQ(0, std::memcmp(GameLink()->roomStorePixels, maps.data(), maps.size()));
}

TEST_F(GameStartTest, RestartBringsTheRoomsBackAndKeepsLives) {
  ProvideLevel2();
  Deliver(EVT_START);
  rec->level = 2;
  rec->playState = PLAY_LOAD;
  rec->score = 200;
  LevelLoad();
  EXPECT_EQ(rec->levelStartScore, 200);  // what a restart goes back to
  // The provided byte is at least 3, so the 0 can only be undone by decrunching the records again.
  rec->rooms[3][10] = 0;  // an item taken
  rec->score = 240;
  rec->lives = 4;
  rec->playState = PLAY_LOAD;  // the restart
  LevelLoad();
  EXPECT_EQ(rec->score, 240);  // loading leaves the score alone
  EXPECT_EQ(rec->lives, 4);
  EXPECT_EQ(rec->rooms[3][10], records[3 * ROOM_RECORD_SIZE + 10]);
}

TEST_F(GameStartTest, ResumeKeepsTheRecordsRebuildsTheMapsAndReplaysTheSong) {
  ProvideLevel2();
  Deliver(EVT_START);
  rec->level = 2;
  // A resumed level brings its size in the record, so the test fills in what a saved game would
  // hold.
  rec->levelWidth = 5;
  rec->levelHeight = 8;
  rec->playState = PLAY_RESUME_ROOM;
  rec->songIndex = 0;
  rec->roomColumn = 4;
  // 9 stands for saved room changes that must survive, and the 0xEE below for a room store whose
  // contents were lost and must be rebuilt.
  std::memset(rec->rooms, 9, sizeof rec->rooms);
  std::memset(GameLink()->roomStorePixels, 0xEE, ROOM_STORE_SIZE);
  LevelLoad();
  EXPECT_EQ(rec->playState, PLAY_ENTER_ROOM);
  EXPECT_EQ(rec->rooms[0][0], 9);
  EXPECT_EQ(rec->roomColumn, 4);
  EXPECT_EQ(0, std::memcmp(GameLink()->roomStorePixels, maps.data(), maps.size()));
  EXPECT_EQ(rec->songIndex, 0);  // stepped back to 7 for the song, then on again
  rec->playState = PLAY_RESUME_DYING;
  rec->songIndex = 3;
  LevelLoad();
  EXPECT_EQ(rec->playState, PLAY_DYING);
  EXPECT_EQ(rec->songIndex, 3);
}

TEST_F(GameStartTest, EachLoadPlaysTheSongItShould) {
  // a module header whose song is one position of pattern 0
  std::vector<uint8_t> header(MOD_HEADER_SIZE, 0);
  header[950] = 1;
  for (int16_t song : {5500, 5100, 5200, 5600, 5700, 5800, 5300, 5400, 6400}) ProvideCrunched(song, header);
  ProvideLevel2();
  Deliver(EVT_START);
  struct Case {
    int16_t playState;
    int8_t songIndex;
    uint16_t module;  // loaded by LevelLoad
    int8_t songIndexAfter;
  } cases[] = {
      {PLAY_RESUME_ROOM, 0, 5400, 0},   // stepped back to 7
      {PLAY_RESUME_ROOM, 7, 5300, 7},
      {PLAY_RESUME_DYING, 3, 5200, 3},
      {PLAY_RESUME_DYING, 1, 5500, 1},
      {PLAY_LOAD, 3, 6400, 3},          // level 2's intro song; the cycle is not touched
  };
  // A resume steps the index back, plays that entry and steps on again: 7 goes to 6, which is
  // 5300, and returns to 7; 0 wraps to 7, which is 5400.
  for (const Case& c : cases) {
    rec->level = 2;
    rec->playState = c.playState;
    rec->songIndex = c.songIndex;
    // With no module left from the round before, currentModule can only come from this load.
    ModUnload();
    LevelLoad();
    EXPECT_EQ(rec->sound.currentModule, c.module) << c.playState << " " << int(c.songIndex);
    EXPECT_EQ(rec->songIndex, c.songIndexAfter) << c.playState << " " << int(c.songIndex);
  }
}

// A run that ends without its quit leaves the module's blocks to the memory
// shutdown. The next game in the process must hold none of their addresses:
// its first ModLoad would release them, and the allocator has handed them
// to that game's own blocks by then.
TEST_F(GameStartTest, AGameMadeAfterAnotherHoldsNoneOfItsSoundAddresses) {
  std::vector<uint8_t> header(MOD_HEADER_SIZE, 0);
  header[950] = 1;
  ProvideCrunched(5500, header);
  ProvideCrunched(5500 + MOD_PATTERN_OFFSET, std::vector<uint8_t>(1024, 0));  // pattern 0
  Deliver(EVT_START);
  ModLoad(5500);
  // Without a real address held here, the check for zeros at the end would prove nothing.
  ASSERT_NE(ModLinks()->patternBanks[0], nullptr);
  // Called by hand and without EVT_QUIT, to end one game and make another in the same process; the
  // framework's own TearDown then ends the second.
  TearDown();
  SetUp();
  const auto* bytes = reinterpret_cast<const uint8_t*>(ModLinks());
  EXPECT_TRUE(std::all_of(bytes, bytes + sizeof(SoundLinks), [](uint8_t b) { return b == 0; }));
}

TEST_F(GameStartTest, CorruptLevelDataLeavesZerosAndLevelSixLoadsNothing) {
  const std::vector<uint8_t> good = S404Crunch(std::vector<uint8_t>(500, 7).data(), 500);
  std::vector<uint8_t> truncated(good.begin(), good.begin() + good.size() / 2);
  std::vector<uint8_t> oversized = good;  // claims more bytes than the room records hold
  // The stream itself stays whole, so this case fails on the claimed size alone.
  oversized[8] = 0x7F;
  struct Case {
    const char* what;
    std::vector<uint8_t> block;
    uint8_t firstByte;  // of room 0 after the load
    int zeroRooms;      // rooms whose first byte is 0
  } cases[] = {
      {"whole", good, 7, 0},
      {"truncated", truncated, 0, LEVEL_MAX_ROOMS},
      {"oversized", oversized, 0, LEVEL_MAX_ROOMS},
  };
  for (const Case& c : cases) {
    Provide(2000, c.block);
    Deliver(EVT_START);  // the level data is loaded at start
    rec->level = 1;
    rec->playState = PLAY_LOAD;
    // Ones tell the outcomes apart. The whole block writes 500 sevens and leaves the rooms beyond
    // them at 1, so no room starts with 0; a damaged block has to clear them all.
    std::memset(rec->rooms, 1, sizeof rec->rooms);
    LevelLoad();
    int zero = 0;
    for (int i = 0; i < LEVEL_MAX_ROOMS; i++) zero += rec->rooms[i][0] == 0;
    EXPECT_EQ(rec->rooms[0][0], c.firstByte) << c.what;
    EXPECT_EQ(zero, c.zeroRooms) << c.what;  // a damaged block leaves nothing of itself
    // Ends the round so that the next EVT_START loads the block provided for the next case.
    Deliver(EVT_QUIT);
  }
  Deliver(EVT_START);
  rec->level = 6;
  rec->playState = PLAY_LOAD;
  // A width set by hand shows that level 6 leaves the level size as it was, though the state still
  // moves on to the intro.
  rec->levelWidth = 10;
  LevelLoad();
  EXPECT_EQ(rec->playState, PLAY_INTRO);
  EXPECT_EQ(rec->levelWidth, 10);
}
