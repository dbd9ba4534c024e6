// SPDX-License-Identifier: GPL-3.0-or-later
// The game over the engine's memory, event queue and graphics (no backend),
// with resources from a pack made by the test.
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

// A valid S404 block with one more, never read, bit-stream word below the stream.
inline std::vector<uint8_t> S404WithSpareWord(std::vector<uint8_t> block) {
  const uint32_t packed = uint32_t(block[12]) << 24 | block[13] << 16 | block[14] << 8 | block[15];
  const uint32_t grown = packed + 2;
  for (int i = 0; i < 4; i++) block[12 + i] = uint8_t(grown >> (24 - 8 * i));
  block.insert(block.begin() + S404_HEADER_SIZE, {0x12, 0x34});
  return block;
}

class GameFixture : public ::testing::Test {
 protected:
  // The display; set before SetUp runs (in a derived constructor).
  int width = 240;
  int height = 320;

  void SetUp() override {
    SysStartup startup;
    startup.modules = SYS_MODULE_MEMORY | SYS_MODULE_EVENTS | SYS_MODULE_GRAPHICS;
    startup.app = GameApp();
    startup.width = width;
    startup.height = height;
    ASSERT_TRUE(SysStartModules(startup));
    SysEngine()->hasStylus = 0;
    UsePack();
    ASSERT_TRUE(GameCreate());
    rec = GameRec();
  }

  void TearDown() override {
    GameDestroy();
    ResUsePack(nullptr);
    SysStopModules();
  }

  // Resources the game finds in place of the built-in pack; a later one
  // replaces an earlier one of the same number.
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
  std::vector<PackEntry> resources;
  std::vector<uint8_t> packBytes;
  ResPack pack{};
};
