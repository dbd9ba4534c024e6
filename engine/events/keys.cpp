// Key translation: released keys become key events, unless the key mask
// suppresses their button group.
#include <cstring>

#include "engine/core/core.h"
#include "engine/events/events.h"

namespace {
// Turns a released virtual key into a key event through a table that maps several keys to one
// event code. The window procedure passes key-up messages here and dispatches the event only when
// translation succeeds. EvtSetKeyMask stores the mask in the engine record, and each translation
// reads it afresh, so a new mask applies from the next key.
struct KeyRow {
  uint8_t key;       // virtual key
  uint8_t code;      // event code
  uint32_t button;   // keyMask bit that suppresses it; 0 never
};

constexpr KeyRow kKeyRows[] = {
    {VK_ESCAPE, KEY_ESCAPE, 0},
    {VK_UP, KEY_UP, BTN_UP},         {'2', KEY_UP, BTN_UP},
    {VK_DOWN, KEY_DOWN, BTN_DOWN},   {'8', KEY_DOWN, BTN_DOWN},
    {VK_LEFT, KEY_LEFT, BTN_LEFT},   {'4', KEY_LEFT, BTN_LEFT},
    {VK_RIGHT, KEY_RIGHT, BTN_RIGHT}, {'6', KEY_RIGHT, BTN_RIGHT},
    {VK_RETURN, KEY_ACTION, BTN_ACTION}, {'5', KEY_ACTION, BTN_ACTION}, {VK_ACTION86, KEY_ACTION, BTN_ACTION},
    {'0', KEY_JUMP, BTN_JUMP}, {'7', KEY_JUMP, BTN_JUMP}, {'9', KEY_JUMP, BTN_JUMP},
    {VK_F3, KEY_JUMP, BTN_JUMP}, {VK_F4, KEY_JUMP, BTN_JUMP}, {VK_F9, KEY_JUMP, BTN_JUMP},
    {0xC1, KEY_JUMP, BTN_JUMP}, {0xC2, KEY_JUMP, BTN_JUMP}, {0xC3, KEY_JUMP, BTN_JUMP},
    {0xC4, KEY_JUMP, BTN_JUMP}, {0xC5, KEY_JUMP, BTN_JUMP}, {0xC6, KEY_JUMP, BTN_JUMP},
    {'1', KEY_KEY1, BTN_KEY1},
    {'3', KEY_KEY3, BTN_KEY3},
    {VK_F8, KEY_MENU, BTN_MENU},
    {VK_F1, KEY_F1, 0},
    {VK_F2, KEY_F2, 0},
};
}  // namespace

void EvtSetKeyMask(uint32_t mask) { SysEngine()->keyMask = mask; }

bool EvtTranslateKey(uint16_t key, Event* out) {
  const KeyRow* row = nullptr;
  for (const KeyRow& candidate : kKeyRows) {
    if (candidate.key == key) {
      row = &candidate;
      break;
    }
  }
  uint8_t code = 0;
  if (row != nullptr) {
    // A suppressed key returns before out is touched.
    if ((SysEngine()->keyMask & row->button) != 0) return false;
    code = row->code;
  } else if (key >= 0x20 && key <= 0x80) {
    // Keys without a row use their own value as the code, so 'A' (0x41) gives 0x41, and the mask
    // does not apply to them.
    code = static_cast<uint8_t>(key);
  } else {
    return false;
  }
  std::memset(out, 0, sizeof *out);
  out->type = EVT_KEY;
  out->code = code;
  // Escape asks to quit as well as giving the caller a key event.
  if (row != nullptr && row->key == VK_ESCAPE) EvtPostQuit();
  return true;
}
