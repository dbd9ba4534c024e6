// SPDX-License-Identifier: GPL-3.0-or-later
// The controls file: which desktop keys and controller buttons play each game
// button. Keys and buttons are named as SDL names them; the game buttons play
// the handheld's virtual keys, so the engine's own key tables stay as they are.
#include <SDL.h>

#include <cstdio>
#include <cstring>

#include "engine/platform/backend.h"
#include "engine/platform/options.h"

// Turns the controls text into two tables, from scancode and from controller button to game
// button, and describes the result on the controls card. One parser serves both the built-in text
// and the player's file. The player's lines are read into empty tables first, and the defaults
// then fill only the lists that file left out, in slots still free. Loading starts from the
// defaults, so a missing or unreadable file still gives a playable set. The first key of each game
// button is kept apart, for the card to name.
static_assert(SDL_NUM_SCANCODES <= PLAT_KEY_CODES, "scancodes fit the key table");
// BindName indexes the key and pad tables with SDL's own numbers and no further range check, so
// both tables must cover all of them.
static_assert(SDL_CONTROLLER_BUTTON_MAX <= PLAT_PAD_BUTTONS, "controller buttons fit the pad table");

namespace {
struct ControlRow {
  uint8_t control;
  const char* name;
  uint8_t vk;  // the handheld's key it plays
};

// The names here must match those in kPlatControlsFile: the defaults are parsed from that text
// with their problems thrown away, so a name changed in one place only would lose its default
// bindings without a message.
constexpr ControlRow kControls[] = {
    {CONTROL_UP, "up", VK_UP},
    {CONTROL_DOWN, "down", VK_DOWN},
    {CONTROL_LEFT, "left", VK_LEFT},
    {CONTROL_RIGHT, "right", VK_RIGHT},
    {CONTROL_ACTION, "action", VK_RETURN},
    {CONTROL_JUMP, "jump", VK_APP1},
    {CONTROL_FIRE, "fire", '1'},
    {CONTROL_KEY3, "key3", '3'},
    {CONTROL_MENU, "menu", VK_F8},
    {CONTROL_MENU_TAP, "menu-tap", VK_F1},
    {CONTROL_ACTION_TAP, "action-tap", VK_F2},
    {CONTROL_QUIT, "quit", VK_ESCAPE},
};

// Names SDL gives that the file's own punctuation would split.
struct KeyAlias {
  const char* name;
  SDL_Scancode code;
};
constexpr KeyAlias kKeyAliases[] = {
    {"Comma", SDL_SCANCODE_COMMA},
    {"Keypad Comma", SDL_SCANCODE_KP_COMMA},
    {"Hash", SDL_SCANCODE_NONUSHASH},
};

// The backend's window keys, which no game button can take.
constexpr SDL_Scancode kWindowKeys[] = {SDL_SCANCODE_F11, SDL_SCANCODE_F12, SDL_SCANCODE_PAGEUP,
                                        SDL_SCANCODE_PAGEDOWN};

enum BindingKind { BIND_KEYS, BIND_PAD, BIND_KINDS };
const char* const kControlsFileName = "/controls.txt";

uint8_t ControlOfName(const std::string& name) {
  for (const ControlRow& row : kControls) {
    if (name == row.name) return row.control;
  }
  return CONTROL_NONE;
}

// The aliases are tried before SDL's names, and without regard to case. -1 stands for an unknown
// name, as in PadOfName, so BindName can test both with one comparison.
int KeyOfName(const std::string& name) {
  for (const KeyAlias& alias : kKeyAliases) {
    if (SDL_strcasecmp(name.c_str(), alias.name) == 0) return alias.code;
  }
  SDL_Scancode code = SDL_GetScancodeFromName(name.c_str());
  return code == SDL_SCANCODE_UNKNOWN ? -1 : static_cast<int>(code);
}

int PadOfName(const std::string& name) {
  SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(name.c_str());
  return button == SDL_CONTROLLER_BUTTON_INVALID ? -1 : static_cast<int>(button);
}

bool IsWindowKey(int code) {
  for (SDL_Scancode key : kWindowKeys) {
    if (key == code) return true;
  }
  return false;
}

// One name of a list: bound to control unless it is unknown or taken.
void BindName(const std::string& name, uint8_t control, BindingKind kind, PlatControls* out, std::string* problem) {
  int slot = kind == BIND_KEYS ? KeyOfName(name) : PadOfName(name);
  if (slot < 0) {
    *problem = (kind == BIND_KEYS ? "unknown key \"" : "unknown controller button \"") + name + "\"";
    return;
  }
  if (kind == BIND_KEYS && IsWindowKey(slot)) {
    *problem = name + " is a window key";
    return;
  }
  // The first binding stays. After "fire keys = A", a line "jump keys = A" reports that A is
  // already bound to fire and changes nothing, while naming A twice for fire passes quietly.
  uint8_t& bound = kind == BIND_KEYS ? out->key[slot] : out->pad[slot];
  if (bound != CONTROL_NONE && bound != control) {
    *problem = name + " is already bound to " + PlatControlName(bound);
    return;
  }
  bound = control;
  // 0 can mean "no key yet" because scancode 0 is SDL_SCANCODE_UNKNOWN, which KeyOfName has
  // already turned into -1. Later keys of the same button leave the first one in place.
  if (kind == BIND_KEYS && out->firstKey[control] == 0) out->firstKey[control] = static_cast<uint16_t>(slot);
}

// "BUTTON keys = A, B" or "BUTTON pad = a, b"; false with a problem when the
// left side names neither.
bool ParseLeftSide(const std::string& left, uint8_t* control, BindingKind* kind, std::string* problem) {
  // The side arrives trimmed, so "jump  keys" splits into "jump" and "keys" however many blanks
  // lie between. With no blank at all, the whole side is the name and the kind is empty, which is
  // refused below. Unlike SDL's key names, these words must match in case.
  size_t space = left.find_first_of(" \t");
  std::string name = left.substr(0, space);
  std::string what = space == std::string::npos ? "" : PlatTrim(left.substr(space));
  *control = ControlOfName(name);
  if (*control == CONTROL_NONE) {
    *problem = "unknown game button \"" + name + "\"";
    return false;
  }
  if (what == "keys") *kind = BIND_KEYS;
  else if (what == "pad") *kind = BIND_PAD;
  else {
    *problem = "expected \"" + name + " keys = ...\" or \"" + name + " pad = ...\"";
    return false;
  }
  return true;
}

// Reads the text's lines into out (which starts empty); given[control][kind]
// tells which lists the text set.
void ParseLines(const std::string& text, PlatControls* out, bool given[CONTROL_COUNT][BIND_KINDS],
                std::vector<std::string>* problems) {
  size_t start = 0;
  std::string row;
  for (int line = 1; PlatNextLine(text, &start, &row); line++) {
    if (row.empty() || row[0] == '#') continue;
    size_t equals = row.find('=');
    std::string problem;
    uint8_t control = CONTROL_NONE;
    BindingKind kind = BIND_KEYS;
    if (equals == std::string::npos) {
      problems->push_back(PlatLineProblem(line, "expected BUTTON keys = ... or BUTTON pad = ..."));
      continue;
    }
    if (!ParseLeftSide(PlatTrim(row.substr(0, equals)), &control, &kind, &problem)) {
      problems->push_back(PlatLineProblem(line, problem));
      continue;
    }
    // Marked before any name is read, so an empty list, or one whose names all fail, still counts
    // as given and keeps the defaults out. That is how "menu pad =" unbinds a button.
    given[control][kind] = true;
    std::string list = row.substr(equals + 1);
    size_t from = 0;
    while (from <= list.size()) {
      size_t comma = list.find(',', from);
      if (comma == std::string::npos) comma = list.size();
      std::string name = PlatTrim(list.substr(from, comma - from));
      from = comma + 1;
      if (name.empty()) continue;
      // Each name is judged alone: "fire keys = 1, Bogus, A" binds 1 and A and reports only Bogus.
      // Without the clearing, one bad name would be reported again for each good one after it.
      problem.clear();
      BindName(name, control, kind, out, &problem);
      if (!problem.empty()) problems->push_back(PlatLineProblem(line, problem));
    }
  }
}
}  // namespace

