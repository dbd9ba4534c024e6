// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's keys and a game controller's buttons as the handheld's: the
// controls table of the README and the controls file, through the SDL
// backend (dummy video driver) and the engine's button poll and key
// translation; controllers plugged in and out (SDL's virtual joystick); the
// window's remembered scale and fullscreen choice.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/events/events.h"
#include "tests/common/scratch.h"
#include "tests/common/sdl_events.h"
#include "tests/engine/engine_fixture.h"

namespace {

// Sends made-up SDL key and controller events, and presses on virtual joysticks, through the SDL
// backend, and checks what the engine makes of them: buttons from EvtGetButtons, or a key code
// from EvtTranslateKey on the release message. DesktopKeys starts the modules in SetUp, on dummy
// video and audio drivers. DesktopConfig leaves that out, so its tests can write files or set
// variables first and then call Start. ButtonsOf and CodeOf both let go what they press and drain
// the queue, so the cases of a table do not touch each other.
class DesktopKeys : public ::testing::Test {
 protected:
  // A machine where SDL cannot start skips these tests and does not fail them.
  void SetUp() override {
    if (!Start()) GTEST_SKIP() << "SDL2 cannot start here";
  }
  // Runs after a skipped start too, and after tests that stopped the modules themselves, so
  // SysStopModules is also called with nothing running.
  void TearDown() override { SysStopModules(); }

  // The SDL backend with the config folder at a scratch folder.
  bool Start(const PlatOptions* options = nullptr) {
    // Set before the start, as SDL looks at these variables when it opens video and audio; no
    // display or sound card is then needed.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SysStartup startup;
    startup.modules = SYS_MODULE_MEMORY | SYS_MODULE_KEYS;
    startup.backend = PlatSdlBackend();
    startup.options = options;
    return SysStartModules(startup);
  }

