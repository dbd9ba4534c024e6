// SPDX-License-Identifier: GPL-3.0-or-later
// The player's options in play: hurt-flash lights the hero and the health
// bar on every loss of health, fall-protection lets the protection after a
// spawn hold a long fall; each off, play is as designed. The game takes them
// from the engine at its start.
#include <fstream>
#include <sstream>

#include "engine/platform/headless.h"
#include "tests/game/hero_fixture.h"
#include "tests/game/run_fixture.h"

namespace {

class PlayOptions : public HeroRig {
 protected:
  static constexpr uint8_t kBarInk = 11;
  void SetUp() override {
    HeroRig::SetUp();
    Provide(1640, std::vector<uint8_t>(50 * 5, kBarInk));
    GameLink()->imageTable[IMG_HEALTH_BAR] = ResLoad(1640);
  }
  // The hero's middle and the health bar's, as drawn in the last frame.
  uint8_t Hero() { return At(52, Stand(25) + 5); }
  uint8_t Bar() { return At(40, 154); }
};

TEST_F(PlayOptions, HurtFlashLightsHeroAndBarTwoFramesOfFourWhileHealthGoesAndTwoForOneLoss) {
  for (bool on : {false, true}) {
    Put(10, 24, "^^");  // spikes: a health point a frame
    Enter(50, Stand(25));
    GameRun()->hurtFlash = on ? 1 : 0;
    std::vector<uint8_t> hero, bar;
    for (int f = 0; f < 8; f++) {
      Frame();
      hero.push_back(Hero());
      bar.push_back(Bar());
    }
    const uint8_t lit = INDEX_WHITE, ink = kHeroInk;
    if (on) {
      EXPECT_EQ(hero, (std::vector<uint8_t>{lit, lit, ink, ink, lit, lit, ink, ink}));
      EXPECT_EQ(bar, (std::vector<uint8_t>{lit, lit, kBarInk, kBarInk, lit, lit, kBarInk, kBarInk}));
    } else {
      EXPECT_EQ(hero, std::vector<uint8_t>(8, ink));
      EXPECT_EQ(bar, std::vector<uint8_t>(8, kBarInk));
    }
    EXPECT_EQ(rec->health, 92) << "the flash changes nothing of the loss";
  }
  // one loss off the spikes (an enemy's touch): two frames lit, then as before
  Put(10, 24, "..");
  Enter(50, Stand(25));
  GameRun()->hurtFlash = 1;
  Frame();
  rec->health = 90;
  HudDrawBottom();
  std::vector<uint8_t> hero, bar;
  for (int f = 0; f < 6; f++) {
    Frame();
    hero.push_back(Hero());
    bar.push_back(Bar());
  }
  EXPECT_EQ(hero, (std::vector<uint8_t>{INDEX_WHITE, INDEX_WHITE, kHeroInk, kHeroInk, kHeroInk, kHeroInk}));
  EXPECT_EQ(bar, (std::vector<uint8_t>{INDEX_WHITE, INDEX_WHITE, kBarInk, kBarInk, kBarInk, kBarInk}));
  // health taken (a pick-up) lights nothing
  rec->health = 100;
  Frame();
  EXPECT_EQ(Hero(), kHeroInk);
}

TEST_F(PlayOptions, HurtFlashEndsWithADeath) {
  Put(10, 24, "^^");
  Enter(50, Stand(25));
  GameRun()->hurtFlash = 1;
  rec->health = 2;
  Frame();
  EXPECT_EQ(Hero(), INDEX_WHITE);
  Frame();  // the last point goes
  EXPECT_EQ(rec->deathKind, DEATH_HIT);
  EXPECT_EQ(GameRun()->flashFrames, 0);
}

TEST_F(PlayOptions, FallProtectionHoldsALongFallOnlyWhileTheProtectionAfterASpawnLasts) {
  struct Case {
    bool option, protect, dies;
  } cases[] = {{false, false, true}, {false, true, true}, {true, false, true}, {true, true, false}};
  for (const Case& c : cases) {
    rec->fallCount = 0;  // (a fall goes on through a room entry)
    Enter(50, int16_t(Stand(25) - 2 * 30));
    GameRun()->fallProtection = c.option ? 1 : 0;
    if (c.protect) Protect();
    for (int f = 0; f < 30; f++) Frame();
    ASSERT_EQ(rec->fallCount, 30);
    Frame();  // lands
    EXPECT_EQ(rec->deathKind, c.dies ? DEATH_FALL : DEATH_NONE) << c.option << " " << c.protect;
    EXPECT_EQ(Played(SFX_FALL_DEATH), c.dies) << c.option << " " << c.protect;
    if (!c.dies) {
      EXPECT_EQ(rec->playerY, Stand(25));
      EXPECT_EQ(rec->fallCount, 0);
    }
  }
}

TEST_F(GameFixture, TheGameTakesItsOptionsFromTheEngineAtItsStart) {
  struct Case {
    uint32_t engine;
    uint8_t hurtFlash, fallProtection;
  } cases[] = {{0, 0, 0}, {1u << GAME_OPTION_HURT_FLASH, 1, 0}, {1u << GAME_OPTION_FALL_PROTECTION, 0, 1}, {3, 1, 1}};
  for (const Case& c : cases) {
    SysEngine()->appOptions = c.engine;
    Deliver(EVT_START);
    EXPECT_EQ(GameRun()->hurtFlash, c.hurtFlash) << c.engine;
    EXPECT_EQ(GameRun()->fallProtection, c.fallProtection) << c.engine;
    Deliver(EVT_QUIT);
  }
  // the names the player writes
  const AppOption* options = GameApp()->options;
  EXPECT_STREQ(options[GAME_OPTION_HURT_FLASH].name, "hurt-flash");
  EXPECT_STREQ(options[GAME_OPTION_FALL_PROTECTION].name, "fall-protection");
  EXPECT_EQ(options[2].name, nullptr);
}

}  // namespace

