// SPDX-License-Identifier: GPL-3.0-or-later
// The level source reader. One file per level; lines, in this order:
//
//   # comment                 a line whose first non-space character is '#'
//   level 1                   the level, 1..5; its grid size is fixed
//   tiles 0 1                 default tile sets of the upper- and lower-case letters
//   map 0                     grid row 0 of rooms, followed by its block:
//      +-0,0-----...-----+-1,0---...  border: '+' and 32 characters per room
//    0 |AAAA.....AAAA|....            26 lines: row number, then per room 32
//   ...                               cells and '|'; an absent room is 32 spaces
//   25 |AAAA.....AAAA|....
//      +---------...-----+-----...    border
//   map 1 ...                 each grid row at most once, in any order; the
//                             rooms of a row the block leaves out (to its
//                             right, or all of a row without a block) are absent
//   room 0,0                  the record of room (column 0, row 0):
//     background 3            1..9 (required)
//     exit down               down, left or right off the level's edge, or up
//                             (closes the top edge); no line: no exit
//     dark                    the room is dark
//     secret                  secret room; "secret found", or "secret N" for any value
//     visited                 visited byte 1
//     tiles 4 5               this room's letter sets, in place of the default
//     extra P=61 Q=240        letters P..Z, p..z standing for any cell code here
//     item 0: key 1 at 12,24  slot 0..9: nothing | torch | lamp | key 1..4 |
//                             treasure 1..10 | health 1..4 | knife | pistol |
//                             rifle | blaster | zapper | palm MESSAGE | map |
//                             life; then "at X,Y" (object cells), then
//                             "taken" when not present
//     door 1: gate link 2 at 20,20   slot 0..9: door 1..4 | gate | switch-small
//                             | switch-large, "link N" for gates and switches,
//                             "at X,Y", then "open" (doors, gates) or "used"
//                             (switches) when not closed
//     enemy 0: kind 3 left at 10,26  slot 0..4: kind 1..15, left | right |
//                             defeated, "at X,Y"
//
// Every room with a map in the grid has a room section and no other room
// has one. The map legend is in level_legend.cpp. Errors name the file, the
// line and the column.
#include <cstring>

#include "game/levelsource/levelsource.h"

namespace {

// Turns level text into a LevelModel, one line at a time, and stops at the first error with its
// place. LevelParse cuts the text into lines and feeds them to Statement, which handles the level
// line, whole map blocks and room sections and keeps its progress in one Parser. Map characters
// are held raw in a RoomSource, because the tile sets and extra letters that give them meaning may
// come later. Finish then pairs maps with sections, resolves the characters to cell codes and runs
// LevelCheck. Words carry their columns along so that errors can point at them.
struct Word {
  std::string text;
  int column;  // 1-based
};

using Place = LevelPlace;

// Where each part of one room was written, and its map as written.
struct RoomSource {
  LevelRoomPlaces at;                  // the room's statements, objects and map rows
  bool inGrid = false;
  // Characters as typed, not cell codes; ResolveMap translates them once all statements are read.
  char cells[ROOM_ROWS][ROOM_COLUMNS] = {};
  Place tiles;                         // the room's "tiles" line
  int upper = -1;                      // -1: the level's default
  int lower = -1;
  // Indexed by the letter itself, with a negative value for a letter that has no code. It has no
  // initial value here: Statement fills it with -1 when it sets up the rooms.
  int extra[128];
};

// The state shared by all reading functions. The model and the error string belong to the caller
// of LevelParse; rooms runs parallel to model->rooms, under the same index.
struct Parser {
  std::string file;
  std::vector<std::string> lines;
  size_t next = 0;                     // index of the next line to read
  LevelModel* model = nullptr;
  std::string* error = nullptr;
  Place levelAt;
  Place defaultTiles;
  int upper = -1;
  int lower = -1;
  std::vector<RoomSource> rooms;
  // One flag per grid row, used to refuse a second block for the same row.
  std::vector<bool> gridRowSeen;
  // Stays -1 until the first room header. Item, Door, Enemy and the other room statements index
  // with it, so they may run only after that.
  int room = -1;                       // index of the open room section
};

// Writes "file:line:column: what" and always returns false, so that a caller can report and leave
// in one return statement.
bool Fail(Parser* p, int line, int column, const std::string& what) {
  *p->error = p->file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + what;
  return false;
}

bool Fail(Parser* p, const Place& at, const std::string& what) { return Fail(p, at.line, at.column, what); }

// Columns count from 1: "  map 0" gives "map" at column 3 and "0" at column 7. A blank line gives
// no words, so callers must check before taking the first.
std::vector<Word> Split(const std::string& line) {
  std::vector<Word> words;
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ') {
      i++;
      continue;
    }
    const size_t start = i;
    while (i < line.size() && line[i] != ' ') i++;
    words.push_back(Word{line.substr(start, i - start), int(start) + 1});
  }
  return words;
}

