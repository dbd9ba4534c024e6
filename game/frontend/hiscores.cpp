// SPDX-License-Identifier: GPL-3.0-or-later
// The hiscore page: a curtain opens, a new entry's initials are typed, and
// the five best scores sway beside a large figure of the hero.
#include "game/frontend/frontend.h"
#include "game/play/play.h"

namespace {
// Runs one step of the page per call, chosen by hiscoreState, and then shows the frame. A finished
// game's score is placed first; if it makes the table, the curtain opens on the typing of
// initials, which leads on to the table, otherwise it opens on the table itself. The table hands
// over to the main menu through a column wipe. The steps share the record's counters, which are
// brought into range before a step uses them. timeMark has to be stamped before the table appears,
// since its time-out counts from there.
constexpr ResourceId kTileSet = 1200;      // 5 wide: the curtain's edges
constexpr ResourceId kHeroImage = 1500;    // 10 x 15 frames
constexpr uint32_t kTableSeconds = 15;     // shown for more than this unless left earlier

enum : int16_t {
  CURTAIN_STEP = 3,
  CURTAIN_OPEN = 75,        // past this the curtain is open
  CURTAIN_LAST = 78,        // the largest position it is drawn at
  CURTAIN_UPPER = 75,       // upper edge at y = 75 - n, lower at y = 80 + n
  CURTAIN_LOWER = 80,
  CURTAIN_BAND = 5,
  CURTAIN_UPPER_ROW = 15,   // tile-set rows of the two edges
  CURTAIN_LOWER_ROW = 19,
  TILE_SIDE = 5,
  FRAME_WIDTH = 160,
  LETTER_FIRST = 'A',
  LETTER_LAST = 'Z',
  WAVE_PERIOD = 22,
  WAVE_VALUES = 44,
  WAVE_COLOURS = 17,        // waveTick runs 0..16
  TITLE_LETTERS = 7,
  TITLE_Y = 15,
  TITLE_CLEAR_X = 25,
  TITLE_CLEAR_Y = 5,
  TITLE_CLEAR_W = 115,
  TITLE_CLEAR_H = 33,
  TITLE_COLOUR_BASE = 1,
  ENTRY_COLOUR_BASE = 158,
  PROMPT_X = 2,
  PROMPT_Y = 62,
  INITIALS_Y = 82,
  INITIALS_CLEAR_H = 28,
  SCORE_LABEL_X = 2,
  SCORE_Y = 135,
  SCORE_X = 90,
  ENTRY_DONE_CLEAR_Y = 10,
  ENTRY_DONE_CLEAR_H = 140,
  TABLE_CLEAR_Y = 5,
  TABLE_CLEAR_H = 150,
  FIGURE_W = 10,
  FIGURE_H = 15,
  FIGURE_X = 36,
  FIGURE_Y = 18,
  FIGURE_ZOOM = 9,
  FIGURE_COUNTS = 13,       // playerFrame runs 0..12, a frame every second tick
  ROW_Y = 45,
  ROW_STEP = 23,
  NAME_X = 6,
  ROW_SCORE_X = 85,
  NUMBER_TEXT = 7,          // SysFormatInt's room
};

// Two equal periods of 22, so waveIndex plus a letter or row offset needs no wrap: the largest
// index used is 21 + 6 = 27.
constexpr int16_t kWave[WAVE_VALUES] = {
    0, 2, 4, 5, 5, 6, 6, 5, 5, 4, 2, 0, -2, -4, -5, -5, -6, -6, -5, -5, -4, -2,
    0, 2, 4, 5, 5, 6, 6, 5, 5, 4, 2, 0, -2, -4, -5, -5, -6, -6, -5, -5, -4, -2,
};
constexpr const char* kTitle[TITLE_LETTERS] = {"H", "I", "S", "C", "O", "R", "E"};
constexpr int16_t kTitleX[TITLE_LETTERS] = {25, 42, 54, 70, 84, 101, 117};
constexpr int16_t kInitialX[HISCORE_INITIALS] = {32, 72, 112};

uint8_t* Screen() { return GameLink()->screenPixels; }

// The counters of a record from elsewhere may be anything: back into range.
void HoldCounters(GameRecord* rec) {
  // waveIndex and entryCursor index arrays and playerFrame picks image rows, so a stray value
  // would read outside them. entryIndex is not held here; NameEntry checks it.
  if (rec->waveIndex < 0 || rec->waveIndex >= WAVE_PERIOD) rec->waveIndex = 0;
  if (rec->waveTick < 0 || rec->waveTick >= WAVE_COLOURS) rec->waveTick = 0;
  if (rec->playerFrame < 0 || rec->playerFrame >= FIGURE_COUNTS) rec->playerFrame = 0;
  if (rec->entryCursor < 0 || rec->entryCursor >= HISCORE_INITIALS) rec->entryCursor = 0;
}

// The sway repeats after 22 ticks and the colour after 17, so the two fall together again only
// after 374 ticks.
void AdvanceWave(GameRecord* rec) {
  rec->waveIndex = static_cast<int16_t>((rec->waveIndex + 1) % WAVE_PERIOD);
  rec->waveTick = static_cast<int16_t>((rec->waveTick + 1) % WAVE_COLOURS);
}

void DrawTitle(const GameRecord* rec) {
  uint8_t colour = static_cast<uint8_t>(rec->waveTick + TITLE_COLOUR_BASE);
  for (int j = 0; j < TITLE_LETTERS; j++) {
    DrawBigTextShaded(kTitle[j], Screen(), kTitleX[j], static_cast<int16_t>(TITLE_Y + kWave[rec->waveIndex + j]),
                      colour);
  }
}

// An initial as the fonts draw it; anything else shows as a space.
char Shown(char c) { return c == ' ' || (c >= '0' && c <= 'Z') ? c : ' '; }

// text needs room for HISCORE_INITIALS + 1 characters. The stored initials are not changed, only
// their shown copy.
void NameText(const GameRecord* rec, int entry, char* text) {
  for (int k = 0; k < HISCORE_INITIALS; k++) text[k] = Shown(rec->hiscoreNames[entry][k]);
  text[HISCORE_INITIALS] = 0;
}

// Draws both edges at n, then moves n on by 3. From 0 the edges are drawn at 0, 3, up to 75, which
// takes 26 ticks; the step to 78 passes CURTAIN_OPEN and switches to the next state.
void Curtain(GameRecord* rec, int16_t next) {
  int16_t n = rec->overlayFrame;
  if (n < 0 || n > CURTAIN_LAST) n = 0;
  // The clears cover the five rows just inside each edge. At n = 3 the upper edge fills rows 72 to
  // 76 and rows 77 to 81 are cleared, which removes the three rows the edge has just left.
  DrawClearRect(0, static_cast<int16_t>(CURTAIN_LOWER - n), Screen(), FRAME_WIDTH, CURTAIN_BAND);
  DrawClearRect(0, static_cast<int16_t>(CURTAIN_UPPER + n), Screen(), FRAME_WIDTH, CURTAIN_BAND);
  const uint8_t* upper = ScreenImage(kTileSet, TILE_SIDE, TILE_SIDE, CURTAIN_UPPER_ROW);
  const uint8_t* lower = ScreenImage(kTileSet, TILE_SIDE, TILE_SIDE, CURTAIN_LOWER_ROW);
  for (int16_t x = 0; x < FRAME_WIDTH; x = static_cast<int16_t>(x + TILE_SIDE)) {
    if (upper != nullptr) {
      DrawSprite(upper, TILE_SIDE, TILE_SIDE, CURTAIN_UPPER_ROW, Screen(), x, static_cast<int16_t>(CURTAIN_UPPER - n));
    }
    if (lower != nullptr) {
      DrawSprite(lower, TILE_SIDE, TILE_SIDE, CURTAIN_LOWER_ROW, Screen(), x, static_cast<int16_t>(n + CURTAIN_LOWER));
    }
  }
  n = static_cast<int16_t>(n + CURTAIN_STEP);
  rec->overlayFrame = n;
  if (n > CURTAIN_OPEN) {
    rec->hiscoreState = next;
    rec->timeMark = static_cast<uint32_t>(SysGetSeconds());
  }
}

// The initials are already in the record by now, so only the typing screen is cleared and the
// table's time-out started afresh.
void FinishEntry(GameRecord* rec) {
  rec->hiscoreState = HISCORE_TABLE;
  DrawClearRect(0, ENTRY_DONE_CLEAR_Y, Screen(), FRAME_WIDTH, ENTRY_DONE_CLEAR_H);
  rec->timeMark = static_cast<uint32_t>(SysGetSeconds());
}

// Holds at the ends instead of wrapping: one past Z stays Z. A character from outside the alphabet
// is pulled in too, so '0' + 1 gives A. The int parameter lets the sum pass the int16_t range
// before it is held.
int16_t HeldLetter(int value) {
  if (value < LETTER_FIRST) return LETTER_FIRST;
  if (value > LETTER_LAST) return LETTER_LAST;
  return static_cast<int16_t>(value);
}

void EntryInput(GameRecord* rec) {
  char* initials = rec->hiscoreNames[rec->entryIndex];
  // The whole button word is compared, so a press of two directions together matches no direction
  // and ends the entry like any other button. Releasing everything gives 0 and does nothing.
  switch (rec->buttonsNow) {
    case 0:
      break;
    case BTN_UP:
      rec->entryLetter = HeldLetter(rec->entryLetter + 1);
      initials[rec->entryCursor] = static_cast<char>(rec->entryLetter);
      break;
    case BTN_DOWN:
      rec->entryLetter = HeldLetter(rec->entryLetter - 1);
      initials[rec->entryCursor] = static_cast<char>(rec->entryLetter);
      break;
    case BTN_RIGHT:
    case BTN_LEFT: {
      initials[rec->entryCursor] = static_cast<char>(rec->entryLetter);
      int16_t cursor = static_cast<int16_t>(rec->entryCursor + (rec->buttonsNow == BTN_RIGHT ? 1 : -1));
      if (cursor < 0) cursor = 0;
      if (cursor >= HISCORE_INITIALS) cursor = HISCORE_INITIALS - 1;
      rec->entryCursor = cursor;
      // Takes up the letter already stored at the new position, so up and down go on from it.
      // Through unsigned char a byte above 127 does not turn negative.
      rec->entryLetter = static_cast<unsigned char>(initials[cursor]);
      break;
    }
    default:
      FinishEntry(rec);
      break;
  }
}

// Draws first and takes input last, so a changed letter shows on the next tick. The title and the
// initials are cleared before each drawing because they move or change; the prompt and score stay
// in place and are drawn over themselves.
void NameEntry(GameRecord* rec) {
  if (rec->entryIndex < 0 || rec->entryIndex >= HISCORE_ENTRIES) {
    FinishEntry(rec);  // no entry to name (a record from elsewhere)
    return;
  }
  DrawClearRect(TITLE_CLEAR_X, TITLE_CLEAR_Y, Screen(), TITLE_CLEAR_W, TITLE_CLEAR_H);
  DrawTitle(rec);
  char score[NUMBER_TEXT];
  SysFormatInt(score, rec->hiscoreScores[rec->entryIndex]);
  DrawBigTextShaded("YOUR NAME:", Screen(), PROMPT_X, PROMPT_Y, static_cast<uint8_t>(rec->waveTick));
  DrawClearRect(0, INITIALS_Y, Screen(), FRAME_WIDTH, INITIALS_CLEAR_H);
  char name[HISCORE_INITIALS + 1];
  NameText(rec, rec->entryIndex, name);
  for (int k = 0; k < HISCORE_INITIALS; k++) {
    char one[2] = {name[k], 0};
    if (k == rec->entryCursor) {
      DrawBigTextShaded(one, Screen(), kInitialX[k], INITIALS_Y, static_cast<uint8_t>(rec->waveTick + ENTRY_COLOUR_BASE));
    } else {
      DrawBigText(one, Screen(), kInitialX[k], INITIALS_Y);
    }
  }
  DrawBigText("SCORE:", Screen(), SCORE_LABEL_X, SCORE_Y);
  DrawBigText(score, Screen(), SCORE_X, SCORE_Y);
  DrawCutPastFrame(Screen());  // the prompt and a swaying score run past the frame
  // Input is taken only on a tick where the buttons differ from the last one, so holding a
  // direction moves one step and does not repeat.
  if (ScreenButtonsChanged()) EntryInput(rec);
  AdvanceWave(rec);
}

void Table(GameRecord* rec) {
  DrawClearRect(0, TABLE_CLEAR_Y, Screen(), FRAME_WIDTH, TABLE_CLEAR_H);
  // Two ticks share a frame: playerFrame 7 gives frame 3, first row 45. The last count, 12, gives
  // frame 6 for a single tick before the cycle restarts.
  int16_t firstRow = static_cast<int16_t>((rec->playerFrame / 2) * FIGURE_H);
  const uint8_t* hero = ScreenImage(kHeroImage, FIGURE_W, FIGURE_H, firstRow);
  if (hero != nullptr) DrawZoomed(hero, FIGURE_W, FIGURE_H, firstRow, Screen(), FIGURE_X, FIGURE_Y, FIGURE_ZOOM);
  rec->playerFrame = static_cast<int16_t>((rec->playerFrame + 1) % FIGURE_COUNTS);
  DrawTitle(rec);
  uint8_t colour = static_cast<uint8_t>(rec->waveTick + ENTRY_COLOUR_BASE);
  for (int i = 0; i < HISCORE_ENTRIES; i++) {
    int16_t y = static_cast<int16_t>(ROW_Y + ROW_STEP * i);
    // Each row reads the wave one place further on, and name and score move in opposite
    // directions. With waveIndex 3, row 1 has a sway of 5: the name is drawn at x = 11 and the
    // score at x = 80.
    int16_t sway = kWave[rec->waveIndex + i];
    char name[HISCORE_INITIALS + 1];
    NameText(rec, i, name);
    char score[NUMBER_TEXT];
    SysFormatInt(score, rec->hiscoreScores[i]);
    DrawBigTextShaded(name, Screen(), static_cast<int16_t>(NAME_X + sway), y, colour);
    DrawBigTextShaded(score, Screen(), static_cast<int16_t>(ROW_SCORE_X - sway), y, colour);
  }
  DrawCutPastFrame(Screen());  // the prompt and a swaying score run past the frame
  AdvanceWave(rec);
  // A button must be newly changed and down, so releasing the one that ended the name entry does
  // not leave the table. The stylus has no such check: merely being down is enough.
  bool pressed = rec->buttonsNow != 0 && ScreenButtonsChanged();
  if (pressed || rec->stylusDown != 0 || ScreenSecondsSince(rec->timeMark) > kTableSeconds) {
    GameLinks* links = GameLink();
    rec->hiscoreState = HISCORE_OFF;
    // GameTick runs the menu page before this one, so the menu enters on a later tick, not in this
    // one.
    rec->menuState = MENU_ENTER;
    DrawStartColumnWipe(links->screenPixels, links->cleanPixels);
  }
}
}  // namespace

