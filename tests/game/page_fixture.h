// SPDX-License-Identifier: GPL-3.0-or-later
// The game with its shipped assets over the headless backend: ticks come
// from its virtual clock (40 ms each) and the test holds the buttons.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "engine/data/data.h"
#include "engine/platform/headless.h"
#include "engine/platform/options.h"
#include "engine/platform/platform.h"
#include "game/formats/formats.h"
#include "game/frontend/frontend.h"
#include "tests/game/game_fixture.h"

namespace page_rig {
struct Input {
  bool held[256];
  int16_t x, y;
};
inline Input gInput;
inline PlatformBackend gBackend;

inline bool KeyHeld(uint8_t vk) { return gInput.held[vk]; }
inline void LastPos(int16_t* x, int16_t* y) {
  *x = gInput.x;
  *y = gInput.y;
}
inline bool NoAudio(const PlatAudioSpec&) { return false; }
}  // namespace page_rig

class PageRig : public GameFixture {
 protected:
  void SetUp() override {
    std::memset(&page_rig::gInput, 0, sizeof page_rig::gInput);
    page_rig::gBackend = *PlatHeadlessBackend();
    page_rig::gBackend.keyHeld = page_rig::KeyHeld;
    page_rig::gBackend.lastMessagePos = page_rig::LastPos;
    page_rig::gBackend.openAudio = page_rig::NoAudio;
    PlatOptions options;
    options.headless = true;
    ASSERT_TRUE(PlatHeadlessBackend()->open(options));
    PlatSelect(&page_rig::gBackend);
    GameFixture::SetUp();
    ResUsePack(nullptr);  // the assets built into the program
    Deliver(EVT_START);
    links = GameLink();
  }

  void TearDown() override {
    std::memset(&page_rig::gInput, 0, sizeof page_rig::gInput);  // the quit's screen switch waits for a lift
    Deliver(EVT_QUIT);
    GameFixture::TearDown();
    PlatSelect(nullptr);
    PlatHeadlessBackend()->close();
  }

  // Moves the virtual clock on to the next timer message, without the tick.
  void Advance() {
    PlatMessage message;
    do {
      ASSERT_TRUE(Plat()->waitMessage(&message));
    } while (message.kind != PMSG_TIMER);
  }
  void Tick() {
    Advance();
    Deliver(EVT_TICK);
  }
  void Ticks(int n) {
    for (int i = 0; i < n; i++) Tick();
  }
  // Ticks until done holds, at most limit of them; false when it never did.
  bool TickUntil(const std::function<bool()>& done, int limit = 5000) {
    for (int i = 0; i < limit; i++) {
      if (done()) return true;
      Tick();
    }
    return done();
  }

  // Buttons held from now on, as a ButtonMask.
  void Hold(uint32_t buttons) {
    struct Key {
      uint32_t button;
      uint8_t vk;
    } keys[] = {{BTN_UP, VK_UP},        {BTN_DOWN, VK_DOWN}, {BTN_LEFT, VK_LEFT}, {BTN_RIGHT, VK_RIGHT},
                {BTN_ACTION, VK_RETURN}, {BTN_JUMP, '7'},     {BTN_KEY1, '1'},     {BTN_KEY3, '3'},
                {BTN_MENU, VK_F8}};
    for (const Key& k : keys) page_rig::gInput.held[k.vk] = (buttons & k.button) != 0;
  }
  // Held for one tick, let go for the next.
  void Press(uint32_t buttons) {
    Hold(buttons);
    Tick();
    Hold(0);
    Tick();
  }
  void Touch(bool down) {
    SysEngine()->hasStylus = 1;
    page_rig::gInput.held[VK_LBUTTON] = down;
    page_rig::gInput.x = 120;
    page_rig::gInput.y = 160;
  }

  // Frame pixel (x, y) of the screen surface.
  uint8_t At(int x, int y) const {
    return links->screenPixels[(rec->frameOriginY + y) * rec->screenPitch + rec->frameOriginX + x];
  }
  std::vector<uint8_t> Frame() const {
    std::vector<uint8_t> frame(160 * 160);
    for (int y = 0; y < 160; y++) {
      for (int x = 0; x < 160; x++) frame[y * 160 + x] = At(x, y);
    }
    return frame;
  }
  // A shipped 160 x 160 picture, unpacked.
  static std::vector<uint8_t> Picture(ResourceId id) {
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    std::vector<uint8_t> picture(160 * 160);
    EXPECT_TRUE(ResPackFind(ResBuiltinPack(), id, &data, &size)) << id;
    EXPECT_TRUE(S404Decrunch(data, size, picture.data(), static_cast<uint32_t>(picture.size()))) << id;
    return picture;
  }
  std::vector<uint8_t> Clean() const { return std::vector<uint8_t>(links->cleanPixels, links->cleanPixels + 160 * 160); }

  // Enters the main menu as another page would, and waits for it to run.
  void StartMenu() {
    rec->introState = 0;
    rec->hiscoreState = 0;
    rec->menuState = MENU_ENTER;
    ASSERT_TRUE(TickUntil([&] { return rec->menuState == MENU_RUN; }));
  }

  // The song loaded and a mark in its replay state that a reload clears.
  uint16_t Song() const { return rec->sound.currentModule; }
  void MarkReplay() { rec->sound.row = 17; }
  bool ReplayMarked() const { return rec->sound.row == 17; }

  GameLinks* links = nullptr;
};