namespace {

// Level 1's shipped replay, headless, with options given: per tick, the hero's
// health and a hash of the frame bitmap; the preferences file at the end.
struct OptionRun {
  std::vector<int16_t> health;
  std::vector<uint64_t> frames;
  std::vector<uint8_t> prefs;
};

OptionRun PlayLevel1(const std::vector<std::string>& options) {
  ScratchUserDir data;
  std::ifstream in(std::string(QUIB_SOURCE_DIR) + "/tests/game/replays/shipped/level1.replay");
  std::stringstream script;
  script << in.rdbuf();
  PlatOptions run = HeadlessRunOptions(data.path, script.str(), 2400);
  run.appOptions = options;
  OptionRun r;
  SetTickHook([&r](uint32_t) {
    r.health.push_back(GameRec()->health);
    int w = 0, h = 0;
    const uint16_t* pixels = PlatHeadlessFrame(&w, &h);
    uint64_t hash = 1469598103934665603ull;
    for (int i = 0; pixels != nullptr && i < w * h; i++) hash = (hash ^ pixels[i]) * 1099511628211ull;
    r.frames.push_back(hash);
  });
  EXPECT_EQ(RunWatched(run), SYS_EXIT_OK);
  SetTickHook(nullptr);
  r.prefs = FileBytes(data.path + "/Quib-preferences.dat");
  return r;
}

TEST(PlayOptionsRun, EachOptionChangesOnlyWhatItSaysOnLevel1sReplay) {
  const OptionRun off = PlayLevel1({});
  ASSERT_EQ(off.frames.size(), 2400u);
  // hurt-flash: the frames of each loss and the one after, nothing else; the same game
  const OptionRun flash = PlayLevel1({"hurt-flash=yes"});
  ASSERT_EQ(flash.frames.size(), off.frames.size());
  EXPECT_EQ(flash.health, off.health);
  EXPECT_EQ(flash.prefs, off.prefs);
  auto lost = [&](size_t t) {  // (t - k wraps round below 0: no loss there)
    return t >= 1 && t < off.health.size() && off.health[t] < off.health[t - 1] && off.health[t] > 0;
  };
  int losses = 0;
  for (size_t t = 1; t < off.frames.size(); t++) {
    const bool differs = flash.frames[t] != off.frames[t];
    EXPECT_TRUE(!differs || lost(t) || lost(t - 1)) << "tick " << t + 1 << ": a frame changed with no loss";
    // a loss after three frames without one lights its frame and the next
    if (lost(t) && !lost(t - 1) && !lost(t - 2) && !lost(t - 3) && t + 1 < off.frames.size()) {
      losses++;
      EXPECT_TRUE(differs && flash.frames[t + 1] != off.frames[t + 1]) << "tick " << t + 1 << ": no flash";
    }
  }
  EXPECT_GT(losses, 0) << "the replay never hurts the hero: nothing was tested";
  // fall-protection: this route never falls to death, so nothing changes
  const OptionRun fall = PlayLevel1({"fall-protection=yes"});
  EXPECT_EQ(fall.frames, off.frames);
  EXPECT_EQ(fall.prefs, off.prefs);
}

}  // namespace
