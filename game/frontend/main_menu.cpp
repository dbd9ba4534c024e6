// SPDX-License-Identifier: GPL-3.0-or-later
// The main menu: one of five levels or "LEAVE THE GAME", chosen in a ring of
// six entries under the front-end picture; idle, it shows the hiscores.
#include "game/frontend/frontend.h"
#include "game/play/play.h"

namespace {
constexpr ResourceId kMenuPicture = 1035;
constexpr uint16_t kMenuSong = 6100;        // kept playing when it already plays
constexpr uint8_t kMenuSound = 26;          // the cursor moves or a choice is made
constexpr uint32_t kIdleSeconds = 15;       // idle for more than this: the hiscore table
constexpr uint32_t kBlinkBit = 16;          // bit 4 of the clock: the blinking line shows

enum : int16_t {
  BAND_Y = 120,             // the lower band, restored from the picture every tick
  BAND_WIDTH = 160,
  BAND_HEIGHT = 40,
  TITLE_X = 1,
  TITLE_Y = 139,
  LINE_X = 0,
  LINE_Y = 146,
  NUMBER_X = 141,
  NUMBER_TEXT = 7,          // SysFormatInt's room
};

struct MenuEntry {
  const char* title;        // small font
  const char* line;         // large font, blinking
  bool showsNumber;         // the entry's number follows the line
};
constexpr MenuEntry kEntries[] = {
    {"LEVEL 1:ROCKY ROADS", "PLAY:LEVEL", true},
    {"LEVEL 2:FUNKY FOREST", "PLAY:LEVEL", true},
    {"LEVEL 3:SPOOKY CASTLE", "PLAY:LEVEL", true},
    {"LEVEL 4:SHINY METAL", "PLAY:LEVEL", true},
    {"LEVEL 5:WHACKY MOSAIC", "PLAY:LEVEL", true},
    {"LEAVE THE GAME", "QUIT", false},
};
static_assert(sizeof kEntries / sizeof kEntries[0] == MENU_QUIT_ENTRY);

void Enter(GameRecord* rec) {
  GameLinks* links = GameLink();
  rec->menuState = MENU_STAMP;
  ScreenUnpackPicture(kMenuPicture);
  DrawStartRowWipe(links->screenPixels, links->cleanPixels);
  rec->score = 0;
  rec->menuSelection = MENU_FIRST_ENTRY;
  if (rec->sound.currentModule != kMenuSong) ScreenPlaySong(kMenuSong);
  DrawShowFrame();
}

void Step(GameRecord* rec, int16_t by) {
  SfxPlay(kMenuSound);
  rec->timeMark = static_cast<uint32_t>(SysGetSeconds());
  int16_t next = static_cast<int16_t>(rec->menuSelection + by);
  if (next > MENU_QUIT_ENTRY) next = MENU_FIRST_ENTRY;
  if (next < MENU_FIRST_ENTRY) next = MENU_QUIT_ENTRY;
  rec->menuSelection = next;
}

// Fire or jump on the shown entry: the game ends, or play starts the level.
void Choose(GameRecord* rec) {
  if (rec->menuSelection == MENU_QUIT_ENTRY) {
    rec->menuState = MENU_OFF;
    EvtPostQuit();
    return;
  }
  rec->timeMark = static_cast<uint32_t>(SysGetSeconds());
  SfxPlay(kMenuSound);
  rec->menuState = MENU_OFF;
  rec->playState = PLAY_START;
  rec->level = rec->menuSelection;
}

void Run(GameRecord* rec) {
  GameLinks* links = GameLink();
  if (rec->menuSelection < MENU_FIRST_ENTRY || rec->menuSelection > MENU_QUIT_ENTRY) {
    rec->menuSelection = MENU_FIRST_ENTRY;  // a record from elsewhere
  }
  const MenuEntry& entry = kEntries[rec->menuSelection - MENU_FIRST_ENTRY];
  if (links->cleanPixels != nullptr) {
    DrawCopyBlock(links->cleanPixels, BAND_WIDTH, BAND_HEIGHT, links->screenPixels, 0, BAND_Y);
  }
  DrawSmallText(entry.title, links->screenPixels, TITLE_X, TITLE_Y);
  char number[NUMBER_TEXT];
  SysFormatInt(number, rec->menuSelection);
  if ((SysGetTime() & kBlinkBit) != 0) {
    DrawBigText(entry.line, links->screenPixels, LINE_X, LINE_Y);
    if (entry.showsNumber) DrawBigText(number, links->screenPixels, NUMBER_X, LINE_Y);
  }
  if (ScreenButtonsChanged()) {
    switch (rec->buttonsNow) {
      case BTN_UP:
        Step(rec, 1);
        break;
      case BTN_DOWN:
        Step(rec, -1);
        break;
      case BTN_ACTION:
      case BTN_JUMP:
        Choose(rec);
        return;  // play shows its own frame later in this tick
      default:
        break;
    }
  }
  if (ScreenSecondsSince(rec->timeMark) > kIdleSeconds) {
    rec->menuState = MENU_OFF;
    rec->hiscoreState = HISCORE_REQUESTED;
  }
  DrawShowFrame();
}
}  // namespace

void ScreenMainMenu() {
  GameRecord* rec = GameRec();
  switch (rec->menuState) {
    case MENU_ENTER:
      Enter(rec);
      break;
    case MENU_STAMP:
      rec->timeMark = static_cast<uint32_t>(SysGetSeconds());
      rec->menuState = MENU_RUN;
      DrawShowFrame();
      break;
    case MENU_RUN:
      Run(rec);
      break;
    default:
      rec->menuState = MENU_ENTER;  // a word no state of this page uses: enter afresh
      break;
  }
}
