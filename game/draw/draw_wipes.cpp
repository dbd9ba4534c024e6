// SPDX-License-Identifier: GPL-3.0-or-later
// The two screen wipes: rows or columns revealed in pairs from opposite edges.
#include "game/draw/draw.h"
#include "game/record/record.h"

namespace {
// Frame row r of the target from source row r (0 without a source).
void WipeRow(const DrawBlock& frame, const uint8_t* source, int r) {
  int by = frame.originY + r;
  if (by < 0 || by >= frame.rows) return;
  uint8_t* out = frame.pixels + static_cast<size_t>(by) * frame.pitch;
  const uint8_t* in = source != nullptr ? source + static_cast<size_t>(r) * BUFFER_PITCH : nullptr;
  for (int c = 0; c < FRAME_SIZE; c++) {
    int bx = frame.originX + c;
    if (bx >= 0 && bx < frame.pitch) out[bx] = in != nullptr ? in[c] : INDEX_CLEAR;
  }
}

// Frame column c of the target from source column c.
void WipeColumn(const DrawBlock& frame, const uint8_t* source, int c) {
  int bx = frame.originX + c;
  if (bx < 0 || bx >= frame.pitch) return;
  for (int r = 0; r < FRAME_SIZE; r++) {
    int by = frame.originY + r;
    if (by < 0 || by >= frame.rows) continue;
    frame.pixels[static_cast<size_t>(by) * frame.pitch + bx] =
        source != nullptr ? source[static_cast<size_t>(r) * BUFFER_PITCH + c] : INDEX_CLEAR;
  }
}

// Up to eight line pairs, then the frame is shown; the flag drops at 160.
void WipeStep(uint8_t* target, const uint8_t* source, int16_t* active,
              void (*line)(const DrawBlock&, const uint8_t*, int)) {
  GameRecord* rec = GameRec();
  if (rec == nullptr) return;
  DrawBlock frame = DrawFrameBlock(target);
  for (int k = 0; k < WIPE_LINES_PER_FRAME; k++) {
    int s = rec->wipe.wipeStep;
    if (s < 0 || s >= FRAME_SIZE) {
      // a step out of range (a record from elsewhere) ends the wipe
      *active = 0;
      break;
    }
    if (frame.pixels != nullptr) {
      line(frame, source, s);
      line(frame, source, FRAME_SIZE - 1 - s);
    }
    rec->wipe.wipeStep = static_cast<int16_t>(s + 2);
    if (rec->wipe.wipeStep >= FRAME_SIZE) {
      *active = 0;
      break;
    }
  }
  DrawShowFrame();
}

void StartWipe(uint8_t* target, const uint8_t* source, bool rows) {
  GameRecord* rec = GameRec();
  if (rec == nullptr) return;
  rec->rowWipeActive = rows ? 1 : 0;
  rec->columnWipeActive = rows ? 0 : 1;
  rec->wipe.wipeStep = 0;
  GameLink()->wipeSource = source;
  GameLink()->wipeTarget = target;
}
}  // namespace

void DrawWipeRowsStep(uint8_t* target, const uint8_t* source) {
  GameRecord* rec = GameRec();
  if (rec != nullptr) WipeStep(target, source, &rec->rowWipeActive, WipeRow);
}

void DrawWipeColumnsStep(uint8_t* target, const uint8_t* source) {
  GameRecord* rec = GameRec();
  if (rec != nullptr) WipeStep(target, source, &rec->columnWipeActive, WipeColumn);
}

void DrawStartRowWipe(uint8_t* target, const uint8_t* source) {
  StartWipe(target, source, true);
  DrawWipeRowsStep(target, source);
}

void DrawStartColumnWipe(uint8_t* target, const uint8_t* source) {
  StartWipe(target, source, false);
  DrawWipeColumnsStep(target, source);
}

void DrawContinueRowWipe() { DrawWipeRowsStep(GameLink()->wipeTarget, GameLink()->wipeSource); }

void DrawContinueColumnWipe() { DrawWipeColumnsStep(GameLink()->wipeTarget, GameLink()->wipeSource); }