// A decimal number lo..hi.
bool Number(Parser* p, int line, const Word& word, int lo, int hi, const char* what, int* value) {
  const std::string& t = word.text;
  // Signs and blanks are refused along with letters, and the limit of five digits keeps stoi from
  // overflowing. Leading zeros are fine: "007" is 7.
  if (t.empty() || t.size() > 5 || t.find_first_not_of("0123456789") != std::string::npos) {
    return Fail(p, line, word.column, std::string("expected ") + what + " (a number " + std::to_string(lo) + ".." +
                                          std::to_string(hi) + "), found \"" + t + "\"");
  }
  *value = std::stoi(t);
  // The value has been stored even when it is out of range, so callers must go by the result and
  // not by the number.
  if (*value < lo || *value > hi) {
    return Fail(p, line, word.column, std::string(what) + " " + t + " is out of range " + std::to_string(lo) +
                                          ".." + std::to_string(hi));
  }
  return true;
}

// "A,B" with A in 0..hiA and B in 0..hiB.
bool Pair(Parser* p, int line, const Word& word, int hiA, int hiB, const char* what, int* a, int* b) {
  const size_t comma = word.text.find(',');
  if (comma == std::string::npos) {
    return Fail(p, line, word.column, std::string("expected ") + what + " as two numbers A,B, found \"" + word.text + "\"");
  }
  const Word first{word.text.substr(0, comma), word.column};
  // The second number gets its own column: for "12,24" at column 15 it is 15 + 2 + 1 = 18. With
  // "1,2,3" this part is "2,3", which Number refuses.
  const Word second{word.text.substr(comma + 1), word.column + int(comma) + 1};
  return Number(p, line, first, 0, hiA, what, a) && Number(p, line, second, 0, hiB, what, b);
}

// Must pass before a caller indexes the words it counts on. The error points at the first surplus
// word, or just past the end of the line when words are lacking.
bool WordCount(Parser* p, int line, const std::vector<Word>& words, size_t count, const char* form) {
  if (words.size() == count) return true;
  const int column = words.size() > count ? words[count].column : int(p->lines[size_t(line - 1)].size()) + 1;
  return Fail(p, line, column, std::string("expected \"") + form + "\"");
}

// ---------------------------------------------------------------------------
// Map blocks

bool IsCellChar(char c) { return c > ' ' && c < 127; }

// "+" and 32 characters per room: the block's room count (1..width) in *rooms.
bool Border(Parser* p, int line, const std::string& text, int* rooms) {
  size_t i = text.find_first_not_of(' ');
  if (i == std::string::npos || text[i] != '+') {
    return Fail(p, line, i == std::string::npos ? 1 : int(i) + 1, "expected the border line of the map block ('+')");
  }
  int count = 0;
  // Here i stands on the last '+' found. The loop goes on while something other than spaces
  // follows, so trailing spaces do no harm.
  while (i + 1 < text.size() && text.find_first_not_of(' ', i + 1) != std::string::npos) {
    const size_t end = text.find('+', i + 1);
    // Corners at index 4 and 37 fit, as 37 - 4 - 1 = 32. The characters between them are not
    // checked.
    if (end == std::string::npos || end - i - 1 != ROOM_COLUMNS) {
      return Fail(p, line, int(i) + 2, "border: expected 32 characters and '+' for each room");
    }
    // Tested for each room as it is counted, so that MapRow can never be sent past the right end
    // of the grid.
    if (++count > p->model->width) {
      return Fail(p, line, int(i) + 2, "border: the level is " + std::to_string(p->model->width) + " rooms wide");
    }
    i = end;
  }
  if (count == 0) return Fail(p, line, int(i) + 2, "border: expected 32 characters and '+' for each room");
  // A count of 0 means this is the top border, which sets the number of rooms; the bottom border
  // must then agree.
  if (*rooms != 0 && count != *rooms) {
    return Fail(p, line, 1, "border: " + std::to_string(count) + " rooms, the top border has " + std::to_string(*rooms));
  }
  *rooms = count;
  return true;
}