void ScreenHiscores() {
  GameRecord* rec = GameRec();
  HoldCounters(rec);
  switch (rec->hiscoreState) {
    case HISCORE_GAME_OVER: {
      rec->entryLetter = LETTER_FIRST;
      rec->entryCursor = 0;
      // The ending scene uses overlayFrame for its flicker and can leave 2 in it; the curtain has
      // to start from 0.
      rec->overlayFrame = 0;
      // Both outcomes below change the state, so one finished game is placed only once.
      int16_t place = ScreenPlaceScore(rec->score);
      if (place != HISCORE_NO_ENTRY) {
        rec->entryIndex = place;
        rec->hiscoreState = HISCORE_OPEN_ENTRY;
      } else {
        rec->hiscoreState = HISCORE_REQUESTED;
      }
      break;
    }
    case HISCORE_REQUESTED:
      rec->hiscoreState = HISCORE_OPEN_TABLE;
      rec->overlayFrame = 0;
      rec->waveIndex = 0;
      rec->waveTick = 0;
      break;
    case HISCORE_OPEN_ENTRY:
      Curtain(rec, HISCORE_NAME_ENTRY);
      break;
    case HISCORE_OPEN_TABLE:
      Curtain(rec, HISCORE_TABLE);
      break;
    case HISCORE_NAME_ENTRY:
      NameEntry(rec);
      break;
    case HISCORE_TABLE:
      Table(rec);
      break;
    default:
      rec->hiscoreState = HISCORE_REQUESTED;  // a word no state of this page uses: show the table
      break;
  }
  DrawShowFrame();
}
