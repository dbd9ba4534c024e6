// SPDX-License-Identifier: GPL-3.0-or-later
// The two bitmap fonts: the small fixed 4 x 5 cells and the large
// proportional glyphs, 14 rows high.
#include "game/draw/draw.h"

namespace {
enum : int {
  GLYPH_FIRST = '0',
  GLYPH_LAST = 'Z',
  GLYPH_COUNT = FONT_GLYPHS,
  SMALL_CELL = 4,        // pixels per small-font cell, the fourth column empty
  SMALL_ROWS = 5,
  SMALL_PITCH = FONT_SMALL_PITCH,  // SMALL_CELL * GLYPH_COUNT
  BIG_ROWS = 14,
  BIG_PITCH = FONT_BIG_PITCH,      // the sum of kBigWidths
  BIG_SPACE = 13,        // pen advance of a large-font space
  SHADE_TALL_SCREEN = 320,  // from this many screen rows the ramp climbs every second row
};

constexpr uint8_t kBigWidths[GLYPH_COUNT] = {
    18, 13, 18, 18, 19, 17, 18, 16, 17, 19,  // 0..9
    8,  8,  7,  9,  7,  9,  0,               // : ; < = > ? @
    17, 17, 14, 17, 15, 14, 17, 17, 12,      // A..I
    14, 17, 15, 26, 20, 17, 16, 18, 16,      // J..R
    16, 15, 15, 16, 28, 20, 19, 16,          // S..Z
};

struct BigGlyphTable {
  int16_t start[GLYPH_COUNT];  // first column of each glyph in the font image
};

constexpr BigGlyphTable MakeBigGlyphTable() {
  BigGlyphTable t{};
  int16_t column = 0;
  for (int g = 0; g < GLYPH_COUNT; g++) {
    t.start[g] = column;
    column = static_cast<int16_t>(column + kBigWidths[g]);
  }
  return t;
}
constexpr BigGlyphTable kBigGlyphs = MakeBigGlyphTable();
static_assert(kBigGlyphs.start[GLYPH_COUNT - 1] + kBigWidths[GLYPH_COUNT - 1] == BIG_PITCH);
static_assert(GLYPH_LAST - GLYPH_FIRST + 1 == GLYPH_COUNT && SMALL_CELL * GLYPH_COUNT == SMALL_PITCH);

// Glyph number of c, -1 for characters the fonts do not have.
int GlyphOf(char c) {
  int code = static_cast<unsigned char>(c);
  return code >= GLYPH_FIRST && code <= GLYPH_LAST ? code - GLYPH_FIRST : -1;
}

const uint8_t* FontImage(int slot) {
  if (GameRec() == nullptr) return nullptr;
  return static_cast<const uint8_t*>(GameLink()->imageTable[slot]);
}

// Colours of one large-font text: plain keeps the font's own values,
// shaded turns the outline into index 1 and the fill into a ramp.
struct BigInk {
  bool shaded;
  uint8_t colour;  // first ramp index
  bool slowRamp;   // the ramp climbs after rows 0, 2, 4, ... only
};

void DrawBigGlyph(const uint8_t* font, int glyph, const DrawBlock& frame, int bx, int by, const BigInk& ink) {
  int width = kBigWidths[glyph];
  uint8_t ramp = ink.colour;
  for (int row = 0; row < BIG_ROWS; row++) {
    const uint8_t* in = font + static_cast<size_t>(row) * BIG_PITCH + kBigGlyphs.start[glyph];
    int y = by + row;
    if (y >= 0 && y < frame.rows) {
      uint8_t* out = frame.pixels + static_cast<size_t>(y) * frame.pitch;
      for (int c = 0; c < width; c++) {
        int x = bx + c;
        uint8_t v = in[c];
        if (v == 0 || x < 0 || x >= frame.pitch) continue;
        if (ink.shaded) v = v == INDEX_OUTLINE ? INDEX_WHITE : ramp;
        out[x] = v;
      }
    }
    if (!ink.slowRamp || row % 2 == 0) ramp = static_cast<uint8_t>(ramp + 1);
  }
}

// Pen advance after one character of the large font.
int BigAdvance(char c) {
  int glyph = GlyphOf(c);
  // neighbouring glyphs share a column; '@', of width 0, steps back one
  return glyph < 0 ? BIG_SPACE : kBigWidths[glyph] - 1;
}

void DrawBigInto(const DrawBlock& frame, const char* text, int16_t x, int16_t y, const BigInk& ink) {
  const uint8_t* font = FontImage(IMG_BIG_FONT);
  if (text == nullptr || font == nullptr || frame.pixels == nullptr) return;
  int pen = x;
  for (const char* p = text; *p != 0; p++) {
    int glyph = GlyphOf(*p);
    if (glyph >= 0) DrawBigGlyph(font, glyph, frame, frame.originX + pen, frame.originY + y, ink);
    pen += BigAdvance(*p);
  }
}

void DrawBig(const char* text, uint8_t* destination, int16_t x, int16_t y, const BigInk& ink) {
  DrawBigInto(DrawFrameBlock(destination), text, x, y, ink);
}
}  // namespace

uint8_t DrawBigGlyphWidth(int glyph) { return glyph >= 0 && glyph < GLYPH_COUNT ? kBigWidths[glyph] : 0; }

int16_t DrawBigTextWidth(const char* text) {
  int pen = 0;
  for (const char* p = text; p != nullptr && *p != 0; p++) pen += BigAdvance(*p);
  return static_cast<int16_t>(pen);
}

void DrawSmallText(const char* text, uint8_t* destination, int16_t x, int16_t y) {
  DrawSmallTextInto(DrawFrameBlock(destination), text, x, y);
}

void DrawSmallTextInto(const DrawBlock& frame, const char* text, int16_t x, int16_t y) {
  const uint8_t* font = FontImage(IMG_SMALL_FONT);
  if (text == nullptr || font == nullptr || frame.pixels == nullptr) return;
  int pen = x;
  for (const char* p = text; *p != 0 && *p != '$'; p++, pen += SMALL_CELL) {
    int glyph = GlyphOf(*p);
    if (glyph < 0) continue;
    for (int row = 0; row < SMALL_ROWS; row++) {
      int by = frame.originY + y + row;
      if (by < 0 || by >= frame.rows) continue;
      const uint8_t* in = font + row * SMALL_PITCH + glyph * SMALL_CELL;
      uint8_t* out = frame.pixels + static_cast<size_t>(by) * frame.pitch;
      for (int c = 0; c < SMALL_CELL; c++) {
        int bx = frame.originX + pen + c;
        if (in[c] != 0 && bx >= 0 && bx < frame.pitch) out[bx] = INDEX_WHITE;
      }
    }
  }
}

void DrawBigText(const char* text, uint8_t* destination, int16_t x, int16_t y) {
  DrawBig(text, destination, x, y, BigInk{false, 0, false});
}

void DrawBigTextInto(const DrawBlock& block, const char* text, int16_t x, int16_t y) {
  DrawBigInto(block, text, x, y, BigInk{false, 0, false});
}

int16_t DrawSmallTextWidth(const char* text) {
  int16_t cells = 0;
  for (const char* p = text; p != nullptr && *p != 0 && *p != '$'; p++) cells++;
  return static_cast<int16_t>(SMALL_CELL * cells);
}

void DrawBigTextShaded(const char* text, uint8_t* destination, int16_t x, int16_t y, uint8_t colour) {
  const GameRecord* rec = GameRec();
  bool slow = rec != nullptr && rec->screenRows >= SHADE_TALL_SCREEN;
  DrawBig(text, destination, x, y, BigInk{true, colour, slow});
}