// Both the file written for a player who has none and the source of the default tables, so an edit
// to a binding line changes the defaults as well. The order within a keys list matters: its first
// key is the one the card shows.
const char* const kPlatControlsFile =
    "# Quib controls, read when the game starts (delete this file to get the defaults back).\n"
    "# Two lines for each game button: the desktop keys and the game-controller buttons that play it.\n"
    "#   BUTTON keys = KEY, KEY, ...\n"
    "#   BUTTON pad = CONTROLLER BUTTON, ...\n"
    "# Keys go by their SDL names (Space, Left Ctrl, Keypad 2, A, F3; Comma for the comma key),\n"
    "# controller buttons by SDL's names (a, b, x, y, back, start, leftshoulder, rightshoulder,\n"
    "# leftstick, rightstick, dpup, dpdown, dpleft, dpright). An empty list leaves the button\n"
    "# unbound; a line left out keeps its defaults; a key bound twice stays with the first.\n"
    "# F11, F12, Page Up and Page Down are the window's keys and cannot be bound.\n"
    "up keys = Up, 2, Keypad 2\n"
    "up pad = dpup\n"
    "down keys = Down, 8, Keypad 8\n"
    "down pad = dpdown\n"
    "left keys = Left, 4, Keypad 4\n"
    "left pad = dpleft\n"
    "right keys = Right, 6, Keypad 6\n"
    "right pad = dpright\n"
    "action keys = Return, Keypad Enter, 5, Keypad 5, Right Shift\n"
    "action pad = b\n"
    "jump keys = Space, Left Ctrl, Left Alt, Right Ctrl, Tab, Backspace, 0, 7, 9, Keypad 0, Keypad 7, Keypad 9, "
    "F3, F4, F9\n"
    "jump pad = a, leftshoulder, rightshoulder\n"
    "fire keys = 1, Keypad 1\n"
    "fire pad = x\n"
    "key3 keys = 3, Keypad 3\n"
    "key3 pad = y\n"
    "# menu opens the pause menu while held, menu-tap when pressed (and closes it again)\n"
    "menu keys = F8\n"
    "menu pad =\n"
    "menu-tap keys = Escape, F1\n"
    "menu-tap pad = start\n"
    "# action-tap acts as action once when pressed\n"
    "action-tap keys = F2\n"
    "action-tap pad = back\n"
    "# quit ends the game at once, saving it, as closing the window does\n"
    "quit keys =\n"
    "quit pad =\n";

