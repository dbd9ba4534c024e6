// SPDX-License-Identifier: GPL-3.0-or-later
// Frame and buffer addressing, block copies and fills, the whole-screen clear.
#include <cstring>

#include "engine/api/api.h"
#include "game/draw/draw.h"
#include "game/record/record.h"

// Pairs raw pixel pointers with their geometry, so that the fills and copies here can clip against
// the surface they write to. A pointer is described either as the screen surface, with the frame's
// origin inside it, or as a 160-wide buffer with its origin at 0. Rectangle and box fills end in
// DrawFillBlock, while DrawCopyBlock clips against two blocks at once. A block with null pixels
// stands for nothing to draw, and the routines that take one return early on it.
DrawBlock DrawFrameBlock(uint8_t* destination) {
  const GameRecord* rec = GameRec();
  if (rec == nullptr || destination == nullptr || rec->screenPitch <= 0 || rec->screenRows <= 0) {
    return DrawBlock{nullptr, 0, 0, 0, 0};
  }
  return DrawBlock{destination, rec->screenPitch, rec->screenRows, rec->frameOriginX, rec->frameOriginY};
}

DrawBlock DrawBufferBlock(uint8_t* destination) {
  if (destination == nullptr) return DrawBlock{nullptr, 0, 0, 0, 0};
  return DrawBlock{destination, BUFFER_PITCH, FRAME_SIZE, 0, 0};
}

// Cuts the box to the half-open range x0..x1, y0..y1. With bx = -3 and w = 8, x0 is 0 and x1 is 5,
// so five bytes per row are set.
void DrawFillBlock(const DrawBlock& block, int bx, int by, int w, int h, uint8_t index) {
  if (block.pixels == nullptr) return;
  int x0 = bx > 0 ? bx : 0;
  int y0 = by > 0 ? by : 0;
  int x1 = bx + w < block.pitch ? bx + w : block.pitch;
  int y1 = by + h < block.rows ? by + h : block.rows;
  // Also catches a zero or negative w or h, before the width is cast to an unsigned size.
  if (x1 <= x0 || y1 <= y0) return;
  uint8_t* row = block.pixels + static_cast<size_t>(y0) * block.pitch + x0;
  for (int y = y0; y < y1; y++, row += block.pitch) std::memset(row, index, static_cast<size_t>(x1 - x0));
}

void DrawShowFrame() { GfxPresent(); }

void DrawClearScreen() {
  const GameRecord* rec = GameRec();
  if (rec == nullptr || GameLink()->screenPixels == nullptr || rec->screenPitch <= 0 || rec->screenRows <= 0) return;
  // every byte, also on displays whose size is not a multiple of four
  std::memset(GameLink()->screenPixels, 0, static_cast<size_t>(rec->screenPitch) * rec->screenRows);
}

namespace {
// Only the exact start of the screen surface counts as the frame; a pointer further into it would
// be addressed as a 160-wide buffer.
DrawBlock SideOf(uint8_t* pixels) {
  return pixels == GameLink()->screenPixels ? DrawFrameBlock(pixels) : DrawBufferBlock(pixels);
}
}  // namespace

void DrawCopyBlock(const uint8_t* source, int16_t w, int16_t h, uint8_t* destination, int16_t x, int16_t y) {
  if (GameRec() == nullptr) return;
  int px = x;
  // as the handheld's routine: one column short of the edge, so a block that
  // must reach column 159 is cut to fit by its caller
  if (px < 0) px = 0;
  else if (px + w > FRAME_SIZE) px = FRAME_SIZE - 1 - w;
  // the source is only read; its block is described like a destination
  DrawBlock from = SideOf(const_cast<uint8_t*>(source));
  DrawBlock to = SideOf(destination);
  if (from.pixels == nullptr || to.pixels == nullptr) return;
  int fx = from.originX + px, fy = from.originY + y;
  int tx = to.originX + px, ty = to.originY + y;
  // the columns and rows that lie inside both blocks
  int j0 = 0, j1 = w, i0 = 0, i1 = h;
  // Each test trims the block by what one side lacks. For a buffer with y = -4, i0 becomes 4; with
  // y = 150 and h = 20, i1 becomes 10.
  if (-fx > j0) j0 = -fx;
  if (-tx > j0) j0 = -tx;
  if (from.pitch - fx < j1) j1 = from.pitch - fx;
  if (to.pitch - tx < j1) j1 = to.pitch - tx;
  if (-fy > i0) i0 = -fy;
  if (-ty > i0) i0 = -ty;
  if (from.rows - fy < i1) i1 = from.rows - fy;
  if (to.rows - ty < i1) i1 = to.rows - ty;
  if (j1 <= j0 || i1 <= i0) return;
  for (int i = i0; i < i1; i++) {
    const uint8_t* in = from.pixels + static_cast<size_t>(fy + i) * from.pitch + fx + j0;
    uint8_t* out = to.pixels + static_cast<size_t>(ty + i) * to.pitch + tx + j0;
    // Source and destination may be the same pixels, which memmove allows and memcpy does not.
    std::memmove(out, in, static_cast<size_t>(j1 - j0));
  }
}

void DrawClearRect(int16_t x, int16_t y, uint8_t* destination, int16_t w, int16_t h) {
  DrawBlock frame = DrawFrameBlock(destination);
  DrawFillBlock(frame, frame.originX + x, frame.originY + y, w, h, INDEX_CLEAR);
}

// Clears columns 160..175 beside the frame's rows; on a narrower border the fill stops at the
// surface's edge.
void DrawCutPastFrame(uint8_t* destination) {
  enum : int16_t { OVERHANG_W = 16 };  // wider than any text's run past the edge
  DrawClearRect(FRAME_SIZE, 0, destination, OVERHANG_W, FRAME_SIZE);
}

void DrawFillBox(uint8_t* address, int16_t w, int16_t h, uint8_t index) {
  DrawBlock screen = DrawFrameBlock(GameLink()->screenPixels);
  if (screen.pixels == nullptr || address == nullptr) return;
  // where the address lies in the screen surface, by plain integer arithmetic
  intptr_t offset = static_cast<intptr_t>(reinterpret_cast<uintptr_t>(address) -
                                          reinterpret_cast<uintptr_t>(screen.pixels));
  intptr_t size = static_cast<intptr_t>(screen.pitch) * screen.rows;
  if (offset < 0 || offset >= size) return;
  // The pitch is above 0 here, as DrawFrameBlock gives null pixels otherwise. With a pitch of 320,
  // offset 1000 is row 3, column 40. Working from row and column lets a box be cut at the right
  // edge instead of running on into the next row.
  int by = static_cast<int>(offset / screen.pitch);
  int bx = static_cast<int>(offset % screen.pitch);
  DrawFillBlock(screen, bx, by, w, h, index);
}
