// SPDX-License-Identifier: GPL-3.0-or-later
// The pause menu: a box opening from the middle of the frame, six entries,
// the two volumes and three yes/no dialogs; resuming restores the frame.
#include "game/play/play.h"

namespace {
// Runs the pause menu, one frame for each call of PlayPauseMenu. While overlayOpen is below
// PAUSE_OPEN a call widens the box by one step; after that it hands a new button word to MenuInput
// or DialogInput, then clears and redraws the inside. The game record carries the state between
// calls: overlayOpen, dialog, which picks the menu or a question, and menuSelection, which both
// share. Resuming, restarting and going to the main menu leave by changing playState, which also
// skips the drawing.
constexpr uint32_t kChoose = BTN_ACTION | BTN_JUMP;

enum : int16_t {
  OPEN_X = 15,
  OPEN_W = 130,
  OPEN_MIDDLE = 90,         // the box opens up and down from here
  OPEN_TOP_H = 15,         // rows cleared above and below the border per step
  OPEN_BOTTOM_H = 10,
  OPEN_BOTTOM_Y = 80,
  // Five rows below the top border at 90 - overlayOpen, so clearing the inside leaves the border
  // tiles standing.
  OPEN_CLEAR_Y = 95,       // an open box is cleared from 95 - overlayOpen down
  OPEN_CLEAR_H = 65,
  BORDER_TILE_TOP = 3,     // tiles of tile set 0 along the edges
  BORDER_TILE_BOTTOM = 4,
  BORDER_SET = 0,
  ENTRY_X = 32,
  ENTRIES_Y = 70,
  SELECTED_STEP = 15,      // the selected entry in big text, then 15 rows down
  OTHER_STEP = 6,          // the others in small text
  QUESTION_Y = 70,
  OPTIONS_Y = 84,
  VOLUME_MUTE_X = 112,     // the volume-0 mark after MUSIC; four pixels on for SOUND
  VOLUME_BAR_X = 112,      // first of the four bars after MUSIC
  VOLUME_BAR_STEP = 4,
  VOLUME_SOUND_SHIFT = 4,
  VOLUME_BAR_W = 4,
  VOLUME_MUTE_W = 15,
  VOLUME_MUTE_H = 17,
  VOLUME_BARS = 4,
  DIALOG_OPTIONS = 2,
  PAGE_ON = 1,             // the first state of the main menu
};

// Indexed by menuSelection, so the order must agree with the PAUSE_ constants that MenuInput
// compares against.
constexpr const char* kEntries[PAUSE_ENTRIES] = {"RESUME", "MUSIC", "SOUND", "RESTART", "MENU", "QUIT"};
constexpr const char* kOptions[DIALOG_OPTIONS] = {"NO", "YES"};

struct Dialog {
  int16_t word;            // dialog
  const char* question;
  int16_t questionX;
};
constexpr Dialog kDialogs[] = {
    {DIALOG_RESTART, "DO YOU WANT TO RESTART LEVEL", 24},
    {DIALOG_MAIN_MENU, "RETURN TO MAIN MENU", 44},
    {DIALOG_QUIT, "QUIT THE GAME", 56},
};

struct VolumeBar {
  ResourceId image;
  int16_t height;
  int16_t above;           // shown for a volume above this
};
constexpr ResourceId kVolumeMute = 1801;
// A volume of 40 is above 15 and 31 but not 47, so it shows two bars; 1 to 15 shows neither a bar
// nor the mute mark.
constexpr VolumeBar kBars[VOLUME_BARS] = {{1802, 5, 15}, {1803, 8, 31}, {1804, 11, 47}, {1805, 15, 63}};

// Null stands for "no dialog" and makes the callers fall back to the main menu.
const Dialog* DialogOf(int16_t word) {
  for (const Dialog& d : kDialogs) {
    if (d.word == word) return &d;
  }
  return nullptr;
}

// A list of texts from y down: the selected one large, the others small.
void DrawList(const char* const* texts, int16_t count, int16_t selected, int16_t y, int16_t* selectedY) {
  uint8_t* screen = GameLink()->screenPixels;
  for (int16_t i = 0; i < count; i++) {
    if (i == selected) {
      DrawBigText(texts[i], screen, ENTRY_X, y);
      *selectedY = y;
      y = static_cast<int16_t>(y + SELECTED_STEP);
    } else {
      DrawSmallText(texts[i], screen, ENTRY_X, y);
      y = static_cast<int16_t>(y + OTHER_STEP);
    }
  }
}

void DrawVolume(uint8_t volume, int16_t shift, int16_t y) {
  uint8_t* screen = GameLink()->screenPixels;
  if (volume == 0) {
    const uint8_t* mute = PlayImage(kVolumeMute, VOLUME_MUTE_W, VOLUME_MUTE_H);
    if (mute != nullptr) DrawSprite(mute, VOLUME_MUTE_W, VOLUME_MUTE_H, 0, screen, int16_t(VOLUME_MUTE_X + shift), y);
    return;
  }
  for (int16_t i = 0; i < VOLUME_BARS; i++) {
    const VolumeBar& bar = kBars[i];
    const uint8_t* image = PlayImage(bar.image, VOLUME_BAR_W, bar.height);
    if (volume <= bar.above || image == nullptr) continue;
    DrawSprite(image, VOLUME_BAR_W, bar.height, 0, screen, int16_t(VOLUME_BAR_X + shift + VOLUME_BAR_STEP * i), y);
  }
}

void DrawMenu(const GameRecord* rec) {
  int16_t y = ENTRIES_Y;
  DrawList(kEntries, PAUSE_ENTRIES, rec->menuSelection, ENTRIES_Y, &y);
  // y is now the row of the selected entry, so the volume is drawn beside it and shows only while
  // that entry is selected.
  if (rec->menuSelection == PAUSE_MUSIC) DrawVolume(ModGetVolume(), 0, y);
  if (rec->menuSelection == PAUSE_SOUND) DrawVolume(SfxGetVolume(), VOLUME_SOUND_SHIFT, y);
}

void DrawDialog(const GameRecord* rec, const Dialog& dialog) {
  int16_t y = OPTIONS_Y;
  DrawSmallText(dialog.question, GameLink()->screenPixels, dialog.questionX, QUESTION_Y);
  DrawList(kOptions, DIALOG_OPTIONS, rec->menuSelection, OPTIONS_Y, &y);
}

// Back to play: the frame as it was, a wait for the stylus (or the buttons)
// to be let go, and the music again.
void Resume(GameRecord* rec, bool byChoose) {
  rec->playState = PLAY_RUN;
  PlayRestoreFrame();
  uint8_t down = 0;
  uint32_t buttons = 0;
  // Ends as soon as either the stylus or the buttons read as let go, so it runs once when no
  // stylus is down.
  do {
    EvtGetStylus(nullptr, nullptr, &down);
    buttons = EvtGetButtons();
  } while (down != 0 && buttons != 0);
  // Takes over the buttons read after the wait; a resume by a choose press leaves buttonsNow as it
  // was.
  if (!byChoose) rec->buttonsNow = buttons;
  ModPlay();
  DrawShowFrame();
}

void StepVolume(int16_t entry, bool up) {
  if (entry == PAUSE_MUSIC) ModSetVolume(static_cast<int8_t>(PlayVolumeStep(ModGetVolume(), up)));
  else SfxSetVolume(static_cast<int8_t>(PlayVolumeStep(SfxGetVolume(), up)));
}

void MenuInput(GameRecord* rec) {
  uint32_t word = rec->buttonsNow;
  // A reference into the record: opening a dialog below reuses the same field for NO and YES.
  int16_t& selection = rec->menuSelection;
  bool onVolume = selection == PAUSE_MUSIC || selection == PAUSE_SOUND;
  if ((word & (BTN_UP | BTN_DOWN | BTN_LEFT | BTN_RIGHT | kChoose)) != 0) SfxPlay(PLAY_CLICK);
  // One action a word, tested in the order up, down, left or right, choose. Up from the first
  // entry wraps to the last, and down from the last to the first.
  if ((word & BTN_UP) != 0) {
    selection = static_cast<int16_t>(selection == 0 ? PAUSE_ENTRIES - 1 : selection - 1);
  } else if ((word & BTN_DOWN) != 0) {
    selection = static_cast<int16_t>(selection >= PAUSE_ENTRIES - 1 ? 0 : selection + 1);
  } else if ((word & (BTN_LEFT | BTN_RIGHT)) != 0) {
    if (onVolume) StepVolume(selection, (word & BTN_LEFT) == 0);
  } else if ((word & kChoose) != 0) {
    if (selection == PAUSE_RESUME) Resume(rec, true);
    else if (onVolume) StepVolume(selection, false);
    else {
      rec->dialog = selection == PAUSE_RESTART ? DIALOG_RESTART : selection == PAUSE_MAIN_MENU ? DIALOG_MAIN_MENU
                                                                                               : DIALOG_QUIT;
      selection = DIALOG_NO;
    }
  } else {
    // A new word with none of the menu's buttons in it closes the menu.
    Resume(rec, false);
  }
}

void DialogYes(GameRecord* rec) {
  if (rec->dialog == DIALOG_RESTART) {
    // LevelLoad copies score into levelStartScore again on PLAY_LOAD, so the score must be put
    // back first; repeated restarts then keep the same starting score.
    rec->score = rec->levelStartScore;
    rec->playState = PLAY_LOAD;
  } else if (rec->dialog == DIALOG_MAIN_MENU) {
    rec->playState = 0;
    rec->menuState = PAGE_ON;
  } else {
    // playState and dialog stay as they are, so the question is still drawn after the quit is
    // posted.
    EvtPostQuit();
  }
}

void DialogInput(GameRecord* rec) {
  uint32_t word = rec->buttonsNow;
  int16_t& selection = rec->menuSelection;
  if ((word & (BTN_UP | BTN_DOWN | kChoose)) != 0) SfxPlay(PLAY_CLICK);
  if ((word & BTN_UP) != 0) {
    selection = static_cast<int16_t>(selection <= DIALOG_NO ? DIALOG_YES : selection - 1);
  } else if ((word & BTN_DOWN) != 0) {
    selection = static_cast<int16_t>(selection >= DIALOG_YES ? DIALOG_NO : selection + 1);
  } else if ((word & kChoose) != 0 && selection == DIALOG_YES) {
    DialogYes(rec);
  } else {
    // Reached by choosing NO and also by a word without up, down or choose: the menu comes back
    // with RESUME selected.
    rec->dialog = DIALOG_NONE;
    selection = PAUSE_RESUME;
  }
}
}  // namespace

