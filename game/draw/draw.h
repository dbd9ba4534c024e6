// SPDX-License-Identifier: GPL-3.0-or-later
// Draw: the game's own blitters, screen wipes and bitmap fonts.
//
// Frame positions (x, y) are play-field pixels: a routine given a
// destination writes at destination + (frameOriginY + y) * screenPitch +
// frameOriginX + x, the destination being the pixels of a screenPitch x
// screenRows surface (callers pass screenPixels). 160-wide buffers
// (cleanPixels, savedPixels) are addressed as y * 160 + x. Index 0 is the
// transparent and cleared value. Every routine clips against the pixel block
// it writes to (the whole surface, border included), never against the
// 160 x 160 frame; images are read w bytes per row from their first row on.
#pragma once

#include <cstdint>

#include "game/formats/formats.h"
#include "game/record/record.h"

enum : int16_t {
  WIPE_LINES_PER_FRAME = 8,  // line pairs a wipe reveals per frame
};

// Palette indices with a fixed role.
constexpr uint8_t INDEX_CLEAR = 0;     // cleared areas; transparent in sprites and fonts
constexpr uint8_t INDEX_WHITE = 1;     // silhouettes, small-font ink, shaded outline
constexpr uint8_t INDEX_OUTLINE = 28;  // kept by silhouettes; the large font's outline

// A pixel block the blitters write to: rows pitch bytes apart, rows rows
// long, with the play field's (0, 0) at (originX, originY).
struct DrawBlock {
  uint8_t* pixels;  // null: nothing is written
  int pitch;
  int rows;
  int originX;
  int originY;
};

DrawBlock DrawFrameBlock(uint8_t* destination);   // destination as a screen-sized surface holding the frame
DrawBlock DrawBufferBlock(uint8_t* destination);  // destination as a 160 x 160 buffer
// A w x h box of one index at block position (bx, by), clipped to the block.
void DrawFillBlock(const DrawBlock& block, int bx, int by, int w, int h, uint8_t index);

// Frames and blocks (draw_blocks.cpp)
void DrawShowFrame();                    // presents the screen surface
void DrawClearScreen();                  // the whole screen surface, border included, to index 0
// Copies a w x h block; a side equal to screenPixels is the frame, any other
// a 160-wide buffer. x < 0 becomes 0; x + w > 160 becomes x = 159 - w.
void DrawCopyBlock(const uint8_t* source, int16_t w, int16_t h, uint8_t* destination, int16_t x, int16_t y);
void DrawClearRect(int16_t x, int16_t y, uint8_t* destination, int16_t w, int16_t h);  // frame rectangle to 0
// Clears the strip of border right of the frame, where a text drawn near
// the frame's right edge leaves the few columns it runs past it.
void DrawCutPastFrame(uint8_t* destination);
// A w x h box at a raw address inside the screen surface, rows screenPitch
// apart; clipped to the screen surface, nothing for an address outside it.
void DrawFillBox(uint8_t* address, int16_t w, int16_t h, uint8_t index);

// Sprites (draw_sprites.cpp); firstRow selects the animation frame.
void DrawZoomed(const uint8_t* source, int16_t w, int16_t h, int16_t firstRow, uint8_t* destination, int16_t x,
                int16_t y, int16_t step);  // non-zero pixels as step x step squares
void DrawOpaque(const uint8_t* source, int16_t w, int16_t h, uint8_t* destination, int16_t x, int16_t y);
void DrawSprite(const uint8_t* source, int16_t w, int16_t h, int16_t firstRow, uint8_t* destination, int16_t x,
                int16_t y);  // non-zero pixels only
void DrawSpriteMirrored(const uint8_t* source, int16_t w, int16_t h, int16_t firstRow, uint8_t* destination,
                        int16_t x, int16_t y);
// Non-zero pixels as index 1, except 28, which stays 28.
void DrawSilhouette(const uint8_t* source, int16_t w, int16_t h, int16_t firstRow, uint8_t* destination, int16_t x,
                    int16_t y);
void DrawSilhouetteMirrored(const uint8_t* source, int16_t w, int16_t h, int16_t firstRow, uint8_t* destination,
                            int16_t x, int16_t y);

// Wipes (draw_wipes.cpp): a 160 x 160 source (null: index 0) revealed over
// the frame of target in 10 frames, two lines from opposite edges at a time.
void DrawStartRowWipe(uint8_t* target, const uint8_t* source);     // also draws the first frame
void DrawStartColumnWipe(uint8_t* target, const uint8_t* source);
void DrawContinueRowWipe();               // the next frame of the running row wipe
void DrawContinueColumnWipe();
void DrawWipeRowsStep(uint8_t* target, const uint8_t* source);     // one frame, then DrawShowFrame
void DrawWipeColumnsStep(uint8_t* target, const uint8_t* source);

// Fonts (draw_text.cpp): the small font is ImageTable slot 15 (172 x 5), the
// large font slot 16 (665 x 14); nothing is drawn while a slot is null.
// Characters outside '0'..'Z' are drawn as a space.
void DrawSmallText(const char* text, uint8_t* destination, int16_t x, int16_t y);  // ends at 0 or '$'
void DrawBigText(const char* text, uint8_t* destination, int16_t x, int16_t y);
// Outline as index 1, fill as a ramp from colour down the glyph's rows.
void DrawBigTextShaded(const char* text, uint8_t* destination, int16_t x, int16_t y, uint8_t colour);
// The same two fonts into any pixel block, (x, y) from the block's origin.
void DrawSmallTextInto(const DrawBlock& block, const char* text, int16_t x, int16_t y);
void DrawBigTextInto(const DrawBlock& block, const char* text, int16_t x, int16_t y);
int16_t DrawSmallTextWidth(const char* text);  // 4 pixels a character, up to 0 or '$'
enum : int16_t {
  FONT_GLYPHS = 43,         // '0'..'Z' in both fonts
  FONT_SMALL_PITCH = 172,   // small-font image width
  FONT_BIG_PITCH = 665,     // large-font image width, the sum of the glyph widths
};
uint8_t DrawBigGlyphWidth(int glyph);  // columns of large-font glyph 0..42 in the font image; 0 for any other
// Pixels the pen moves for text in the large font (glyphs share a column, spaces move 13).
int16_t DrawBigTextWidth(const char* text);