// Reads one line of a block: its row number, then for each room 32 cells and a bar. The cells go
// raw into the RoomSource of each room, along with the place they came from.
bool MapRow(Parser* p, int line, const std::string& text, int gridRow, int row, int rooms) {
  size_t i = text.find_first_not_of(' ');
  // The row number must be followed by something; a line that ends after its digits gives npos and
  // is refused just like one without a number.
  const size_t digits = i == std::string::npos ? i : text.find_first_not_of("0123456789", i);
  // (a run of digits too long for stoi is no row number either)
  if (digits == std::string::npos || digits == i || digits - i > 9 || std::stoi(text.substr(i, digits - i)) != row) {
    return Fail(p, line, i == std::string::npos ? 1 : int(i) + 1, "expected map row " + std::to_string(row));
  }
  i = text.find_first_not_of(' ', digits);
  if (i == std::string::npos || text[i] != '|') {
    return Fail(p, line, int(i == std::string::npos ? text.size() : i) + 1, "expected '|' before the first room");
  }
  for (int c = 0; c < rooms; c++) {
    const size_t start = i + 1;
    // Bad characters are looked for up to the next bar, before the width is judged, so a tab is
    // named as such and not reported as a wrong number of cells.
    for (size_t x = start; x < text.size() && x < start + ROOM_COLUMNS && text[x] != '|'; x++) {
      if (text[x] != ' ' && !IsCellChar(text[x])) {
        return Fail(p, line, int(x) + 1, "a character outside printable ASCII in a map (tabs are not allowed either)");
      }
    }
    // The length is tested first, so the closing bar is never read past the end of the line.
    if (text.size() < start + ROOM_COLUMNS + 1 || text[start + ROOM_COLUMNS] != '|') {
      const size_t bar = text.find('|', start);
      const int at = int(bar == std::string::npos ? text.size() : bar) + 1;
      return Fail(p, line, at, "expected 32 cells and '|' for room " + std::to_string(c) + "," + std::to_string(gridRow));
    }
    RoomSource& room = p->rooms[size_t(gridRow * p->model->width + c)];
    // The column of the room's first cell; adding x to it gives the place of any later cell in
    // this row.
    room.at.rows[row] = Place{line, int(start) + 1};
    for (int x = 0; x < ROOM_COLUMNS; x++) room.cells[row][x] = text[start + size_t(x)];
    // The closing bar of this room is also the opening bar of the next.
    i = start + ROOM_COLUMNS;
  }
  if (text.find_first_not_of(' ', i + 1) != std::string::npos) {
    return Fail(p, line, int(i) + 2, "this map block has " + std::to_string(rooms) + " rooms (see its border)");
  }
  return true;
}

// A room's 32-character segments are all spaces (absent) or hold no space.
bool MarkRooms(Parser* p, int gridRow, int rooms) {
  for (int c = 0; c < rooms; c++) {
    RoomSource& room = p->rooms[size_t(gridRow * p->model->width + c)];
    int spaces = 0;
    for (int r = 0; r < ROOM_ROWS; r++) {
      for (int x = 0; x < ROOM_COLUMNS; x++) spaces += room.cells[r][x] == ' ';
    }
    // With 26 rows of 32 cells a room is absent at exactly 832 spaces. A room without one space is
    // settled as well; anything between is an error at its first space.
    room.inGrid = spaces < ROOM_ROWS * ROOM_COLUMNS;
    if (!room.inGrid || spaces == 0) continue;
    for (int r = 0; r < ROOM_ROWS; r++) {
      for (int x = 0; x < ROOM_COLUMNS; x++) {
        if (room.cells[r][x] == ' ') {
          return Fail(p, room.at.rows[r].line, room.at.rows[r].column + x,
                      "a space in the map of room " + std::to_string(c) + "," + std::to_string(gridRow) +
                          ": empty cells are '.', an absent room is all spaces");
        }
      }
    }
  }
  return true;
}

// Takes the border, the rows and the second border off the input itself by advancing p->next, so
// the main loop goes on after the block and never sees those lines as statements.
bool MapBlock(Parser* p, int line, const std::vector<Word>& words) {
  int gridRow = 0;
  if (!WordCount(p, line, words, 2, "map ROW") ||
      !Number(p, line, words[1], 0, p->model->height - 1, "grid row", &gridRow)) {
    return false;
  }
  // A repeated row is refused before its lines are read, since it would overwrite the cells of the
  // first.
  if (p->gridRowSeen[size_t(gridRow)]) return Fail(p, line, words[1].column, "map " + words[1].text + " is given twice");
  p->gridRowSeen[size_t(gridRow)] = true;
  int rooms = 0;
  for (int step = 0; step < ROOM_ROWS + 2; step++) {
    if (p->next >= p->lines.size()) {
      return Fail(p, int(p->lines.size()) + 1, 1, "the file ends inside map " + std::to_string(gridRow));
    }
    // The index is raised before use, so it doubles as the 1-based line number for errors.
    const int at = int(++p->next);
    const std::string& text = p->lines[size_t(at - 1)];
    // Steps 0 and 27 are the borders, and steps 1 to 26 are map rows 0 to 25. The top border fills
    // rooms before the first row needs it.
    const bool ok = step == 0 || step == ROOM_ROWS + 1 ? Border(p, at, text, &rooms)
                                                       : MapRow(p, at, text, gridRow, step - 1, rooms);
    if (!ok) return false;
  }
  // Whether a room is absent can be told only after its last row has been read.
  return MarkRooms(p, gridRow, rooms);
}

// ---------------------------------------------------------------------------
// Room sections

