// SPDX-License-Identifier: GPL-3.0-or-later
// The handheld's keys: the button poll, which turns held keys into
// ButtonMask bits, and the key translation, which turns released keys into
// key events unless the key mask suppresses their button. Both read one table.
#include <cstring>

#include "engine/core/core.h"
#include "engine/events/events.h"

namespace {
struct KeyRow {
  uint8_t key;       // virtual key
  uint8_t code;      // its key event's code
  uint32_t button;   // the ButtonMask bit it holds, which also suppresses its event; 0: not polled, never suppressed
};

// In the order the button poll asks them; every key with a button is asked,
// so that none keeps its "pressed since the last poll" latch past a release.
constexpr KeyRow kKeyRows[] = {
    {VK_LEFT, KEY_LEFT, BTN_LEFT},
    {VK_RIGHT, KEY_RIGHT, BTN_RIGHT},
    {VK_UP, KEY_UP, BTN_UP},
    {VK_DOWN, KEY_DOWN, BTN_DOWN},
    {VK_RETURN, KEY_ACTION, BTN_ACTION},
    {'1', KEY_KEY1, BTN_KEY1},
    {'2', KEY_UP, BTN_UP},
    {'3', KEY_KEY3, BTN_KEY3},
    {'4', KEY_LEFT, BTN_LEFT},
    {'5', KEY_ACTION, BTN_ACTION},
    {'6', KEY_RIGHT, BTN_RIGHT},
    {'7', KEY_JUMP, BTN_JUMP},
    {'8', KEY_DOWN, BTN_DOWN},
    {'9', KEY_JUMP, BTN_JUMP},
    {'0', KEY_JUMP, BTN_JUMP},
    {VK_F8, KEY_MENU, BTN_MENU},
    {VK_F9, KEY_JUMP, BTN_JUMP},
    {VK_ACTION86, KEY_ACTION, BTN_ACTION},
    // the application buttons and F3, F4: the jump group the shell gives up
    {VK_APP1, KEY_JUMP, BTN_JUMP},
    {VK_APP1 + 1, KEY_JUMP, BTN_JUMP},
    {VK_APP1 + 2, KEY_JUMP, BTN_JUMP},
    {VK_APP1 + 3, KEY_JUMP, BTN_JUMP},
    {VK_APP1 + 4, KEY_JUMP, BTN_JUMP},
    {VK_APP6, KEY_JUMP, BTN_JUMP},
    {VK_F3, KEY_JUMP, BTN_JUMP},
    {VK_F4, KEY_JUMP, BTN_JUMP},
    // keys of no button: events only
    {VK_ESCAPE, KEY_ESCAPE, 0},
    {VK_F1, KEY_F1, 0},
    {VK_F2, KEY_F2, 0},
};

enum : uint16_t { KEY_TYPED_FIRST = 0x20, KEY_TYPED_LAST = 0x80 };  // other keys give their own value

bool IsKeyMessage(uint16_t kind) { return PlatIsKeyMessage(kind); }

const KeyRow* RowOf(uint16_t key) {
  for (const KeyRow& row : kKeyRows) {
    if (row.key == key) return &row;
  }
  return nullptr;
}
}  // namespace

ButtonMask EvtGetButtons() {
  if (SysEngine()->platform == nullptr || Plat() == nullptr) return 0;
  ButtonMask mask = 0;
  for (const KeyRow& row : kKeyRows) {
    if (row.button != 0 && Plat()->keyHeld(row.key)) mask |= row.button;
  }
  Plat()->removeMessages(IsKeyMessage, 1);
  return mask;
}

void EvtForgetPresses() {
  if (SysEngine()->platform == nullptr || Plat() == nullptr) return;
  for (const KeyRow& row : kKeyRows) {
    if (row.button != 0) Plat()->keyHeld(row.key);
  }
  Plat()->keyHeld(VK_LBUTTON);
}

void EvtSetKeyMask(uint32_t mask) { SysEngine()->keyMask = mask; }

bool EvtTranslateKey(uint16_t key, Event* out) {
  const KeyRow* row = RowOf(key);
  uint8_t code = 0;
  if (row != nullptr) {
    if ((SysEngine()->keyMask & row->button) != 0) return false;
    code = row->code;
  } else if (key >= KEY_TYPED_FIRST && key <= KEY_TYPED_LAST) {
    code = static_cast<uint8_t>(key);
  } else {
    return false;
  }
  std::memset(out, 0, sizeof *out);
  out->type = EVT_KEY;
  out->code = code;
  if (key == VK_ESCAPE) EvtPostQuit();
  return true;
}

// The handheld's shell launches programs from the jump group; on a desktop
// nothing needs taking, so grabbing is a no-op kept for the call order.
void EvtGrabButtons() {}
void EvtReleaseButtons() {}