const char* PlatControlName(uint8_t control) {
  for (const ControlRow& row : kControls) {
    if (row.control == control) return row.name;
  }
  return "";
}

// Gives 0 for a value without a row in kControls, such as CONTROL_NONE.
uint8_t PlatControlKey(uint8_t control) {
  for (const ControlRow& row : kControls) {
    if (row.control == control) return row.vk;
  }
  return 0;
}

void PlatControlsDefault(PlatControls* out) {
  std::vector<std::string> ignored;
  bool given[CONTROL_COUNT][BIND_KINDS] = {};
  // Zeroed slots have to read as CONTROL_NONE, or BindName would take each of them for bound
  // already.
  std::memset(out, 0, sizeof *out);
  ParseLines(kPlatControlsFile, out, given, &ignored);
}

// The player's lines win over the defaults wherever they stand in the text. With only "fire keys =
// Space", Space fires and the 1 key does nothing, since fire's list was given; jump keeps its
// other default keys but loses Space, and the controller buttons stay as they were.
void PlatControlsParse(const std::string& text, PlatControls* out, std::vector<std::string>* problems) {
  bool given[CONTROL_COUNT][BIND_KINDS] = {};
  std::memset(out, 0, sizeof *out);
  ParseLines(text, out, given, problems);
  // the lists the text left out keep their defaults, where no line took them
  PlatControls defaults;
  PlatControlsDefault(&defaults);
  for (int code = 0; code < PLAT_KEY_CODES; code++) {
    uint8_t control = defaults.key[code];
    if (control != CONTROL_NONE && !given[control][BIND_KEYS] && out->key[code] == CONTROL_NONE) {
      out->key[code] = control;
    }
  }
  // the first key of a list left out is its first default key that stayed its
  for (int control = 0; control < CONTROL_COUNT; control++) {
    if (given[control][BIND_KEYS] || out->firstKey[control] != 0) continue;
    const uint16_t first = defaults.firstKey[control];
    // In that example jump's first default key, Space, now belongs to fire, so jump's entry stays
    // 0 and FirstKeyName has to search for another.
    if (first != 0 && out->key[first] == control) out->firstKey[control] = first;
  }
  for (int button = 0; button < PLAT_PAD_BUTTONS; button++) {
    uint8_t control = defaults.pad[button];
    if (control != CONTROL_NONE && !given[control][BIND_PAD] && out->pad[button] == CONTROL_NONE) {
      out->pad[button] = control;
    }
  }
}

