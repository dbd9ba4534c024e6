// The desktop's keys and a game controller's buttons as the handheld's: the
// controls table of the README, through the SDL backend (dummy video driver)
// and the engine's button poll and key translation.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/events/events.h"
#include "tests/common/sdl_events.h"
#include "tests/engine/engine_fixture.h"

namespace {

class DesktopKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SysStartup startup;
    startup.modules = SYS_MODULE_MEMORY | SYS_MODULE_KEYS;
    startup.backend = PlatSdlBackend();
    if (!SysStartModules(startup)) GTEST_SKIP() << "SDL2 cannot start here";
  }
  void TearDown() override { SysStopModules(); }

  static bool Any(uint16_t) { return true; }
  static void Drain() { Plat()->removeMessages(Any, 1000); }

  // The buttons the poll reads after a press, which is then let go.
  template <typename Push>
  static ButtonMask ButtonsOf(Push push) {
    push(true);
    const ButtonMask mask = EvtGetButtons();
    push(false);
    EvtGetButtons();
    Drain();
    return mask;
  }

  // The key event code of the release; -1 when it makes none.
  template <typename Push>
  static int CodeOf(Push push) {
    push(true);
    push(false);
    PlatMessage m{};
    do {
      Plat()->waitMessage(&m);
    } while (m.kind != PMSG_KEY_UP);
    Drain();
    Event event;
    return EvtTranslateKey(m.value, &event) ? event.code : -1;
  }
};

TEST_F(DesktopKeys, KeysGiveTheButtonsOfTheControlsTable) {
  struct Case {
    SDL_Scancode key;
    ButtonMask button;
  } cases[] = {
      {SDL_SCANCODE_UP, BTN_UP},         {SDL_SCANCODE_2, BTN_UP},          {SDL_SCANCODE_DOWN, BTN_DOWN},
      {SDL_SCANCODE_8, BTN_DOWN},        {SDL_SCANCODE_LEFT, BTN_LEFT},     {SDL_SCANCODE_4, BTN_LEFT},
      {SDL_SCANCODE_RIGHT, BTN_RIGHT},   {SDL_SCANCODE_6, BTN_RIGHT},       {SDL_SCANCODE_RETURN, BTN_ACTION},
      {SDL_SCANCODE_5, BTN_ACTION},      {SDL_SCANCODE_RSHIFT, BTN_ACTION}, {SDL_SCANCODE_SPACE, BTN_JUMP},
      {SDL_SCANCODE_LCTRL, BTN_JUMP},    {SDL_SCANCODE_LALT, BTN_JUMP},     {SDL_SCANCODE_RCTRL, BTN_JUMP},
      {SDL_SCANCODE_TAB, BTN_JUMP},      {SDL_SCANCODE_BACKSPACE, BTN_JUMP}, {SDL_SCANCODE_0, BTN_JUMP},
      {SDL_SCANCODE_7, BTN_JUMP},        {SDL_SCANCODE_9, BTN_JUMP},        {SDL_SCANCODE_F3, BTN_JUMP},
      {SDL_SCANCODE_F4, BTN_JUMP},       {SDL_SCANCODE_F9, BTN_JUMP},       {SDL_SCANCODE_1, BTN_KEY1},
      {SDL_SCANCODE_3, BTN_KEY3},        {SDL_SCANCODE_F8, BTN_MENU},       {SDL_SCANCODE_F1, 0},
      {SDL_SCANCODE_F2, 0},              {SDL_SCANCODE_ESCAPE, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ButtonsOf([&](bool down) { SdlPushKey(c.key, down); }), c.button) << SDL_GetScancodeName(c.key);
  }
}

TEST_F(DesktopKeys, ControllerButtonsGiveTheButtonsOfTheControlsTable) {
  struct Case {
    SDL_GameControllerButton pad;
    ButtonMask button;
  } cases[] = {
      {SDL_CONTROLLER_BUTTON_DPAD_UP, BTN_UP},      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, BTN_DOWN},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, BTN_LEFT},  {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, BTN_RIGHT},
      {SDL_CONTROLLER_BUTTON_B, BTN_ACTION},        {SDL_CONTROLLER_BUTTON_A, BTN_JUMP},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, BTN_JUMP}, {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, BTN_JUMP},
      {SDL_CONTROLLER_BUTTON_X, BTN_KEY1},          {SDL_CONTROLLER_BUTTON_Y, BTN_KEY3},
      {SDL_CONTROLLER_BUTTON_START, 0},             {SDL_CONTROLLER_BUTTON_BACK, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ButtonsOf([&](bool down) { SdlPushPad(c.pad, down); }), c.button) << int(c.pad);
  }
}

TEST_F(DesktopKeys, MenuActionAndQuitKeysGiveTheirKeyEvents) {
  struct Case {
    SDL_Scancode key;
    int code;
  } keys[] = {{SDL_SCANCODE_F1, KEY_F1}, {SDL_SCANCODE_F2, KEY_F2}, {SDL_SCANCODE_F8, KEY_MENU},
              {SDL_SCANCODE_ESCAPE, KEY_ESCAPE}};
  for (const Case& c : keys) {
    EXPECT_EQ(CodeOf([&](bool down) { SdlPushKey(c.key, down); }), c.code) << SDL_GetScancodeName(c.key);
  }
  EXPECT_EQ(CodeOf([](bool down) { SdlPushPad(SDL_CONTROLLER_BUTTON_START, down); }), KEY_F1);
  EXPECT_EQ(CodeOf([](bool down) { SdlPushPad(SDL_CONTROLLER_BUTTON_BACK, down); }), KEY_F2);
}

}  // namespace