struct ItemName {
  const char* name;
  uint8_t type;     // the type, or of number 1 for a numbered name
  uint8_t count;    // 0: no number; N: numbers 1..N
};
// The names are matched whole, and several stand for a run of consecutive types of which the table
// holds the first. Item works out the rest from the number that follows.
constexpr ItemName kItemNames[] = {
    {"nothing", ITEM_NONE, 0},     {"torch", ITEM_TORCH, 0},
    {"lamp", ITEM_LAMP, 0},        {"key", ITEM_KEY_FIRST, ITEM_KEY_LAST - ITEM_KEY_FIRST + 1},
    {"treasure", ITEM_TREASURE_FIRST, ITEM_TREASURE_LAST - ITEM_TREASURE_FIRST + 1},
    {"health", ITEM_HEALTH_FIRST, ITEM_HEALTH_LAST - ITEM_HEALTH_FIRST + 1},
    {"knife", ITEM_WEAPON_KNIFE, 0}, {"pistol", ITEM_WEAPON_KNIFE + 1, 0},
    {"rifle", ITEM_WEAPON_KNIFE + 2, 0}, {"blaster", ITEM_WEAPON_KNIFE + 3, 0},
    {"zapper", ITEM_WEAPON_LAST, 0}, {"palm", ITEM_PALM, 0},
    {"map", ITEM_MAP, 0},          {"life", ITEM_LIFE, 0},
};

// "S:" with S in 0..slots - 1, not given before in this room.
bool Slot(Parser* p, int line, const std::vector<Word>& words, int slots, Place* places, const char* what, int* slot) {
  // The word must hold at least one character before the colon, so a lone ":" is refused here.
  if (words.size() < 2 || words[1].text.size() < 2 || words[1].text.back() != ':') {
    return Fail(p, line, words.size() < 2 ? int(words[0].text.size()) + words[0].column : words[1].column,
                std::string("expected the ") + what + " slot and ':', as in \"" + what + " 0:\"");
  }
  const Word number{words[1].text.substr(0, words[1].text.size() - 1), words[1].column};
  if (!Number(p, line, number, 0, slots - 1, "slot", slot)) return false;
  // A line of 0 means that no statement has claimed the slot yet, since real lines start at 1.
  if (places[*slot].line != 0) {
    return Fail(p, line, words[1].column, std::string(what) + " " + number.text + " is given twice in this room (line " +
                                              std::to_string(places[*slot].line) + ")");
  }
  places[*slot] = Place{line, words[0].column};
  return true;
}

// "at X,Y" from word i on; i moves past it.
bool At(Parser* p, int line, const std::vector<Word>& words, size_t* i, uint8_t* x, uint8_t* y) {
  // The caller's index is the next unread word. It may lie past the end, in which case the error
  // points just behind the line's text.
  if (*i >= words.size() || words[*i].text != "at") {
    return Fail(p, line, *i < words.size() ? words[*i].column : int(p->lines[size_t(line - 1)].size()) + 1,
                "expected \"at X,Y\"");
  }
  if (*i + 1 >= words.size()) return Fail(p, line, words[*i].column, "expected the cell X,Y after \"at\"");
  int a = 0, b = 0;
  // The limit of 255 makes the narrowing to uint8_t below lossless. Whether the cell lies within
  // the room is not judged here.
  if (!Pair(p, line, words[*i + 1], 255, 255, "cell", &a, &b)) return false;
  *x = uint8_t(a);
  *y = uint8_t(b);
  *i += 2;
  return true;
}

// The optional last word: flag (sets *set) or nothing.
bool Flag(Parser* p, int line, const std::vector<Word>& words, size_t i, const char* flag, bool* set) {
  *set = false;
  // No word left is fine and means the flag is not set.
  if (i == words.size()) return true;
  if (i + 1 == words.size() && words[i].text == flag) {
    *set = true;
    return true;
  }
  // The hint about the expected flag is given only when one single word is left, where a misspelt
  // flag is likely.
  return Fail(p, line, words[i].column, std::string("unexpected \"") + words[i].text + "\"" +
                                            (i + 1 == words.size() ? std::string(", expected \"") + flag + "\"" : ""));
}

