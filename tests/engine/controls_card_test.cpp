// SPDX-License-Identifier: GPL-3.0-or-later
// The controls card of a first start, on the headless backend given a card
// of its own (the real headless backend has none): shown after the start
// event in the application's fonts, holding the ticks back until a key or
// the stylus is let go, seen by the game in nothing; never again once the
// preferences file is there.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/platform/backend.h"
#include "engine/events/events.h"
#include "engine/gfx/gfx.h"
#include "engine/platform/headless.h"
#include "tests/engine/engine_fixture.h"

namespace {

bool TestCard(PlatCard* card) {
  PlatCardAdd(card, "jump", "space");
  PlatCardAdd(card, "", "or a game controller");
  PlatCardFooter(card, "press any key");
  return true;
}

struct CardRun {
  int code;
  int ticks;        // tick events the game got
  bool typedQ;      // the game got the key event of Q
  bool sawStylus;   // ... or a stylus event
  std::vector<std::string> texts;
};

CardRun RunWithCard(const std::string& script) {
  FakeReset();
  PlatformBackend backend = *PlatHeadlessBackend();
  backend.controlsCard = TestCard;
  CardRun r{};
  r.code = SysRunBackend(FakeApp(), &backend, EngineRun{script, 0}.Options());
  for (const Event& e : Fake().events) {
    if (e.type == EVT_TICK) r.ticks++;
    if (e.type == EVT_KEY && e.code == 'Q') r.typedQ = true;
    if (e.type == EVT_STYLUS) r.sawStylus = true;
  }
  r.texts = Fake().texts;
  return r;
}

TEST(ControlsCard, AFirstStartShowsTheCardAndTheGameWaitsUnseenUntilAKeyIsLetGo) {
  ScratchDataDir data;
  const CardRun first = RunWithCard("3 down Q\n5 up Q\n9 quit\n");
  EXPECT_EQ(first.code, SYS_EXIT_OK);
  EXPECT_EQ(first.texts, (std::vector<std::string>{"CONTROLS", "JUMP", "SPACE", "", "OR A GAME CONTROLLER",
                                                   "PRESS ANY KEY"}));
  // timer messages 1 to 8 came before the close; 1 to 4, before the key was let go, were the card's
  EXPECT_EQ(first.ticks, 4);
  EXPECT_FALSE(first.typedQ) << "the key that put the card away is the card's";
  EXPECT_EQ(Fake().events.front().type, EVT_START);
  EXPECT_EQ(Fake().events.back().type, EVT_QUIT);

  // the preferences file is there now: no card, every tick, every key
  const CardRun next = RunWithCard("3 down Q\n5 up Q\n9 quit\n");
  EXPECT_TRUE(next.texts.empty());
  EXPECT_EQ(next.ticks, 8);
  EXPECT_TRUE(next.typedQ);
}

TEST(ControlsCard, TheStylusPutsItAwayAndClosingTheWindowAtTheCardEndsTheGame) {
  {
    ScratchDataDir data;
    const CardRun r = RunWithCard("2 touch 100 150\n3 lift\n6 quit\n");
    EXPECT_EQ(r.ticks, 3);
    EXPECT_FALSE(r.sawStylus);
    EXPECT_EQ(r.texts.size(), 6u);
  }
  {
    ScratchDataDir data;
    const CardRun r = RunWithCard("4 quit\n");
    EXPECT_EQ(r.code, SYS_EXIT_OK);
    EXPECT_EQ(r.ticks, 0);
    EXPECT_EQ(Fake().events.back().type, EVT_QUIT);
    EXPECT_TRUE(RunWithCard("2 quit\n").texts.empty()) << "saved at the card: no card the next time";
  }
}

TEST(ControlsCard, TheCardLiesInTheGamesFrameOnABlankDisplay) {
  FakeReset();
  SysStartup startup;
  startup.modules = SYS_MODULE_MEMORY | SYS_MODULE_GRAPHICS;
  startup.app = FakeApp();
  ASSERT_TRUE(SysStartModules(startup));
  Surface* surface = GfxCreateSurface(240, 320);
  ASSERT_NE(surface, nullptr);
  std::fill(surface->pixels, surface->pixels + 240 * 320, uint8_t(0));
  PlatCard card{};
  TestCard(&card);
  SysCardDraw(surface, card);
  int inside = 0, outside = 0;
  for (int y = 0; y < 320; y++) {
    for (int x = 0; x < 240; x++) {
      if (surface->pixels[y * 240 + x] == 0) continue;
      if (x >= 40 && x < 200 && y >= 80 && y < 240) inside++;
      else outside++;
    }
  }
  EXPECT_GT(inside, 0);
  EXPECT_EQ(outside, 0);
  // the title centred on the frame's top, the footer on its bottom row of text
  EXPECT_EQ(surface->pixels[(80 + 6) * 240 + 120], 7);
  EXPECT_EQ(surface->pixels[(80 + 6) * 240 + 120 - 16], 7);
  EXPECT_EQ(surface->pixels[(80 + 6) * 240 + 120 - 17], 0);
  GfxFreeSurface(surface);
  SysStopModules();
}

}  // namespace
