// SPDX-License-Identifier: GPL-3.0-or-later
// The level source writer: a model in the canonical layout that
// level_text.cpp reads. Each room's letters stand for its two most used tile
// sets (the level's two most used sets unless the room needs others); codes
// of further sets get the extra letters P..Z, p..z.
#include <algorithm>
#include <cstdio>

#include "game/levelsource/levelsource.h"

namespace {

// Turns a level model into source text in two stages. LevelWrite first checks the model, picks a
// default pair of tile sets for the level and settles the letters of every room; only then does it
// build text, the map grids first and the room sections after them. The Letters of a room link the
// two stages: the grid is drawn with them, and the section declares whatever in them differs from
// the level's defaults, so both must use the same entry. Rooms and letters share the index row *
// width + column.
constexpr char kExtraLetters[] = "PQRSTUVWXYZpqrstuvwxyz";

// How one room's wall codes are spelled: the sets behind A.. and a.., and the single codes behind
// the extra letters. Entry i of extraCode belongs to kExtraLetters[i], and only the first
// extraCount entries are in use.
struct Letters {
  int upper = 0;
  int lower = 1;
  int extraCode[sizeof kExtraLetters - 1];  // code of each extra letter, -1 unused
  int extraCount = 0;
};

// Set 0 has no tile at code 0, which is not a wall, so its codes start at 1 while each later set
// starts at a multiple of TILE_SET_CODES.
int SetOf(int code) { return code < int(TILE_SET_CODES) ? 0 : code / TILE_SET_CODES; }
bool IsWall(int code) { return code >= 1 && code <= TILE_WALL_LAST; }

// Sets by falling use, then by number; only sets that are used.
std::vector<int> SetsByUse(const int uses[TILE_SETS]) {
  std::vector<int> sets;
  for (int s = 0; s < TILE_SETS; s++) {
    if (uses[s] > 0) sets.push_back(s);
  }
  // Stability keeps sets with equal use in ascending order, so the same model gives the same text.
  // Uses of 4, 9 and 4 for sets 1, 2 and 3 give 2, 1, 3.
  std::stable_sort(sets.begin(), sets.end(), [&](int a, int b) { return uses[a] > uses[b]; });
  return sets;
}

void CountSets(const LevelRoom& room, int uses[TILE_SETS]) {
  for (uint8_t code : room.map) {
    // Without the wall test, code 0 would count as a use of set 0.
    if (IsWall(code)) uses[SetOf(code)]++;
  }
}

// The level's default pair: its two most used sets, then the lowest unused.
void DefaultSets(const LevelModel& model, int* upper, int* lower) {
  int uses[TILE_SETS] = {};
  for (const LevelRoom& room : model.rooms) CountSets(room, uses);
  std::vector<int> sets = SetsByUse(uses);
  // Pads to two sets: a level using only set 3 gets 3 and 0, one without walls gets 0 and 1.
  for (int s = 0; sets.size() < 2; s++) {
    if (std::find(sets.begin(), sets.end(), s) == sets.end()) sets.push_back(s);
  }
  *upper = sets[0];
  *lower = sets[1];
}

// Fills letters for one room and returns false when its map needs more extra letters than exist. A
// room whose sets all lie in the default pair keeps that pair in the default order, even if it
// uses the second set more, and so needs no tiles line of its own.
bool ChooseLetters(const LevelRoom& room, int defaultUpper, int defaultLower, Letters* letters) {
  int uses[TILE_SETS] = {};
  CountSets(room, uses);
  std::vector<int> sets = SetsByUse(uses);
  // Also true for a room without walls, so sets[0] below is read only when the list has an entry.
  const bool fitsDefault = std::all_of(sets.begin(), sets.end(), [&](int s) { return s == defaultUpper || s == defaultLower; });
  letters->upper = defaultUpper;
  letters->lower = defaultLower;
  if (!fitsDefault) {
    letters->upper = sets[0];
    // With defaults 2 and 5, a room using only set 7 gets 7 and 5; one using set 2 most, then 7,
    // then 5 gets 2 and 7, and its codes of set 5 become extras.
    letters->lower = sets.size() > 1 ? sets[1] : (sets[0] == defaultLower ? defaultUpper : defaultLower);
  }
  std::fill(std::begin(letters->extraCode), std::end(letters->extraCode), -1);
  letters->extraCount = 0;
  bool seen[256] = {};
  std::vector<int> extras;
  for (uint8_t code : room.map) {
    // Extra letters stand for single codes, not sets, so each code is collected once however many
    // cells hold it.
    if (!IsWall(code) || seen[code] || SetOf(code) == letters->upper || SetOf(code) == letters->lower) continue;
    seen[code] = true;
    extras.push_back(code);
  }
  // Letters go out by rising code, so they don't depend on where in the map a code first appears.
  std::sort(extras.begin(), extras.end());
  if (extras.size() > sizeof kExtraLetters - 1) return false;
  for (int code : extras) letters->extraCode[letters->extraCount++] = code;
  return true;
}

char CellChar(int code, const Letters& letters) {
  const char fixed = LevelFixedChar(code);
  if (fixed != 0) return fixed;
  const int set = SetOf(code);
  // Gives the tile's offset within its set: code 1 is tile 0 of set 0 and becomes 'A' or 'a', as
  // does code TILE_SET_CODES * 2 for set 2.
  const int tile = set == 0 ? code - 1 : code - TILE_SET_CODES * set;
  if (set == letters.upper) return char('A' + tile);
  if (set == letters.lower) return char('a' + tile);
  for (int i = 0; i < letters.extraCount; i++) {
    if (letters.extraCode[i] == code) return kExtraLetters[i];
  }
  // Not reached for a wall code of the room the letters were chosen from, since ChooseLetters
  // covers each of them or fails.
  return '?';
}

std::string RoomName(const LevelModel& model, int k) {
  // Column first, then row: index 7 in a level 5 rooms wide is "2,1".
  return std::to_string(k % model.width) + "," + std::to_string(k / model.width);
}

void WriteBorder(const LevelModel& model, int gridRow, bool labels, std::string* out) {
  *out += "   +";
  for (int c = 0; c < model.width; c++) {
    std::string segment(ROOM_COLUMNS, '-');
    if (labels) {
      const std::string label = RoomName(model, gridRow * model.width + c);
      // The label overwrites as many dashes as it has characters, so the corners stay above the
      // cell bars.
      segment.replace(1, label.size(), label);
    }
    *out += segment + "+";
  }
  *out += "\n";
}

// Draws one row of rooms side by side, so each text line crosses all of them at the same cell row.
// An absent room is filled with spaces to keep its neighbours in their columns.
void WriteGridRow(const LevelModel& model, int gridRow, const std::vector<Letters>& letters, std::string* out) {
  *out += "map " + std::to_string(gridRow) + "\n";
  WriteBorder(model, gridRow, true, out);
  for (int r = 0; r < ROOM_ROWS; r++) {
    char number[8];
    // Four characters for a one- or two-digit row, the same width as the border's lead-in, which
    // lines the first bar up with the '+'.
    std::snprintf(number, sizeof number, "%2d |", r);
    *out += number;
    for (int c = 0; c < model.width; c++) {
      const int k = gridRow * model.width + c;
      const LevelRoom& room = model.rooms[size_t(k)];
      for (int x = 0; x < ROOM_COLUMNS; x++) {
        *out += room.present ? CellChar(room.map[r * ROOM_COLUMNS + x], letters[size_t(k)]) : ' ';
      }
      *out += "|";
    }
    *out += "\n";
  }
  WriteBorder(model, gridRow, false, out);
  *out += "\n";
}

std::string Cell(uint8_t x, uint8_t y) { return " at " + std::to_string(x) + "," + std::to_string(y); }

// Builds the part after the slot number, such as "key 3 at 4,7 taken". Palms carry their message
// number instead of a type number.
std::string ItemText(const ItemRecord& item) {
  struct Name {
    uint8_t first, last;
    const char* name;
  };
  static constexpr Name kNames[] = {
      {ITEM_NONE, ITEM_NONE, "nothing"},     {ITEM_TORCH, ITEM_TORCH, "torch"},
      {ITEM_LAMP, ITEM_LAMP, "lamp"},        {ITEM_KEY_FIRST, ITEM_KEY_LAST, "key"},
      {ITEM_TREASURE_FIRST, ITEM_TREASURE_LAST, "treasure"}, {ITEM_HEALTH_FIRST, ITEM_HEALTH_LAST, "health"},
      {ITEM_WEAPON_KNIFE, ITEM_WEAPON_KNIFE, "knife"}, {ITEM_WEAPON_KNIFE + 1, ITEM_WEAPON_KNIFE + 1, "pistol"},
      {ITEM_WEAPON_KNIFE + 2, ITEM_WEAPON_KNIFE + 2, "rifle"}, {ITEM_WEAPON_KNIFE + 3, ITEM_WEAPON_KNIFE + 3, "blaster"},
      {ITEM_WEAPON_LAST, ITEM_WEAPON_LAST, "zapper"}, {ITEM_MAP, ITEM_MAP, "map"},
      {ITEM_LIFE, ITEM_LIFE, "life"},
  };
  std::string text;
  if (item.type == ITEM_PALM) {
    text = "palm " + std::to_string(item.message);
  } else {
    for (const Name& n : kNames) {
      if (item.type < n.first || item.type > n.last) continue;
      text = n.name;
      // Only kinds spanning several types get a number, counted from 1: ITEM_KEY_FIRST + 2 is "key
      // 3".
      if (n.last > n.first) text += " " + std::to_string(item.type - n.first + 1);
    }
  }
  return text + Cell(item.x, item.y) + (item.present ? "" : " taken");
}

std::string DoorText(const DoorRecord& door) {
  std::string text;
  if (door.type <= DOOR_LAST) {
    text = "door " + std::to_string(door.type);
  } else {
    text = door.type == DOOR_GATE ? "gate" : door.type == DOOR_SWITCH_SMALL ? "switch-small" : "switch-large";
    text += " link " + std::to_string(door.link);
  }
  text += Cell(door.x, door.y);
  // The same flag reads differently by type: a cleared closed means "used" on a switch and "open"
  // on a door or gate.
  if (!door.closed) text += door.type >= DOOR_SWITCH_SMALL ? " used" : " open";
  return text;
}

std::string EnemyText(const EnemyRecord& enemy) {
  // Any direction other than left or right is written as defeated.
  const char* way = enemy.direction == ENEMY_LEFT ? "left" : enemy.direction == ENEMY_RIGHT ? "right" : "defeated";
  return "kind " + std::to_string(enemy.kind) + " " + way + Cell(enemy.x, enemy.y);
}

// Tests the raw bytes, so a record with any nonzero byte still gets a line. It reads
// OBJECT_RECORD_SIZE bytes whatever the record's type, so items, doors and enemies must all be at
// least that long.
bool Empty(const void* bytes) {
  const uint8_t* p = static_cast<const uint8_t*>(bytes);
  return std::all_of(p, p + OBJECT_RECORD_SIZE, [](uint8_t b) { return b == 0; });
}

void WriteSection(const LevelModel& model, int k, const Letters& letters, int defaultUpper, int defaultLower,
                  std::string* out) {
  const RoomRecord& r = model.rooms[size_t(k)].record;
  static const char* const kExits[] = {"", "up", "down", "left", "right"};
  *out += "room " + RoomName(model, k) + "\n";
  *out += "  background " + std::to_string(r.background) + "\n";
  // The exit value indexes kExits without a range test here, so the model must have passed
  // LevelCheck first.
  if (r.exit != EXIT_NONE) *out += std::string("  exit ") + kExits[r.exit] + "\n";
  if (r.dark) *out += "  dark\n";
  if (r.secret == SECRET_HIDDEN) *out += "  secret\n";
  if (r.secret == SECRET_FOUND) *out += "  secret found\n";
  // Other values are kept as their number, so they aren't lost in the text.
  if (r.secret >= SECRET_UNKNOWN) *out += "  secret " + std::to_string(r.secret) + "\n";
  if (r.visited) *out += "  visited\n";
  if (letters.upper != defaultUpper || letters.lower != defaultLower) {
    *out += "  tiles " + std::to_string(letters.upper) + " " + std::to_string(letters.lower) + "\n";
  }
  if (letters.extraCount > 0) {
    *out += "  extra";
    for (int i = 0; i < letters.extraCount; i++) {
      *out += std::string(" ") + kExtraLetters[i] + "=" + std::to_string(letters.extraCode[i]);
    }
    *out += "\n";
  }
  for (int i = 0; i < ROOM_ITEM_SLOTS; i++) {
    // The slot number is written out because empty slots are skipped; it preserves the gaps.
    if (!Empty(&r.items[i])) *out += "  item " + std::to_string(i) + ": " + ItemText(r.items[i]) + "\n";
  }
  for (int i = 0; i < ROOM_DOOR_SLOTS; i++) {
    if (!Empty(&r.doors[i])) *out += "  door " + std::to_string(i) + ": " + DoorText(r.doors[i]) + "\n";
  }
  for (int i = 0; i < ROOM_ENEMY_SLOTS; i++) {
    if (!Empty(&r.enemies[i])) *out += "  enemy " + std::to_string(i) + ": " + EnemyText(r.enemies[i]) + "\n";
  }
  *out += "\n";
}

}  // namespace

