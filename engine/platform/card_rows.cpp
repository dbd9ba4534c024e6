// SPDX-License-Identifier: GPL-3.0-or-later
// The rows of the controls card that a backend fills: its own names for the
// keys and buttons, in the upper case of the game's fonts.
#include <cctype>
#include <cstring>

#include "engine/platform/backend.h"

namespace {
void CopyUpper(char* out, size_t size, const char* text) {
  size_t i = 0;
  for (; text != nullptr && text[i] != 0 && i + 1 < size; i++) {
    out[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
  }
  out[i] = 0;
}
}  // namespace

bool PlatCardAdd(PlatCard* card, const char* name, const std::string& text) {
  if (card->rows < 0 || card->rows >= PLAT_CARD_ROWS) return false;
  PlatCardRow& row = card->row[card->rows++];
  CopyUpper(row.name, sizeof row.name, name);
  CopyUpper(row.text, sizeof row.text, text.c_str());
  return true;
}

void PlatCardFooter(PlatCard* card, const char* text) { CopyUpper(card->footer, sizeof card->footer, text); }