// Builds the item in a local record and stores it after the whole line has passed, so the model
// never holds half an item. Door and Enemy work the same way.
bool Item(Parser* p, int line, const std::vector<Word>& words) {
  RoomSource& source = p->rooms[size_t(p->room)];
  int slot = 0;
  if (!Slot(p, line, words, ROOM_ITEM_SLOTS, source.at.items, "item", &slot)) return false;
  if (words.size() < 3) return Fail(p, line, words[1].column, "expected what the item is after the slot");
  const ItemName* name = nullptr;
  for (const ItemName& n : kItemNames) {
    if (words[2].text == n.name) name = &n;
  }
  if (name == nullptr) return Fail(p, line, words[2].column, "\"" + words[2].text + "\" is not an item");
  ItemRecord item = {name->type, 1, 0, 0, 0};
  size_t i = 3;
  // Palm takes a number though its count in the table is 0: that number is a message counted from
  // 0, not a type counted from 1.
  if (name->count > 0 || name->type == ITEM_PALM) {
    int n = 0;
    if (i >= words.size()) return Fail(p, line, words[2].column, std::string("expected the number of the ") + name->name);
    const bool palm = name->type == ITEM_PALM;
    if (!Number(p, line, words[i], palm ? 0 : 1, palm ? int(PALM_MESSAGE_LAST) : int(name->count),
                palm ? "palm message" : name->name, &n)) {
      return false;
    }
    if (palm) {
      item.message = uint8_t(n);
    } else {
      // Number 1 is the first type of the run, so "treasure 3" becomes ITEM_TREASURE_FIRST + 2.
      item.type = uint8_t(name->type + n - 1);
    }
    i++;
  }
  bool taken = false;
  if (!At(p, line, words, &i, &item.x, &item.y) || !Flag(p, line, words, i, "taken", &taken)) return false;
  // The source names the exception, so the meaning is turned round: "taken" stores 0 and no flag
  // stores 1.
  item.present = taken ? 0 : 1;
  p->model->rooms[size_t(p->room)].record.items[slot] = item;
  return true;
}

// Reads doors, gates and switches alike, as they share one set of slots. Gates and switches must
// carry a link; a numbered door cannot have one.
bool Door(Parser* p, int line, const std::vector<Word>& words) {
  RoomSource& source = p->rooms[size_t(p->room)];
  int slot = 0;
  if (!Slot(p, line, words, ROOM_DOOR_SLOTS, source.at.doors, "door", &slot)) return false;
  if (words.size() < 3) return Fail(p, line, words[1].column, "expected door N, gate, switch-small or switch-large");
  DoorRecord door = {0, 1, 0, 0, 0};
  size_t i = 3;
  const std::string& kind = words[2].text;
  if (kind == "door") {
    int n = 0;
    if (i >= words.size()) return Fail(p, line, words[2].column, "expected the door's number 1..4");
    // The number is the door type itself, with no offset to add.
    if (!Number(p, line, words[i++], DOOR_FIRST, DOOR_LAST, "door", &n)) return false;
    door.type = uint8_t(n);
  } else if (kind == "gate" || kind == "switch-small" || kind == "switch-large") {
    door.type = kind == "gate" ? DOOR_GATE : kind == "switch-small" ? DOOR_SWITCH_SMALL : DOOR_SWITCH_LARGE;
    if (i >= words.size() || words[i].text != "link") {
      return Fail(p, line, i < words.size() ? words[i].column : words[2].column, "expected \"link N\" after " + kind);
    }
    int n = 0;
    if (i + 1 >= words.size()) return Fail(p, line, words[i].column, "expected the link number");
    if (!Number(p, line, words[i + 1], 0, 255, "link", &n)) return false;
    door.link = uint8_t(n);
    i += 2;
  } else {
    return Fail(p, line, words[2].column, "\"" + kind + "\" is not door N, gate, switch-small or switch-large");
  }
  bool notClosed = false;
  // Must follow the choice of the type, since it decides which word is accepted at the end: "used"
  // on a gate is an error, as is "open" on a switch.
  const char* flag = door.type >= DOOR_SWITCH_SMALL ? "used" : "open";
  if (!At(p, line, words, &i, &door.x, &door.y) || !Flag(p, line, words, i, flag, &notClosed)) return false;
  door.closed = notClosed ? 0 : 1;
  p->model->rooms[size_t(p->room)].record.doors[slot] = door;
  return true;
}

// An enemy has no closing flag; its state is told by the third part, in place of a direction.
bool Enemy(Parser* p, int line, const std::vector<Word>& words) {
  RoomSource& source = p->rooms[size_t(p->room)];
  int slot = 0, kind = 0;
  if (!Slot(p, line, words, ROOM_ENEMY_SLOTS, source.at.enemies, "enemy", &slot)) return false;
  if (words.size() < 4 || words[2].text != "kind") {
    return Fail(p, line, words.size() > 2 ? words[2].column : words[1].column, "expected \"kind K\"");
  }
  if (!Number(p, line, words[3], 1, ENEMY_KINDS, "kind", &kind)) return false;
  // The direction begins at 0, and "defeated" leaves it there, while left and right replace it.
  EnemyRecord enemy = {uint8_t(kind), 0, 0, 0, 0};
  if (words.size() < 5) return Fail(p, line, words[3].column, "expected left, right or defeated");
  const std::string& way = words[4].text;
  if (way == "left") {
    enemy.direction = ENEMY_LEFT;
  } else if (way == "right") {
    enemy.direction = ENEMY_RIGHT;
  } else if (way != "defeated") {
    return Fail(p, line, words[4].column, "\"" + way + "\": expected left, right or defeated");
  }
  size_t i = 5;
  if (!At(p, line, words, &i, &enemy.x, &enemy.y)) return false;
  // All words must be used up, so a stray one is an error and not silently dropped.
  if (i < words.size()) return Fail(p, line, words[i].column, "unexpected \"" + words[i].text + "\"");
  p->model->rooms[size_t(p->room)].record.enemies[slot] = enemy;
  return true;
}