  // For files the backend reads as it starts, so call it before Start.
  void WriteConfig(const char* name, const std::string& text) const {
    std::ofstream(config_.folder.path + "/" + name, std::ios::binary) << text;
  }
  std::string ReadConfig(const char* name) const {
    std::ifstream in(config_.folder.path + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // A member, so the folder is there before SetUp and is removed only after TearDown has stopped
  // the backend.
  ScratchConfigDir config_;

  static bool Any(uint16_t) { return true; }
  static void Drain() { Plat()->removeMessages(Any, 1000); }

  // The buttons the poll reads after a press, which is then let go.
  template <typename Push>
  static ButtonMask ButtonsOf(Push push) {
    push(true);
    const ButtonMask mask = EvtGetButtons();
    push(false);
    // Polls once more so that the release is taken in before the queue is cleared; otherwise the
    // button could still count as held in the next case.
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
    // Passes over what comes before the release, such as the key going down. Only a key-up ends
    // the loop, so push must lead to at least one.
    do {
      Plat()->waitMessage(&m);
    } while (m.kind != PMSG_KEY_UP);
    Drain();
    Event event;
    return EvtTranslateKey(m.value, &event) ? event.code : -1;
  }
};

TEST_F(DesktopKeys, KeysGiveTheButtonsOfTheControlsTable) {
  // A button of 0 means the poll sees nothing. F1, F2 and Escape are such keys: they act through
  // the key event of their release, which MenuActionAndEscapeKeysGiveTheirKeyEvents checks.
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
  // Start and Back give 0 for the same reason as F1 and F2: theirs are key events, not held
  // buttons.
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

TEST_F(DesktopKeys, MenuActionAndEscapeKeysGiveTheirKeyEvents) {
  struct Case {
    SDL_Scancode key;
    int code;
  } keys[] = {{SDL_SCANCODE_F1, KEY_F1}, {SDL_SCANCODE_F2, KEY_F2}, {SDL_SCANCODE_F8, KEY_MENU},
              {SDL_SCANCODE_ESCAPE, KEY_F1}};  // Escape plays the menu-tap button
  for (const Case& c : keys) {
    EXPECT_EQ(CodeOf([&](bool down) { SdlPushKey(c.key, down); }), c.code) << SDL_GetScancodeName(c.key);
  }
  EXPECT_EQ(CodeOf([](bool down) { SdlPushPad(SDL_CONTROLLER_BUTTON_START, down); }), KEY_F1);
  EXPECT_EQ(CodeOf([](bool down) { SdlPushPad(SDL_CONTROLLER_BUTTON_BACK, down); }), KEY_F2);
}

// Tests that write the config folder before the backend starts.
class DesktopConfig : public DesktopKeys {
 protected:
  // Empty on purpose: the inherited SetUp would start the backend before the test has written its
  // files.
  void SetUp() override {}
};

TEST_F(DesktopConfig, TheControlsFileRemapsKeysAndControllerButtons) {
  // What each line takes away is checked too: the jump line frees Left Ctrl, the fire line frees
  // 1, and pad a moves from jump to fire while the left shoulder still jumps. Q stays bound
  // although the name after it is refused.
  WriteConfig("controls.txt", "jump keys = J\nfire keys = Space\nfire pad = a\nquit keys = Q, Nonsense\n");
  // Begun before Start, because the bad line is reported while the backend starts.
  testing::internal::CaptureStderr();
  if (!Start()) GTEST_SKIP() << "SDL2 cannot start here";
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("line 4: unknown key \"Nonsense\""), std::string::npos) << said;
  struct Case {
    SDL_Scancode key;
    ButtonMask button;
  } keys[] = {{SDL_SCANCODE_J, BTN_JUMP},   {SDL_SCANCODE_SPACE, BTN_KEY1}, {SDL_SCANCODE_1, 0},
              {SDL_SCANCODE_LCTRL, 0},      {SDL_SCANCODE_UP, BTN_UP},      {SDL_SCANCODE_RSHIFT, BTN_ACTION}};
  for (const Case& c : keys) {
    EXPECT_EQ(ButtonsOf([&](bool down) { SdlPushKey(c.key, down); }), c.button) << SDL_GetScancodeName(c.key);
  }
  EXPECT_EQ(ButtonsOf([](bool down) { SdlPushPad(SDL_CONTROLLER_BUTTON_A, down); }), ButtonMask(BTN_KEY1));
  EXPECT_EQ(ButtonsOf([](bool down) { SdlPushPad(SDL_CONTROLLER_BUTTON_LEFTSHOULDER, down); }),
            ButtonMask(BTN_JUMP));
  EXPECT_EQ(CodeOf([](bool down) { SdlPushKey(SDL_SCANCODE_Q, down); }), KEY_ESCAPE);
  // Escape plays its default, the menu-tap button, still
  EXPECT_EQ(CodeOf([](bool down) {
              // CodeOf stops at the first release, so K, pushed behind Escape, is there to end the
              // wait: if Escape gave no key-up, the answer would be 'K' and not KEY_F1.
              SdlPushKey(SDL_SCANCODE_ESCAPE, down);
              SdlPushKey(SDL_SCANCODE_K, down);
            }),
            KEY_F1);
  // A key bound to no button gives its own letter.
  EXPECT_EQ(CodeOf([](bool down) { SdlPushKey(SDL_SCANCODE_K, down); }), 'K');
}

// A virtual joystick, as SDL's joystick layer sees one plugged in: a game
// controller whose raw button i is controller button i, or a plain joystick
// that is a controller only where a mapping names it.
struct VirtualPad {
  // The place in SDL's device list, which can shift as devices come and go; id stays with this
  // device, so Unplug searches by id.
  int index = -1;
  SDL_JoystickID id = -1;
  // Null when attaching failed and again after Unplug; Ok and Unplug go by it.
  SDL_Joystick* handle = nullptr;
  explicit VirtualPad(bool controller = true) {
    SDL_VirtualJoystickDesc desc;
    // Fields not set below have to be zero, among them the two masks of a plain joystick.
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = controller ? SDL_JOYSTICK_TYPE_GAMECONTROLLER : SDL_JOYSTICK_TYPE_UNKNOWN;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    if (controller) {
      // One bit for each button SDL names: 1 shifted by the count, less 1, sets the bits from 0 to
      // count - 1.
      desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
      desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    }
    desc.name = "Quib Virtual Pad";
    index = SDL_JoystickAttachVirtualEx(&desc);
    // Leaves handle null, which tests see through Ok; most of them then skip.
    if (index < 0) return;
    id = SDL_JoystickGetDeviceInstanceID(index);
    handle = SDL_JoystickOpen(index);
  }
  bool Ok() const { return handle != nullptr; }
  // Sets the state only; the tests poll with EvtGetButtons afterwards for the backend to notice
  // it.
  void Press(int button, bool down) const { SDL_JoystickSetVirtualButton(handle, button, down ? 1 : 0); }
  // the GUID as a mapping names it: without the name's checksum (characters 4 to 7)
  std::string Guid() const {
    char text[64];
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), text, sizeof text);
    std::string guid = text;
    if (guid.size() == 32) guid.replace(4, 4, "0000");
    return guid;
  }
  void Unplug() {
    // Lets a test unplug early and the destructor still call this at the end of the scope.
    if (handle == nullptr) return;
    SDL_JoystickClose(handle);
    handle = nullptr;
    // The device may have moved in the list since it was attached, so its present index is looked
    // up before detaching.
    for (int i = 0; i < SDL_NumJoysticks(); i++) {
      if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    }
  }
  ~VirtualPad() { Unplug(); }
};

TEST_F(DesktopKeys, AControllerPluggedInAndOutWhileTheGameRunsIsPickedUp) {
  VirtualPad pad;
  if (!pad.Ok()) GTEST_SKIP() << "no virtual joystick: " << SDL_GetError();
  EvtGetButtons();  // the added event opens it
  ASSERT_NE(SDL_GameControllerFromInstanceID(pad.id), nullptr) << "opened by the backend";
  pad.Press(SDL_CONTROLLER_BUTTON_A, true);
  // The first poll after the press meets the button's event; the second has no new event and must
  // still report it.
  EXPECT_EQ(EvtGetButtons(), ButtonMask(BTN_JUMP));
  EXPECT_EQ(EvtGetButtons(), ButtonMask(BTN_JUMP)) << "held, read from the open controller";
  pad.Press(SDL_CONTROLLER_BUTTON_A, false);
  EvtGetButtons();
  EXPECT_EQ(EvtGetButtons(), ButtonMask(0));
  pad.Press(SDL_CONTROLLER_BUTTON_X, true);
  EXPECT_EQ(EvtGetButtons(), ButtonMask(BTN_KEY1));
  pad.Unplug();  // while its button is held
  EvtGetButtons();
  EXPECT_EQ(SDL_GameControllerFromInstanceID(pad.id), nullptr) << "closed on the removed event";
  // X was never let go, so this shows that a controller's held buttons go with it.
  EXPECT_EQ(EvtGetButtons(), ButtonMask(0));
  VirtualPad again;
  ASSERT_TRUE(again.Ok());
  EvtGetButtons();
  EXPECT_NE(SDL_GameControllerFromInstanceID(again.id), nullptr) << "a second plug-in is picked up too";
  Drain();
}

// Mappings from SDL_GAMECONTROLLERCONFIG and from the player's
// gamecontrollerdb.txt make a plain joystick a controller, raw button 1 its A.
TEST_F(DesktopConfig, ControllerMappingsFromTheEnvironmentAndTheConfigFolderAreHonoured) {
  std::string guid;
  // The mapping needs the GUID before the backend starts, so the joystick subsystem is started
  // alone for a probe and stopped again.
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0) {
    VirtualPad probe(false);
    if (probe.Ok()) guid = probe.Guid();
    // Done by hand: the destructor would run only at the end of the block, after the subsystem has
    // been shut down.
    probe.Unplug();
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  }
  if (guid.empty()) GTEST_SKIP() << "no virtual joystick: " << SDL_GetError();
  // a:b1 makes raw button 1 the controller's A and b:b0 makes raw 0 its B, the reverse of the
  // numbering of an unmapped controller. Raw button 1 giving jump therefore proves that the
  // mapping was used. SDL applies the line only on the platform it names.
  const std::string mapping = guid + ",Quib Remapped Pad,a:b1,b:b0,platform:Linux,";
  struct Case {
    const char* what;
    bool environment;
  } cases[] = {{"SDL_GAMECONTROLLERCONFIG", true}, {"gamecontrollerdb.txt", false}};
  for (const Case& c : cases) {
    // Each case supplies the mapping by one way alone, and before Start.
    if (c.environment) setenv("SDL_GAMECONTROLLERCONFIG", mapping.c_str(), 1);
    else WriteConfig("gamecontrollerdb.txt", "# a comment\n" + mapping + "\n");
    ASSERT_TRUE(Start()) << c.what;
    {
      // In a block of its own, so the pad is unplugged before the modules stop.
      VirtualPad pad(false);
      ASSERT_TRUE(pad.Ok()) << c.what;
      EvtGetButtons();
      SDL_GameController* opened = SDL_GameControllerFromInstanceID(pad.id);
      ASSERT_NE(opened, nullptr) << c.what;
      // The name appears only in the mapping, so it shows which one SDL matched.
      EXPECT_STREQ(SDL_GameControllerName(opened), "Quib Remapped Pad") << c.what;
      pad.Press(1, true);
      EXPECT_EQ(EvtGetButtons(), ButtonMask(BTN_JUMP)) << c.what;
      pad.Press(1, false);
      EvtGetButtons();
    }
    Drain();
    SysStopModules();
    // Both sources are removed after each case, so the file's case cannot pass on the variable's
    // mapping.
    unsetenv("SDL_GAMECONTROLLERCONFIG");
    std::remove((config_.folder.path + "/gamecontrollerdb.txt").c_str());
  }
}