int16_t PlayVolumeStep(int16_t volume, bool up) {
  // A volume out of range or off the step grid is returned unchanged; the wraps below test for
  // exactly 0 and MIX_VOLUME_MAX.
  if (volume < 0 || volume > MIX_VOLUME_MAX || volume % VOLUME_STEP != 0) return volume;
  if (up) return static_cast<int16_t>(volume == MIX_VOLUME_MAX ? 0 : volume + VOLUME_STEP);
  return static_cast<int16_t>(volume == 0 ? MIX_VOLUME_MAX : volume - VOLUME_STEP);
}

// Also opens the boxes of the palm and map overlays. At overlayOpen 30 the borders lie at rows 60
// and 120, and rows 60 to 74 and 110 to 119 are cleared before the tiles are drawn, since the
// upper strip covers the top border's own rows.
void PlayOpenStep() {
  GameRecord* rec = GameRec();
  uint8_t* screen = GameLink()->screenPixels;
  if (rec->overlayOpen < 0) rec->overlayOpen = 0;
  rec->overlayOpen = static_cast<int16_t>(rec->overlayOpen + OVERLAY_OPEN_STEP);
  const int16_t top = static_cast<int16_t>(OPEN_MIDDLE - rec->overlayOpen);
  const int16_t bottom = static_cast<int16_t>(OPEN_MIDDLE + rec->overlayOpen);
  DrawClearRect(OPEN_X, top, screen, OPEN_W, OPEN_TOP_H);
  DrawClearRect(OPEN_X, static_cast<int16_t>(OPEN_BOTTOM_Y + rec->overlayOpen), screen, OPEN_W, OPEN_BOTTOM_H);
  for (int16_t o = 0; o < OPEN_W; o = static_cast<int16_t>(o + CELL_SIZE)) {
    PlayDrawTile(BORDER_SET, BORDER_TILE_TOP, static_cast<int16_t>(OPEN_X + o), top);
    PlayDrawTile(BORDER_SET, BORDER_TILE_BOTTOM, static_cast<int16_t>(OPEN_X + o), bottom);
  }
}