// Serves both the level's default line and a room's own; the caller chooses where the two numbers
// go.
bool Tiles(Parser* p, int line, const std::vector<Word>& words, int* upper, int* lower) {
  return WordCount(p, line, words, 3, "tiles UPPER LOWER") &&
         Number(p, line, words[1], 0, TILE_SETS - 1, "tile set", upper) &&
         Number(p, line, words[2], 0, TILE_SETS - 1, "tile set", lower);
}

// May be given on several lines in a room, each with any number of letters, as long as no letter
// comes twice.
bool Extra(Parser* p, int line, const std::vector<Word>& words) {
  RoomSource& source = p->rooms[size_t(p->room)];
  if (words.size() < 2) return Fail(p, line, words[0].column, "expected letters and codes, as in \"extra P=61\"");
  for (size_t i = 1; i < words.size(); i++) {
    const std::string& t = words[i].text;
    const char c = t.empty() ? 0 : t[0];
    // The letter is checked before it is used as an index, which keeps it within the 128 entries
    // of extra. A length of at least 3 makes sure something follows the '='.
    if (t.size() < 3 || t[1] != '=' || !((c >= 'P' && c <= 'Z') || (c >= 'p' && c <= 'z'))) {
      return Fail(p, line, words[i].column, "expected LETTER=CODE with a letter P..Z or p..z, found \"" + t + "\"");
    }
    if (source.extra[int(c)] >= 0) return Fail(p, line, words[i].column, std::string("letter ") + c + " is given twice");
    int code = 0;
    // The code begins two characters after the letter, so its column is moved by 2. For "P=61"
    // entry 'P' becomes 61.
    if (!Number(p, line, Word{t.substr(2), words[i].column + 2}, 0, 255, "cell code", &code)) return false;
    source.extra[int(c)] = code;
  }
  return true;
}

// A flag statement: the word alone, once.
bool Once(Parser* p, int line, const std::vector<Word>& words, LevelField field, const char* form) {
  // A reference into the room's places, so the assignment below both marks the field as given and
  // keeps its place for later errors.
  Place& at = p->rooms[size_t(p->room)].at.fields[field];
  if (at.line != 0) {
    return Fail(p, line, words[0].column, std::string("\"") + words[0].text + "\" is given twice in this room (line " +
                                              std::to_string(at.line) + ")");
  }
  at = Place{line, words[0].column};
  // The form tells how many words to expect: "dark" has no space and wants one word, "background
  // N" wants two. Callers may read words[1] only after this has passed with a two-word form.
  return WordCount(p, line, words, std::string(form).find(' ') == std::string::npos ? 1 : 2, form);
}

// Acts on the open room alone. Simple values go straight into the model's record, while the tile
// sets and extra codes stay in the RoomSource until the map is resolved.
bool RoomStatement(Parser* p, int line, const std::vector<Word>& words) {
  RoomSource& source = p->rooms[size_t(p->room)];
  RoomRecord& r = p->model->rooms[size_t(p->room)].record;
  const std::string& key = words[0].text;
  int n = 0;
  if (key == "background") {
    if (!Once(p, line, words, LEVEL_FIELD_BACKGROUND, "background N")) return false;
    if (!Number(p, line, words[1], 1, 9, "background", &n)) return false;
    r.background = uint8_t(n);
  } else if (key == "exit") {
    if (!Once(p, line, words, LEVEL_FIELD_EXIT, "exit DIRECTION")) return false;
    const std::string& way = words[1].text;
    // A 0 at the end of the chain marks an unknown word, which the next line turns into an error.
    r.exit = way == "up" ? EXIT_UP : way == "down" ? EXIT_DOWN : way == "left" ? EXIT_LEFT : way == "right" ? EXIT_RIGHT : 0;
    if (r.exit == 0) return Fail(p, line, words[1].column, "\"" + way + "\": expected up, down, left or right");
  } else if (key == "dark") {
    if (!Once(p, line, words, LEVEL_FIELD_DARK, "dark")) return false;
    r.dark = 1;
  } else if (key == "visited") {
    if (!Once(p, line, words, LEVEL_FIELD_VISITED, "visited")) return false;
    r.visited = 1;
  } else if (key == "secret") {
    // Once cannot serve here, because this statement takes either one word or two.
    Place& at = source.at.fields[LEVEL_FIELD_SECRET];
    if (at.line != 0) return Fail(p, line, words[0].column, "\"secret\" is given twice in this room");
    at = Place{line, words[0].column};
    if (words.size() > 2) return Fail(p, line, words[2].column, "expected \"secret\", \"secret found\" or \"secret N\"");
    // The bare word sets this value; a second word replaces it.
    r.secret = SECRET_HIDDEN;
    if (words.size() == 2 && words[1].text == "found") {
      r.secret = SECRET_FOUND;
    } else if (words.size() == 2) {
      if (!Number(p, line, words[1], 0, 255, "secret", &n)) return false;
      r.secret = uint8_t(n);
    }
  } else if (key == "tiles") {
    // Kept apart from the fields that Once handles, as tile sets serve to read the map and are not
    // part of the record.
    if (source.tiles.line != 0) return Fail(p, line, words[0].column, "\"tiles\" is given twice in this room");
    source.tiles = Place{line, words[0].column};
    return Tiles(p, line, words, &source.upper, &source.lower);
  } else if (key == "extra") {
    return Extra(p, line, words);
  } else if (key == "item") {
    return Item(p, line, words);
  } else if (key == "door") {
    return Door(p, line, words);
  } else if (key == "enemy") {
    return Enemy(p, line, words);
  } else {
    return Fail(p, line, words[0].column, "\"" + key + "\" is not a statement of a room section");
  }
  return true;
}