// On failure only error is set, and text stays as it was; on success only text is.
bool LevelWrite(const LevelModel& model, std::string* text, std::string* error) {
  LevelProblem problem;
  if (!LevelCheck(model, &problem)) {
    *error = LevelProblemText(model, problem);
    return false;
  }
  int upper = 0, lower = 1;
  DefaultSets(model, &upper, &lower);
  std::vector<Letters> letters(model.rooms.size());
  // Every room is settled before any output, as a grid row needs the letters of all its rooms at
  // once.
  for (size_t k = 0; k < model.rooms.size(); k++) {
    if (!ChooseLetters(model.rooms[k], upper, lower, &letters[k])) {
      *error = "room " + RoomName(model, int(k)) + ": its map uses more tile codes of other sets than there are extra letters (22)";
      return false;
    }
  }
  std::string out = "# Quib level source (syntax and legend: assets/README.md)\n";
  out += "level " + std::to_string(model.level) + "\n";
  out += "tiles " + std::to_string(upper) + " " + std::to_string(lower) + "\n\n";
  for (int r = 0; r < model.height; r++) WriteGridRow(model, r, letters, &out);
  for (size_t k = 0; k < model.rooms.size(); k++) {
    if (model.rooms[k].present) WriteSection(model, int(k), letters[k], upper, lower, &out);
  }
  // Each block ends with a blank line, so the text has two newlines at its end here.
  out.pop_back();  // the file ends with one newline
  *text = std::move(out);
  return true;
}