void PlayPauseMenu() {
  GameRecord* rec = GameRec();
  // Read before the step, so the frame on which the box finishes opening draws the menu but takes
  // no input.
  bool wasOpen = rec->overlayOpen >= PAUSE_OPEN;
  if (!wasOpen) {
    PlayOpenStep();
    rec->menuSelection = PAUSE_RESUME;
    rec->dialog = DIALOG_NONE;
  }
  if (rec->overlayOpen >= PAUSE_OPEN) {
    const Dialog* dialog = DialogOf(rec->dialog);
    if (dialog == nullptr) rec->dialog = DIALOG_NONE;
    int16_t last = dialog == nullptr ? int16_t(PAUSE_ENTRIES - 1) : int16_t(DIALOG_YES);
    // The limit depends on what is shown: the last entry of the menu, or YES in a dialog. This
    // keeps a bad selection in the record from reaching the input code.
    if (rec->menuSelection < 0 || rec->menuSelection > last) rec->menuSelection = 0;
    if (wasOpen && PlayNewWord()) {
      if (dialog == nullptr) MenuInput(rec);
      else DialogInput(rec);
      // The state has moved on, and after a resume the restored frame is already shown; drawing
      // the menu now would cover it.
      if (rec->playState != PLAY_MENU) return;
    }
    DrawClearRect(OPEN_X, static_cast<int16_t>(OPEN_CLEAR_Y - rec->overlayOpen), GameLink()->screenPixels, OPEN_W,
                  OPEN_CLEAR_H);
    // Looked up again because the input may just have opened or closed a dialog.
    dialog = DialogOf(rec->dialog);
    if (dialog == nullptr) DrawMenu(rec);
    else DrawDialog(rec, *dialog);
  }
  DrawShowFrame();
}