void PlatControlsLoad(PlatControls* out) {
  // Filled before anything can fail, so each early return below leaves a complete set. A file that
  // is read replaces it, as PlatControlsParse clears the tables again.
  PlatControlsDefault(out);
  std::string dir = PlatConfigDir();
  if (dir.empty()) return;
  std::string path = dir + kControlsFileName;
  std::string text;
  std::string why;
  switch (PlatReadConfigFile(path, &text, &why)) {
    case PLAT_READ_MISSING:
      // Gives the player a file to edit. If it can't be written, the defaults already in out still
      // apply.
      if (!PlatWriteConfigFile(path, kPlatControlsFile)) {
        PlatReport("cannot write the default controls to %s", path.c_str());
      }
      return;
    case PLAT_READ_FAILED:
      PlatReport("cannot read %s (%s); using the default controls", path.c_str(), why.c_str());
      return;
    case PLAT_READ_OK:
      break;
  }
  std::vector<std::string> problems;
  PlatControlsParse(text, out, &problems);
  for (const std::string& p : problems) PlatReport("%s: %s (ignored)", path.c_str(), p.c_str());
}

namespace {
// The name of the first key of a game button, as the player reads it on the
// card; "" when none plays it.
std::string FirstKeyName(const PlatControls& controls, uint8_t control) {
  // The recorded key is used while it still plays this button; otherwise the loop settles on the
  // lowest scancode that does. For a jump that lost Space to another button, that is the 7 key,
  // the lowest of its remaining defaults.
  int code = controls.firstKey[control];
  // a default list that lost its first key to another line: any key it kept
  for (int other = 1; (code == 0 || controls.key[code] != control) && other < PLAT_KEY_CODES; other++) {
    if (controls.key[other] == control) code = other;
  }
  if (code == 0 || controls.key[code] != control) return "";
  return SDL_GetScancodeName(static_cast<SDL_Scancode>(code));
}

// The four directions: "arrow keys" when they are, else their keys in turn.
std::string MoveKeys(const PlatControls& controls) {
  const uint8_t directions[] = {CONTROL_UP, CONTROL_LEFT, CONTROL_DOWN, CONTROL_RIGHT};
  // Kept in the same order as directions and spelled as SDL names these keys, since the names are
  // compared as text. One key that differs brings the full list: with up on W the card reads "W
  // Left Down Right", and a direction without a key shows as "-".
  const char* arrows[] = {"Up", "Left", "Down", "Right"};
  std::string names;
  bool arrowKeys = true;
  for (int i = 0; i < 4; i++) {
    const std::string name = FirstKeyName(controls, directions[i]);
    arrowKeys = arrowKeys && name == arrows[i];
    if (!names.empty()) names += " ";
    names += name.empty() ? "-" : name;
  }
  return arrowKeys ? "arrow keys" : names;
}
}  // namespace

// Adds ten rows after those already in the card. PlatCardAdd's answer is not looked at, so when
// the card is full the later rows are dropped without a message.
void PlatControlsCard(const PlatControls& controls, PlatCard* card) {
  struct Row {
    const char* name;
    uint8_t control;
  } const rows[] = {{"jump", CONTROL_JUMP}, {"action", CONTROL_ACTION}, {"fire", CONTROL_FIRE}};
  PlatCardAdd(card, "move", MoveKeys(controls));
  for (const Row& row : rows) PlatCardAdd(card, row.name, FirstKeyName(controls, row.control));
  // The tap button comes first, so the default card shows Escape; the held menu button is named
  // only when no key plays the tap.
  std::string menu = FirstKeyName(controls, CONTROL_MENU_TAP);
  if (menu.empty()) menu = FirstKeyName(controls, CONTROL_MENU);
  PlatCardAdd(card, "menu", menu);
  PlatCardAdd(card, "stylus", "left mouse button");
  PlatCardAdd(card, "", "");
  PlatCardAdd(card, "", "or a game controller");
  PlatCardAdd(card, "", "F11 full screen   page up down size");
  PlatCardAdd(card, "", "controls.txt changes the keys");
  PlatCardFooter(card, "press any key");
}
