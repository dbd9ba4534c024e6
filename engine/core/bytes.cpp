// SPDX-License-Identifier: GPL-3.0-or-later
// Byte and number helpers.
#include "engine/core/core.h"

void SysFill(void* block, uint16_t count, uint8_t value) {
  if (block == nullptr) return;
  auto* bytes = static_cast<uint8_t*>(block);
  for (uint16_t i = 0; i < count; i++) bytes[i] = value;
}

void SysCopy(void* dest, const void* source, uint16_t count) {
  if (dest == nullptr || source == nullptr || count == 0) return;
  auto* to = static_cast<uint8_t*>(dest);
  const auto* from = static_cast<const uint8_t*>(source);
  // Copies upward from the first byte: with dest overlapping above source, later reads would find
  // bytes already overwritten.
  for (uint16_t i = 0; i < count; i++) to[i] = from[i];
}

uint16_t SysStringLength(const char* text) {
  if (text == nullptr) return 0;
  uint16_t length = 0;
  while (text[length] != 0) length++;
  return length;
}

void SysCopyString(char* dest, const char* text) {
  if (dest == nullptr || text == nullptr) return;
  SysCopy(dest, text, static_cast<uint16_t>(SysStringLength(text) + 1));
}

void SysFormatInt(char* dest, int16_t value) {
  if (dest == nullptr) return;
  // Held as int so that -32768 can be negated; 32768 does not fit int16_t.
  int magnitude = value;
  // Zero has no nonzero digit, so the loop below writes nothing for it.
  if (value == 0) *dest++ = '0';
  if (magnitude < 0) {
    *dest++ = '-';
    magnitude = -magnitude;
  }
  bool started = false;
  for (int d = 10000; d >= 1; d /= 10) {
    int digit = (magnitude / d) % 10;
    // Zeros before the first nonzero digit are dropped, later ones kept: -305 yields digits 0, 0,
    // 3, 0, 5 and ends as "-305".
    if (digit != 0) started = true;
    if (started) *dest++ = static_cast<char>('0' + digit);
  }
  *dest = 0;
}