TEST_F(DesktopConfig, TheWindowRemembersItsScaleAndFullscreenBetweenRuns) {
  ScratchDir runtime("quib-runtime");
  const char* oldRuntime = std::getenv("XDG_RUNTIME_DIR");
  // A copy, since the pointer from getenv need not stay valid once setenv changes the variable;
  // further down oldRuntime is only compared with null.
  const std::string keep = oldRuntime != nullptr ? oldRuntime : "";
  setenv("XDG_RUNTIME_DIR", runtime.path.c_str(), 1);
  PlatOptions first;
  // Starts at 2 so that the scale = 1 found in the file must come from the Page Down key and not
  // from these options.
  first.scale = 2;
  ASSERT_TRUE(Start(&first));
  ASSERT_EQ(Plat()->createWindow("Quib"), PLAT_WINDOW_OPEN);
  SdlPushKey(SDL_SCANCODE_PAGEDOWN, true);  // scale 1
  SdlPushKey(SDL_SCANCODE_PAGEDOWN, false);
  SdlPushKey(SDL_SCANCODE_F11, true);       // fullscreen
  SdlPushKey(SDL_SCANCODE_F11, false);
  // The only call between the key pushes and destroyWindow, so it is here that the backend takes
  // the keys in.
  Drain();
  Plat()->destroyWindow();
  SysStopModules();
  EXPECT_NE(ReadConfig("window.txt").find("scale = 1\nfullscreen = yes\n"), std::string::npos)
      << ReadConfig("window.txt");

  // the next run, with no options, starts as the last one ended (and says so again at its end)
  ASSERT_TRUE(Start());
  // With null options the run has only window.txt to go by, and the file must read the same once
  // this window is gone.
  ASSERT_EQ(Plat()->createWindow("Quib"), PLAT_WINDOW_OPEN);
  Drain();
  Plat()->destroyWindow();
  EXPECT_NE(ReadConfig("window.txt").find("scale = 1\nfullscreen = yes\n"), std::string::npos)
      << ReadConfig("window.txt");
  if (oldRuntime != nullptr) setenv("XDG_RUNTIME_DIR", keep.c_str(), 1);
  else unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
