// The game over the engine's memory, event queue and graphics, with a
// stand-in platform record and resources from a pack made by the test.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/core.h"
#include "engine/data/data.h"
#include "engine/events/events.h"
#include "engine/gfx/gfx.h"
#include "game/frontend/frontend.h"
#include "game/play/play.h"
#include "tools/quibpack/quibpack.h"

class GameFixture : public ::testing::Test {
 protected:
  // The display; set before SetUp runs (in a derived constructor).
  int width = 240;
  int height = 320;

  void SetUp() override {
    ASSERT_TRUE(SysMemoryInit());
    std::memset(&platform, 0, sizeof platform);
    platform.audioStream = -1;
    SysEngine()->platform = &platform;
    SysEngine()->screenWidth = static_cast<uint16_t>(width);
    SysEngine()->screenHeight = static_cast<uint16_t>(height);
    SysEngine()->hasStylus = 0;
    ASSERT_TRUE(EvtQueueInit());
    ASSERT_TRUE(GfxInitialize());
    UsePack();
    ASSERT_TRUE(GameCreate());
    rec = GameRec();
  }

  void TearDown() override {
    GameDestroy();
    GfxShutdown();
    EvtQueueShutdown();
    ResUsePack(nullptr);
    SysEngine()->platform = nullptr;
    SysMemoryShutdown();
  }

  // Resources the game finds in place of the built-in pack.
  // A later one of the same number takes the place of the earlier.
  void Provide(ResourceId id, std::vector<uint8_t> bytes) {
    std::erase_if(resources, [id](const PackEntry& e) { return e.id == id; });
    resources.push_back(PackEntry{id, std::move(bytes)});
    UsePack();
  }
  void ProvideCrunched(ResourceId id, const std::vector<uint8_t>& plain) {
    Provide(id, S404Crunch(plain.data(), static_cast<uint32_t>(plain.size())));
  }

  void Deliver(int16_t type, uint8_t code = 0) {
    Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    e.code = code;
    EXPECT_TRUE(GameHandleEvent(&e));
  }

  bool QuitPosted() {
    while (EvtPending()) {
      Event e;
      EvtNext(&e);
      if (e.type == EVT_QUIT) return true;
    }
    return false;
  }

  GameRecord* rec = nullptr;

 private:
  void UsePack() {
    packBytes = PackWrite(resources);
    pack = ResPack{packBytes.data(), static_cast<uint32_t>(packBytes.size())};
    ResUsePack(&pack);
  }
  PlatformRecord platform;
  std::vector<PackEntry> resources;
  std::vector<uint8_t> packBytes;
  ResPack pack{};
};
