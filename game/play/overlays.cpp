// SPDX-License-Identifier: GPL-3.0-or-later
// The overlays opened by a palm or a map item: a palm message with the
// device animation, or the level map with the hero's room blinking.
#include "game/play/play.h"

namespace {
constexpr ResourceId kPalmDevice = 1505;   // 3 frames of 18 x 21
constexpr ResourceId kPalmScreen = 1510;   // 2 frames of 45 x 16
constexpr ResourceId kMapIcons = 1660;     // 7 frames of 6 x 6
constexpr ResourceId kBottomBar = 1050;

enum : int16_t {
  OVERLAY_SHOWN_LAST = 75,   // overlayOpen 50..75: open, not yet drawn
  MESSAGE_X = 20,
  MESSAGE_Y = 50,
  MESSAGE_LINE_STEP = 6,
  BAR_Y = 150,
  BAR_H = 10,
  BAR_TEXT_X = 2,
  BAR_TEXT_Y = 153,
  MESSAGE_NUMBER_X = 126,
  DEVICE_X = 112,
  DEVICE_Y = 25,
  DEVICE_W = 18,
  DEVICE_H = 21,
  SCREEN_X = 100,
  SCREEN_Y = 46,
  SCREEN_W = 45,
  SCREEN_H = 16,
  PALM_FRAMES = 64,          // overlayFrame of a message: (SysGetTime / 2) AND 63
  MAP_FRAMES = 33,           // overlayFrame of the map: 0..32
  MAP_BLINK_END = 16,        // the hero's room shows while 0 < overlayFrame < 16
  ICON = 6,
  ICON_EMPTY = 0,            // source rows of the icons
  ICON_ENEMY = 6,
  ICON_SECRET = 12,
  ICON_DARK = 18,
  ICON_EXIT = 24,
  ICON_UNKNOWN = 30,
  ICON_HERO = 36,
  ICON_ROWS = 42,
  ICON_FRAMES = ICON_ROWS / ICON,
  LEGEND_ENTRIES = 6,
  DEVICE_FRAMES = 3,
  SCREEN_FRAMES = 2,
  DEVICE_UP_END = 45,        // frame 0 of the device while overlayFrame < 45
  DEVICE_MID_END = 17,       // frame 1 while < 17 or 32..45
  DEVICE_MID_AGAIN = 32,
  DEVICE_MID_AGAIN_END = 46,
  DEVICE_TOP_FIRST = 46,     // frame 2 from 46 on
  SCREEN_SECOND = 32,        // the screen's second frame from 32 on
  MESSAGE_HEADER = 8,        // "//NN//" CR LF before a message's lines
  LINE_BYTES = CAT_PALM_LINE_CHARS + 3,  // each line ends in "$" CR LF
  NUMBER_TEXT = 7,           // SysFormatInt's room
  MIDDLE_STRIP_X = -8,       // level 4: columns 10-14 at 7 c - 8, 81 + 7 r
  MIDDLE_STRIP_Y = 81,
  FOOT_STRIP_X = -15,        // columns 5-9 at 7 c - 15, 102 + 7 r
  FOOT_STRIP_Y = 102,
  MAP_X = 20,
  MAP_Y = 60,
  MAP_STEP = 7,
  STRIP_COLUMNS = 5,         // level 4: three strips of five columns
  LEVEL_OF_STRIPS = 4,
  LAST_LEVEL_WITH_EXITS = 3,
  MAP_TITLE_Y = 50,
  MAP_NAME_X = 44,
  SIDE_X = 104,
  PLAYER_Y = 60,
  PLAYER_DOT_X = 108,
  PLAYER_ROW_X = 112,
  LEGEND_Y = 80,
  LEGEND_FIRST_Y = 90,
  LEGEND_STEP = 7,
  LEGEND_ICON_X = 136,
};

// One frame of an image at (x, y), as a sprite.
void DrawFrame(ResourceId id, int16_t w, int16_t h, int16_t frames, int16_t firstRow, int16_t x, int16_t y) {
  const uint8_t* image = PlayImage(id, w, static_cast<int16_t>(h * frames));
  if (image != nullptr) DrawSprite(image, w, h, firstRow, GameLink()->screenPixels, x, y);
}

void DrawBar(const char* text) {
  const uint8_t* bar = PlayImage(kBottomBar, FRAME_SIZE, BAR_H);
  if (bar != nullptr) DrawOpaque(bar, FRAME_SIZE, BAR_H, GameLink()->screenPixels, 0, BAR_Y);
  DrawSmallText(text, GameLink()->screenPixels, BAR_TEXT_X, BAR_TEXT_Y);
}

// The 14 lines of message n, each copied out of the text first, so a
// short or damaged text block is never read past its end.
void DrawMessage(int16_t n) {
  const auto* text = static_cast<const uint8_t*>(GameLink()->levelDataTable[LEVEL_DATA_SLOTS - 1]);
  uint32_t size = text == nullptr ? 0 : SysBlockSize(text);
  for (int16_t i = 0; i < CAT_PALM_LINES; i++) {
    uint32_t at = uint32_t(CAT_PALM_MESSAGE_SIZE) * uint32_t(n) + MESSAGE_HEADER + uint32_t(LINE_BYTES) * uint32_t(i);
    if (at + CAT_PALM_LINE_CHARS > size) return;
    char line[CAT_PALM_LINE_CHARS + 1];
    for (int k = 0; k < CAT_PALM_LINE_CHARS; k++) line[k] = static_cast<char>(text[at + k]);
    line[CAT_PALM_LINE_CHARS] = 0;
    DrawSmallText(line, GameLink()->screenPixels, MESSAGE_X, static_cast<int16_t>(MESSAGE_Y + MESSAGE_LINE_STEP * i));
  }
}

void DrawPalmDevice(int16_t f) {
  if (f < DEVICE_UP_END) DrawFrame(kPalmDevice, DEVICE_W, DEVICE_H, DEVICE_FRAMES, 0, DEVICE_X, DEVICE_Y);
  if (f < DEVICE_MID_END || (f >= DEVICE_MID_AGAIN && f < DEVICE_MID_AGAIN_END)) {
    DrawFrame(kPalmDevice, DEVICE_W, DEVICE_H, DEVICE_FRAMES, DEVICE_H, DEVICE_X, DEVICE_Y);
  }
  if (f >= DEVICE_TOP_FIRST && f < PALM_FRAMES) {
    DrawFrame(kPalmDevice, DEVICE_W, DEVICE_H, DEVICE_FRAMES, 2 * DEVICE_H, DEVICE_X, DEVICE_Y);
  }
  if (f < SCREEN_SECOND) DrawFrame(kPalmScreen, SCREEN_W, SCREEN_H, SCREEN_FRAMES, 0, SCREEN_X, SCREEN_Y);
  else if (f < PALM_FRAMES) DrawFrame(kPalmScreen, SCREEN_W, SCREEN_H, SCREEN_FRAMES, SCREEN_H, SCREEN_X, SCREEN_Y);
}

void Close(GameRecord* rec) {
  rec->playState = PLAY_RUN;
  PlayRestoreFrame();
}

void Palm(GameRecord* rec) {
  if (rec->overlayOpen >= OVERLAY_OPEN && rec->overlayOpen <= OVERLAY_SHOWN_LAST) {
    DrawMessage(rec->overlayContent);
    DrawBar("SMART PALM FOUND;;; MESSAGE ID:");
    char number[NUMBER_TEXT];
    SysFormatInt(number, rec->overlayContent);
    DrawSmallText(number, GameLink()->screenPixels, MESSAGE_NUMBER_X, BAR_TEXT_Y);
    rec->overlayOpen = OVERLAY_DRAWN;
  }
  DrawPalmDevice(rec->overlayFrame);
  if (PlayNewPress()) Close(rec);
  rec->overlayFrame = static_cast<int16_t>((SysGetTime() / 2) % PALM_FRAMES);
}

void DrawIcon(int16_t row, int16_t x, int16_t y) { DrawFrame(kMapIcons, ICON, ICON, ICON_FRAMES, row, x, y); }

void DrawRoomIcons(const GameRecord* rec, const RoomRecord& room, int16_t x, int16_t y) {
  // cleared as the opened box was, so the hero's blinking mark goes again
  DrawClearRect(x, y, GameLink()->screenPixels, ICON, ICON);
  DrawIcon(room.enemies[0].kind == 0 ? int16_t(ICON_EMPTY) : int16_t(ICON_ENEMY), x, y);
  if (room.dark != 0) DrawIcon(ICON_DARK, x, y);
  if (room.secret == SECRET_HIDDEN) DrawIcon(ICON_SECRET, x, y);
  else if (room.secret >= SECRET_UNKNOWN) DrawIcon(ICON_UNKNOWN, x, y);
  if (room.exit != EXIT_NONE && rec->level <= LAST_LEVEL_WITH_EXITS) DrawIcon(ICON_EXIT, x, y);
}

void DrawLegend() {
  constexpr const char* kNames[LEGEND_ENTRIES] = {"EMPTY", "ENEMY", "SECRET", "DARK", "EXIT", "UNKNOWN"};
  uint8_t* screen = GameLink()->screenPixels;
  DrawSmallText("LEGEND:", screen, SIDE_X, LEGEND_Y);
  for (int16_t i = 0; i < LEGEND_ENTRIES; i++) {
    int16_t y = static_cast<int16_t>(LEGEND_FIRST_Y + LEGEND_STEP * i);
    DrawSmallText(kNames[i], screen, SIDE_X, y);
    DrawIcon(static_cast<int16_t>(ICON * i), LEGEND_ICON_X, y);
  }
}

void Map(GameRecord* rec) {
  if (rec->overlayOpen >= OVERLAY_OPEN && rec->overlayOpen <= OVERLAY_SHOWN_LAST) {
    uint8_t* screen = GameLink()->screenPixels;
    const LevelInfo* info = LevelGet(rec->level);
    DrawSmallText("LEVEL:", screen, MAP_X, MAP_TITLE_Y);
    if (info != nullptr) DrawSmallText(info->name, screen, MAP_NAME_X, MAP_TITLE_Y);
    for (int16_t r = 0; r < rec->levelHeight && RoomCount() > 0; r++) {
      for (int16_t c = 0; c < rec->levelWidth; c++) {
        const RoomRecord* room = RoomRecordAt(RoomIndex(c, r));
        int16_t x = 0, y = 0;
        PlayMapPlace(rec->level, c, r, &x, &y);
        if (room != nullptr) DrawRoomIcons(rec, *room, x, y);
      }
    }
    char number[NUMBER_TEXT];
    DrawSmallText("PLAYER:", screen, SIDE_X, MAP_TITLE_Y);
    SysFormatInt(number, rec->roomColumn);
    DrawSmallText(number, screen, SIDE_X, PLAYER_Y);
    DrawSmallText(";", screen, PLAYER_DOT_X, PLAYER_Y);
    SysFormatInt(number, rec->roomRow);
    DrawSmallText(number, screen, PLAYER_ROW_X, PLAYER_Y);
    DrawLegend();
    DrawBar("LEVEL MAP FOUND;;;");
    if (rec->overlayFrame > 0 && rec->overlayFrame < MAP_BLINK_END && RoomIndex(rec->roomColumn, rec->roomRow) >= 0) {
      int16_t x = 0, y = 0;
      PlayMapPlace(rec->level, rec->roomColumn, rec->roomRow, &x, &y);
      DrawIcon(ICON_HERO, x, y);
    }
  }
  if (PlayNewPress()) Close(rec);
  rec->overlayFrame = static_cast<int16_t>(rec->overlayFrame + 1 >= MAP_FRAMES ? 0 : rec->overlayFrame + 1);
}
}  // namespace