// Opens a room section, which lasts until the next room header. It may come before or after the
// room's map block, since the two are matched in Finish.
bool RoomHeader(Parser* p, int line, const std::vector<Word>& words) {
  int c = 0, r = 0;
  if (!WordCount(p, line, words, 2, "room COLUMN,ROW") ||
      !Pair(p, line, words[1], p->model->width - 1, p->model->height - 1, "room", &c, &r)) {
    return false;
  }
  // Rooms are numbered along the grid rows: in a grid 4 wide, "2,1" is 1 * 4 + 2 = 6.
  p->room = r * p->model->width + c;
  RoomSource& source = p->rooms[size_t(p->room)];
  if (source.at.section.line != 0) {
    return Fail(p, line, words[1].column, "room " + words[1].text + " is given twice (line " +
                                              std::to_string(source.at.section.line) + ")");
  }
  source.at.section = Place{line, words[0].column};
  return true;
}

// Decides by the first word and by what has been read so far. Callers must pass at least one word.
bool Statement(Parser* p, int line, const std::vector<Word>& words) {
  const std::string& key = words[0].text;
  // A level of 0 in the model means the level line has not been read. It must come first because
  // the size of the grid depends on it.
  if (p->model->level == 0) {
    int level = 0;
    if (key != "level") return Fail(p, line, words[0].column, "expected \"level N\" first");
    if (!WordCount(p, line, words, 2, "level N") || !Number(p, line, words[1], LEVEL_FIRST, LEVEL_LAST, "level", &level)) {
      return false;
    }
    // Lays out the grid and its rooms. The lines below size the parser's own arrays from it, so
    // they cannot be moved ahead of it.
    LevelCreate(int16_t(level), p->model);
    p->levelAt = Place{line, words[0].column};
    p->rooms.assign(p->model->rooms.size(), RoomSource());
    // Value 0 is a valid cell code, so letters without a code have to be marked with -1.
    for (RoomSource& room : p->rooms) std::fill(std::begin(room.extra), std::end(room.extra), -1);
    p->gridRowSeen.assign(size_t(p->model->height), false);
    return true;
  }
  if (key == "level") return Fail(p, line, words[0].column, "\"level\" is given twice");
  // Map and room are tested before the open section, so either may follow a room's statements. A
  // map block leaves the open section open.
  if (key == "map") return MapBlock(p, line, words);
  if (key == "room") return RoomHeader(p, line, words);
  if (p->room >= 0) return RoomStatement(p, line, words);
  // Reached only before the first room header; after that, a "tiles" line belongs to the open
  // room.
  if (key == "tiles") {
    if (p->defaultTiles.line != 0) return Fail(p, line, words[0].column, "the default \"tiles\" is given twice");
    p->defaultTiles = Place{line, words[0].column};
    return Tiles(p, line, words, &p->upper, &p->lower);
  }
  return Fail(p, line, words[0].column, "\"" + key + "\" is not a statement here (expected level, tiles, map or room)");
}

// ---------------------------------------------------------------------------
// After the last line

