// SPDX-License-Identifier: GPL-3.0-or-later
// Small services the front-end pages share: checked image and picture
// access, songs, the idle clock and the subtitle bar.
#include "game/formats/formats.h"
#include "game/frontend/frontend.h"
#include "game/play/play.h"
#include "game/sound/sound.h"

namespace {
// Gives the pages image access that checks sizes before anything is drawn, unpacks full-screen
// pictures into cleanPixels, and starts songs. Erasing copies from cleanPixels back to the screen,
// so a page must have unpacked its picture there first. A missing image or buffer makes the
// drawing helpers skip their work.
constexpr ResourceId kTextBar = 1050;  // 160 x 10 bar at the foot of the story scenes
enum : int16_t {
  BAR_WIDTH = 160,
  BAR_HEIGHT = 10,
  BAR_X = 0,
  BAR_Y = 150,
  SUBTITLE_X = 2,
  SUBTITLE_Y = 153,
  PICTURE_BYTES_SIDE = 160,
};
constexpr uint32_t kPictureBytes = static_cast<uint32_t>(PICTURE_BYTES_SIDE) * PICTURE_BYTES_SIDE;

// The image table's entry of a resource, found through the catalogue.
void* LoadedImage(ResourceId id) {
  const CatalogueEntry* entry = CatalogueFind(id);
  if (entry == nullptr || entry->table != CAT_TABLE_IMAGE) return nullptr;
  GameLinks* links = GameLink();
  constexpr int kSlots = static_cast<int>(sizeof links->imageTable / sizeof links->imageTable[0]);
  // The slot comes from the catalogue and is checked against the table's real length before it is
  // used as an index.
  if (entry->slot < 0 || entry->slot >= kSlots) return nullptr;
  return links->imageTable[entry->slot];
}
}  // namespace

const uint8_t* ScreenImage(ResourceId id, int16_t w, int16_t h, int16_t firstRow) {
  if (w <= 0 || h <= 0 || firstRow < 0) return nullptr;
  void* block = LoadedImage(id);
  if (block == nullptr) return nullptr;
  // Frames are stacked downwards at one byte a pixel, so everything up to the frame's last row
  // must be there: first row 120 of a 30 x 30 image needs (120 + 30) * 30 = 4500 bytes.
  uint32_t needed = (static_cast<uint32_t>(firstRow) + static_cast<uint32_t>(h)) * static_cast<uint32_t>(w);
  if (SysBlockSize(block) < needed) return nullptr;
  return static_cast<const uint8_t*>(block);
}

// On failure the buffer is filled with 0, so a half-unpacked or earlier picture never remains in
// it. Without a buffer nothing is done.
bool ScreenUnpackPicture(ResourceId id) {
  uint8_t* pixels = GameLink()->cleanPixels;
  if (pixels == nullptr) return false;
  void* block = LoadedImage(id);
  uint32_t size = SysBlockSize(block);
  // a stream with words left over once the picture is complete still gives it whole
  if (block != nullptr && S404UnpackedSize(block, size) == kPictureBytes &&
      S404DecrunchStatus(block, size, pixels, kPictureBytes) != S404_BROKEN) {
    return true;
  }
  SysFill(pixels, static_cast<uint16_t>(kPictureBytes), 0);
  return false;
}

void ScreenPlaySong(uint16_t song) {
  ModLoad(song);
  ModPlay();
}

// Unsigned subtraction: a mark later than the clock gives a huge span, which passes any time-out
// at once.
uint32_t ScreenSecondsSince(uint32_t mark) { return static_cast<uint32_t>(SysGetSeconds()) - mark; }

bool ScreenButtonsChanged() {
  const GameRecord* rec = GameRec();
  // GameTick copies buttonsNow to buttonsPrev at the end of a tick, so this is true for one tick
  // per change, releases included.
  return rec->buttonsNow != rec->buttonsPrev;
}

void ScreenDrawFrame(ResourceId id, int16_t w, int16_t h, int16_t firstRow, int16_t x, int16_t y, bool mirrored) {
  const uint8_t* image = ScreenImage(id, w, h, firstRow);
  if (image == nullptr) return;
  uint8_t* screen = GameLink()->screenPixels;
  if (mirrored) DrawSpriteMirrored(image, w, h, firstRow, screen, x, y);
  else DrawSprite(image, w, h, firstRow, screen, x, y);
}

void ScreenErase(int16_t x, int16_t y, int16_t w, int16_t h) {
  GameLinks* links = GameLink();
  if (links->cleanPixels == nullptr) return;
  DrawCopyBlock(links->cleanPixels, w, h, links->screenPixels, x, y);
}

void ScreenDrawSubtitles(const StoryLine* lines, int count, uint32_t t) {
  uint8_t* screen = GameLink()->screenPixels;
  const uint8_t* bar = ScreenImage(kTextBar, BAR_WIDTH, BAR_HEIGHT, 0);
  // Drawn on each call, which also removes the previous line's text.
  if (bar != nullptr) DrawOpaque(bar, BAR_WIDTH, BAR_HEIGHT, screen, BAR_X, BAR_Y);
  for (int i = 0; i < count; i++) {
    const StoryLine& line = lines[i];
    // Both ends are exclusive: a line from 100 to 200 shows for t = 101 to 199.
    if (static_cast<uint32_t>(line.start) < t && t < static_cast<uint32_t>(line.end)) {
      DrawSmallText(line.text, screen, SUBTITLE_X, SUBTITLE_Y);
    }
  }
}
