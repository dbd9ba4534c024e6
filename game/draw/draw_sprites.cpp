// SPDX-License-Identifier: GPL-3.0-or-later
// Sprite blitters: opaque, transparent, mirrored, silhouettes and zoomed.
#include <cstring>

#include "game/draw/draw.h"
#include "game/record/record.h"

namespace {
// Draws sprite images onto the screen surface around the play field. The four transparent routines
// share one template, BlitSprite, whose parameters choose mirroring and ink at compile time;
// DrawOpaque copies whole row spans instead. Both get their target from DrawFrameBlock and cut the
// loops to it with ClipSprite before touching a pixel. DrawZoomed skips that step and leaves
// clipping to DrawFillBlock, square by square.
enum SpriteInk : uint8_t {
  INK_COPY,        // non-zero pixels as they are
  INK_SILHOUETTE,  // non-zero pixels as index 1, 28 kept
};

// The part of a w x h sprite at frame (x, y) that lies inside the block:
// columns j0..j1-1 and rows i0..i1-1 of the sprite, false when none.
struct SpriteClip {
  int bx, by;  // block position of the sprite's (0, 0)
  int j0, j1, i0, i1;
};

// Fills the clip in sprite coordinates: with originX 80, x -90 and w 16, bx is -10, so columns
// 10..15 remain. An early false leaves the clip unset, so callers must test the result before
// reading it.
bool ClipSprite(const DrawBlock& block, int w, int h, int x, int y, SpriteClip* clip) {
  if (block.pixels == nullptr || w <= 0 || h <= 0) return false;
  clip->bx = block.originX + x;
  clip->by = block.originY + y;
  clip->j0 = clip->bx < 0 ? -clip->bx : 0;
  clip->i0 = clip->by < 0 ? -clip->by : 0;
  clip->j1 = block.pitch - clip->bx < w ? block.pitch - clip->bx : w;
  clip->i1 = block.rows - clip->by < h ? block.rows - clip->by : h;
  return clip->j1 > clip->j0 && clip->i1 > clip->i0;
}

template <SpriteInk ink>
uint8_t Inked(uint8_t v) {
  if (ink == INK_COPY || v == INDEX_OUTLINE) return v;
  return INDEX_WHITE;
}

// The transparent blitters; mirrored reads each source row right to left.
template <bool mirrored, SpriteInk ink>
void BlitSprite(const uint8_t* source, int w, int h, int firstRow, uint8_t* destination, int x, int y) {
  SpriteClip c;
  DrawBlock block = DrawFrameBlock(destination);
  if (source == nullptr || !ClipSprite(block, w, h, x, y, &c)) return;
  for (int i = c.i0; i < c.i1; i++) {
    // firstRow counts pixel rows, not frames: the third frame of a 15-row sprite starts at 30.
    const uint8_t* in = source + static_cast<ptrdiff_t>(firstRow + i) * w;
    uint8_t* out = block.pixels + static_cast<size_t>(c.by + i) * block.pitch + c.bx;
    for (int j = c.j0; j < c.j1; j++) {
      // Clipping applies to destination columns, so a mirrored sprite cut on the left loses its
      // source's right side: with w 16, j 10 reads column 5.
      uint8_t v = in[mirrored ? w - 1 - j : j];
      if (v != 0) out[j] = Inked<ink>(v);
    }
  }
}
}  // namespace

// Zeros are copied too, overwriting what lies beneath, and reading starts at the image's first
// row.
void DrawOpaque(const uint8_t* source, int16_t w, int16_t h, uint8_t* destination, int16_t x, int16_t y) {
  SpriteClip c;
  DrawBlock block = DrawFrameBlock(destination);
  if (source == nullptr || !ClipSprite(block, w, h, x, y, &c)) return;
  for (int i = c.i0; i < c.i1; i++) {
    const uint8_t* in = source + static_cast<size_t>(i) * w + c.j0;
    uint8_t* out = block.pixels + static_cast<size_t>(c.by + i) * block.pitch + c.bx + c.j0;
    std::memcpy(out, in, static_cast<size_t>(c.j1 - c.j0));
  }
}

void DrawSprite(const uint8_t* source, int16_t w, int16_t h, int16_t firstRow, uint8_t* destination, int16_t x,
                int16_t y) {
  BlitSprite<false, INK_COPY>(source, w, h, firstRow, destination, x, y);
}

void DrawSpriteMirrored(const uint8_t* source, int16_t w, int16_t h, int16_t firstRow, uint8_t* destination,
                        int16_t x, int16_t y) {
  BlitSprite<true, INK_COPY>(source, w, h, firstRow, destination, x, y);
}

void DrawSilhouette(const uint8_t* source, int16_t w, int16_t h, int16_t firstRow, uint8_t* destination, int16_t x,
                    int16_t y) {
  BlitSprite<false, INK_SILHOUETTE>(source, w, h, firstRow, destination, x, y);
}

void DrawSilhouetteMirrored(const uint8_t* source, int16_t w, int16_t h, int16_t firstRow, uint8_t* destination,
                            int16_t x, int16_t y) {
  BlitSprite<true, INK_SILHOUETTE>(source, w, h, firstRow, destination, x, y);
}

void DrawZoomed(const uint8_t* source, int16_t w, int16_t h, int16_t firstRow, uint8_t* destination, int16_t x,
                int16_t y, int16_t step) {
  DrawBlock block = DrawFrameBlock(destination);
  if (source == nullptr || block.pixels == nullptr || w <= 0 || h <= 0 || step <= 0) return;
  for (int i = 0; i < h; i++) {
    const uint8_t* in = source + static_cast<ptrdiff_t>(firstRow + i) * w;
    for (int j = 0; j < w; j++) {
      if (in[j] == 0) continue;
      // At step 4, source pixel (3, 2) covers x + 12..x + 15 and y + 8..y + 11, so (x, y) stays
      // the enlarged picture's top-left corner.
      DrawFillBlock(block, block.originX + x + j * step, block.originY + y + i * step, step, step, in[j]);
    }
  }
}