bool ResolveMap(Parser* p, int k) {
  RoomSource& source = p->rooms[size_t(k)];
  LevelRoom& room = p->model->rooms[size_t(k)];
  // A room's own sets take precedence over the level's. The result stays -1 when neither was
  // given, which matters only if the map uses such letters.
  const int upper = source.upper >= 0 ? source.upper : p->upper;
  const int lower = source.lower >= 0 ? source.lower : p->lower;
  for (int r = 0; r < ROOM_ROWS; r++) {
    for (int x = 0; x < ROOM_COLUMNS; x++) {
      const char c = source.cells[r][x];
      const bool letter = (c >= 'A' && c <= 'O') || (c >= 'a' && c <= 'o');
      const int code = LevelCellCode(c, upper, lower, source.extra);
      const Place at{source.at.rows[r].line, source.at.rows[r].column + x};
      // Missing tile sets are told first, as a letter without a set has no code for a reason the
      // later messages would hide. Within the letters, c <= 'O' picks out the upper case, since
      // capitals come first in ASCII.
      if (letter && (c <= 'O' ? upper : lower) < 0) {
        return Fail(p, at, std::string("letter ") + c + " needs tile sets: give \"tiles UPPER LOWER\" for the level or the room");
      }
      if (code < 0 && letter) return Fail(p, at, std::string("tile set 0 has no tile 14 (letter ") + c + ")");
      if (code < 0) return Fail(p, at, std::string("'") + c + "' is not in the map legend" +
                                           ((c >= 'P' && c <= 'Z') || (c >= 'p' && c <= 'z') ? " (no \"extra\" gives it a code in this room)" : ""));
      room.map[r * ROOM_COLUMNS + x] = uint8_t(code);
    }
  }
  return true;
}

LevelPlaces PlacesOf(const Parser& p) {
  LevelPlaces places;
  places.level = p.levelAt;
  // Pushed in the parser's room order, so a place has the same index as its room in the model.
  for (const RoomSource& source : p.rooms) places.rooms.push_back(source.at);
  return places;
}

// Runs once after the last line. For each room it matches map and section, then fills in the
// cells; the check of the model as a whole comes last because it needs finished maps.
bool Finish(Parser* p) {
  if (p->model->level == 0) return Fail(p, int(p->lines.size()) + 1, 1, "expected \"level N\"");
  for (int k = 0; k < int(p->rooms.size()); k++) {
    const RoomSource& source = p->rooms[size_t(k)];
    const std::string name = std::to_string(k % p->model->width) + "," + std::to_string(k / p->model->width);
    // A room must have both a map and a section or neither. A room with neither stays absent and
    // is not an error.
    if (source.inGrid && source.at.section.line == 0) {
      return Fail(p, source.at.rows[0], "room " + name + " has a map but no \"room " + name + "\" section");
    }
    if (!source.inGrid && source.at.section.line != 0) {
      return Fail(p, source.at.section, "room " + name + " has a section but no map (its cells in the grid are spaces)");
    }
    // The background is the one statement that a section cannot do without.
    if (source.inGrid && source.at.fields[LEVEL_FIELD_BACKGROUND].line == 0) {
      return Fail(p, source.at.section, "room " + name + " has no \"background N\"");
    }
    p->model->rooms[size_t(k)].present = source.inGrid;
    if (source.inGrid && !ResolveMap(p, k)) return false;
  }
  LevelProblem problem;
  // Catches what single lines cannot show. The problem names a room and a field, and the recorded
  // places turn that back into a line and column.
  if (!LevelCheck(*p->model, &problem)) {
    *p->error = LevelProblemAt(p->file, *p->model, PlacesOf(*p), problem);
    return false;
  }
  return true;
}

}  // namespace

// Returns true with a filled model, or false with an error and an empty model, so a caller never
// sees a partly read level. The places are written on success alone and may be null.
bool LevelParse(const std::string& text, const std::string& file, LevelModel* model, std::string* error,
                LevelPlaces* places) {
  Parser p;
  p.file = file;
  p.model = model;
  p.error = error;
  *model = LevelModel();
  size_t start = 0;
  // The comparison allows start to equal the size, so text after the last newline forms a line
  // even when empty. Setting start to end + 1 then ends the loop.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // Line ends written as CR LF read the same as plain LF, and columns are not affected.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    p.lines.push_back(line);
    start = end + 1;
  }
  if (!p.lines.empty() && p.lines.back().empty()) p.lines.pop_back();
  while (p.next < p.lines.size()) {
    const int line = int(++p.next);
    const std::string& t = p.lines[size_t(line - 1)];
    const size_t tab = t.find('\t');
    const std::vector<Word> words = Split(t);
    // The tab test covers comments too: a comment with a tab is not skipped but refused. Lines
    // within map blocks do not pass here; MapRow checks their cells itself.
    if (tab == std::string::npos && (words.empty() || words[0].text[0] == '#')) continue;
    const bool ok = tab == std::string::npos ? Statement(&p, line, words) : Fail(&p, line, int(tab) + 1, "a tab: use spaces");
    if (!ok) {
      *model = LevelModel();
      return false;
    }
  }
  if (!Finish(&p)) {
    *model = LevelModel();
    return false;
  }
  if (places != nullptr) *places = PlacesOf(p);
  return true;
}

bool LevelSourceCompile(const std::string& text, const std::string& file, LevelModel* model,
                        std::vector<uint8_t>* records, std::vector<uint8_t>* maps, std::string* error) {
  // LevelCompile runs only on a model that was read without error, and both report through the
  // same string.
  return LevelParse(text, file, model, error) && LevelCompile(*model, records, maps, error);
}
