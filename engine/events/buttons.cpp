// The button poll: groups of held keys as ButtonMask bits.
#include "engine/core/core.h"
#include "engine/events/events.h"

namespace {
struct ButtonKey {
  uint8_t key;
  uint32_t button;
};

// asked in this order, every one
constexpr ButtonKey kButtonKeys[] = {
    {VK_LEFT, BTN_LEFT},   {VK_RIGHT, BTN_RIGHT}, {VK_UP, BTN_UP},    {VK_DOWN, BTN_DOWN},
    {VK_RETURN, BTN_ACTION}, {'1', BTN_KEY1},     {'2', BTN_UP},      {'3', BTN_KEY3},
    {'4', BTN_LEFT},       {'5', BTN_ACTION},     {'6', BTN_RIGHT},   {'7', BTN_JUMP},
    {'8', BTN_DOWN},       {'9', BTN_JUMP},       {'0', BTN_JUMP},    {VK_F8, BTN_MENU},
    {VK_F9, BTN_JUMP},     {VK_ACTION86, BTN_ACTION},
};

// the jump group: every key is asked, so that none keeps its "pressed since
// the last poll" latch past a release
constexpr uint8_t kJumpButtons[] = {0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, VK_F3, VK_F4};

bool IsKeyMessage(uint16_t kind) { return PlatIsKeyMessage(kind); }
}  // namespace

ButtonMask EvtGetButtons() {
  if (SysEngine()->platform == nullptr || Plat() == nullptr) return 0;
  ButtonMask mask = 0;
  for (const ButtonKey& k : kButtonKeys) {
    if (Plat()->keyHeld(k.key)) mask |= k.button;
  }
  for (uint8_t key : kJumpButtons) {
    if (Plat()->keyHeld(key)) mask |= BTN_JUMP;
  }
  Plat()->removeMessages(IsKeyMessage, 1);
  return mask;
}

// The handheld's shell launches programs from these buttons; on a desktop
// nothing needs taking, so grabbing is a no-op kept for the call order.
void EvtGrabButtons() {}
void EvtReleaseButtons() {}
