// SPDX-License-Identifier: GPL-3.0-or-later
// A game record and a screen surface for the blitters, without the engine:
// every pixel block sits between guard bytes that must stay untouched.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/api/api.h"
#include "game/draw/draw.h"
#include "game/play/play.h"

// Bytes with a guard stretch before and after; the guards must keep 0xA5.
struct GuardedBlock {
  static constexpr size_t kGuard = 4096;
  static constexpr uint8_t kGuardValue = 0xA5;
  std::vector<uint8_t> bytes;
  explicit GuardedBlock(size_t size = 0, uint8_t fill = 0) : bytes(size + 2 * kGuard, kGuardValue) {
    std::memset(bytes.data() + kGuard, fill, size);
  }
  uint8_t* data() { return bytes.data() + kGuard; }
  size_t size() const { return bytes.size() - 2 * kGuard; }
  bool GuardsIntact() const {
    for (size_t i = 0; i < kGuard; i++) {
      if (bytes[i] != kGuardValue || bytes[bytes.size() - 1 - i] != kGuardValue) return false;
    }
    return true;
  }
};

class DrawRig : public ::testing::Test {
 protected:
  // A screen of width x height filled with fill; the frame centred in it.
  void Screen(int width, int height, uint8_t fill = 50) {
    screen = GuardedBlock(static_cast<size_t>(width) * height, fill);
    rec->screenPitch = static_cast<int16_t>(width);
    rec->screenRows = static_cast<int16_t>(height);
    rec->frameOriginX = static_cast<int16_t>((width - 160) / 2);
    rec->frameOriginY = static_cast<int16_t>((height - 160) / 2);
    GameLink()->screenPixels = screen.data();
  }
  void SetUp() override {
    record = std::make_unique<GameRecord>();
    std::memset(record.get(), 0, sizeof(GameRecord));
    rec = record.get();
    SysSetGameRecord(rec);
    std::memset(GameLink(), 0, sizeof(GameLinks));
    Screen(240, 320);
  }
  void TearDown() override {
    EXPECT_TRUE(screen.GuardsIntact());
    EXPECT_TRUE(buffer.GuardsIntact());
    SysSetGameRecord(nullptr);
    std::memset(GameLink(), 0, sizeof(GameLinks));
  }
  uint8_t* Pixels() { return screen.data(); }
  // Frame pixel (x, y); may lie in the border.
  uint8_t& At(int x, int y) { return screen.data()[(rec->frameOriginY + y) * rec->screenPitch + rec->frameOriginX + x]; }

  std::unique_ptr<GameRecord> record;
  GameRecord* rec = nullptr;
  GuardedBlock screen;
  GuardedBlock buffer{160 * 160};  // a 160-wide buffer
};