// Level 4's fifteen columns lie in three strips: 0-4 at the top, 10-14 in
// the middle, 5-9 at the foot.
void PlayMapPlace(int16_t level, int16_t column, int16_t row, int16_t* x, int16_t* y) {
  *x = static_cast<int16_t>(MAP_X + MAP_STEP * column);
  *y = static_cast<int16_t>(MAP_Y + MAP_STEP * row);
  if (level != LEVEL_OF_STRIPS || column < STRIP_COLUMNS) return;
  if (column >= 2 * STRIP_COLUMNS) {
    *x = static_cast<int16_t>(MAP_STEP * column + MIDDLE_STRIP_X);
    *y = static_cast<int16_t>(MIDDLE_STRIP_Y + MAP_STEP * row);
  } else {
    *x = static_cast<int16_t>(MAP_STEP * column + FOOT_STRIP_X);
    *y = static_cast<int16_t>(FOOT_STRIP_Y + MAP_STEP * row);
  }
}

void PlayOverlay() {
  GameRecord* rec = GameRec();
  bool palm = rec->overlayContent >= 0 && rec->overlayContent < CAT_PALM_MESSAGES;
  if (!palm && rec->overlayContent != OVERLAY_LEVEL_MAP) {
    Close(rec);  // nothing to show
    DrawShowFrame();
    return;
  }
  if (rec->overlayOpen < OVERLAY_OPEN) PlayOpenStep();
  if (rec->overlayOpen >= OVERLAY_OPEN) {
    if (palm) Palm(rec);
    else Map(rec);
  }
  DrawShowFrame();
}
