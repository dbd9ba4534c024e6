// SPDX-License-Identifier: GPL-3.0-or-later
// The level model: its grid, the checks of every record field, and the
// conversion to and from the plain bytes of the two level resources.
#include <cstring>

#include "game/levelsource/levelsource.h"

namespace {

// Compares raw bytes, so one stray byte anywhere in a record makes it count as used.
bool AllZero(const void* bytes, size_t size) {
  const uint8_t* p = static_cast<const uint8_t*>(bytes);
  for (size_t i = 0; i < size; i++) {
    if (p[i] != 0) return false;
  }
  return true;
}

// Returns false whatever it is given, so a check can fill in the problem and fail in one
// statement. Room -1 means the level as a whole, slot -1 a field without slots.
bool Fault(LevelProblem* problem, int room, LevelField field, int slot, const std::string& what) {
  *problem = LevelProblem{room, field, slot, what};
  return false;
}

std::string Num(int value) { return std::to_string(value); }

// The valid types are several separate ranges, so a single lowest and highest bound would let the
// gaps through. ITEM_NONE counts as valid.
bool IsItemType(int type) {
  return type == ITEM_NONE || type == ITEM_TORCH || type == ITEM_LAMP ||
         (type >= ITEM_KEY_FIRST && type <= ITEM_KEY_LAST) ||
         (type >= ITEM_TREASURE_FIRST && type <= ITEM_TREASURE_LAST) ||
         (type >= ITEM_HEALTH_FIRST && type <= ITEM_HEALTH_LAST) ||
         (type >= ITEM_WEAPON_KNIFE && type <= ITEM_WEAPON_LAST) || type == ITEM_PALM || type == ITEM_MAP ||
         type == ITEM_LIFE;
}

// An object's cell must lie in the room: columns 0..31, rows over map rows 0..25.
std::string CellProblem(uint8_t x, uint8_t y) {
  // Records count y from ROOM_FIRST_CELL_ROW, not from the map's top: y 4 is map row 0 and y 29 is
  // map row 25. x is unsigned and needs no lower bound.
  if (x >= ROOM_COLUMNS || y < ROOM_FIRST_CELL_ROW || y >= ROOM_FIRST_CELL_ROW + ROOM_ROWS) {
    return "cell " + Num(x) + "," + Num(y) + " is outside the room (columns 0..31, rows 4..29)";
  }
  return "";
}

bool CheckItem(int room, int slot, const ItemRecord& item, LevelProblem* problem) {
  if (AllZero(&item, sizeof item)) return true;
  // The type is settled first because the cell and message rules below depend on it.
  if (!IsItemType(item.type)) return Fault(problem, room, LEVEL_FIELD_ITEM, slot, "type " + Num(item.type) + " is not an item");
  if (item.present > 1) {
    return Fault(problem, room, LEVEL_FIELD_ITEM, slot, "present byte " + Num(item.present) + ", expected 0 or 1");
  }
  // type 0 is inert wherever it lies
  const std::string cell = item.type == ITEM_NONE ? "" : CellProblem(item.x, item.y);
  if (!cell.empty()) return Fault(problem, room, LEVEL_FIELD_ITEM, slot, cell);
  if (item.type == ITEM_PALM && item.message > PALM_MESSAGE_LAST) {
    return Fault(problem, room, LEVEL_FIELD_ITEM, slot, "palm message " + Num(item.message) + ", expected 0..61");
  }
  // Only a palm may carry a message number; on other items it must stay 0.
  if (item.type != ITEM_PALM && item.message != 0) {
    return Fault(problem, room, LEVEL_FIELD_ITEM, slot, "message " + Num(item.message) + " on an item that is not a palm");
  }
  return true;
}

bool CheckDoor(int room, int slot, const DoorRecord& door, LevelProblem* problem) {
  // An all-zero slot is an empty one. Without this line its type 0 would be refused by the range
  // 1..7 below.
  if (AllZero(&door, sizeof door)) return true;
  if (door.type < DOOR_FIRST || door.type > DOOR_SWITCH_LARGE) {
    return Fault(problem, room, LEVEL_FIELD_DOOR, slot, "type " + Num(door.type) + ", expected 1..7");
  }
  if (door.closed > 1) {
    return Fault(problem, room, LEVEL_FIELD_DOOR, slot, "closed byte " + Num(door.closed) + ", expected 0 or 1");
  }
  const std::string cell = CellProblem(door.x, door.y);
  if (!cell.empty()) return Fault(problem, room, LEVEL_FIELD_DOOR, slot, cell);
  // Types up to DOOR_LAST are plain doors, and the gates and switches follow them. For those two
  // the link is not examined here.
  if (door.type <= DOOR_LAST && door.link != 0) {
    return Fault(problem, room, LEVEL_FIELD_DOOR, slot, "link " + Num(door.link) + " on a door: only gates and switches have links");
  }
  return true;
}

bool CheckEnemy(int room, int slot, const EnemyRecord& enemy, LevelProblem* problem) {
  // Empty slots pass, but a slot with any byte set must be a complete enemy: kind 0 with direction
  // 1 is refused.
  if (AllZero(&enemy, sizeof enemy)) return true;
  if (enemy.kind < 1 || enemy.kind > ENEMY_KINDS) {
    return Fault(problem, room, LEVEL_FIELD_ENEMY, slot, "kind " + Num(enemy.kind) + ", expected 1..15");
  }
  if (enemy.direction > ENEMY_RIGHT) {
    return Fault(problem, room, LEVEL_FIELD_ENEMY, slot, "direction " + Num(enemy.direction) + ", expected 0..2");
  }
  const std::string cell = CellProblem(enemy.x, enemy.y);
  if (!cell.empty()) return Fault(problem, room, LEVEL_FIELD_ENEMY, slot, cell);
  // The unused byte has to be 0, so that stray data is reported instead of being carried into the
  // resource.
  if (enemy.spare != 0) return Fault(problem, room, LEVEL_FIELD_ENEMY, slot, "last byte " + Num(enemy.spare) + ", expected 0");
  return true;
}

// An exit that completes the level must lead off the grid in its direction
// (up only closes the room's top edge).
bool ExitOnEdge(const LevelModel& model, int room, uint8_t exit) {
  // Rooms are numbered row by row: in a grid 8 wide, room 10 is column 2, row 1.
  const int column = room % model.width, row = room / model.width;
  switch (exit) {
    case EXIT_DOWN: return row == model.height - 1;
    case EXIT_LEFT: return column == 0;
    case EXIT_RIGHT: return column == model.width - 1;
    // Takes in both no exit and up. CheckRoom has already refused values above EXIT_RIGHT, so no
    // unknown exit gets this far.
    default: return true;
  }
}

// Stops at the first fault, so problem describes one fault only, and a later one shows up once the
// earlier is mended.
bool CheckRoom(const LevelModel& model, int k, LevelProblem* problem) {
  const LevelRoom& room = model.rooms[size_t(k)];
  const RoomRecord& r = room.record;
  if (!room.present) {
    if (!AllZero(&r, sizeof r) || !AllZero(room.map, sizeof room.map)) {
      return Fault(problem, k, LEVEL_FIELD_ROOM, -1, "an absent room holds data");
    }
    return true;
  }
  // LevelCompile writes no map for a room past this count, so a present room there would lose its
  // cells.
  if (k >= LevelMapCount(model.level)) {
    return Fault(problem, k, LEVEL_FIELD_ROOM, -1,
                 "level " + Num(model.level) + " stores maps for its first " + Num(LevelMapCount(model.level)) +
                     " rooms only: this room must be absent");
  }
  if (r.background < 1 || r.background > 9) {
    return Fault(problem, k, LEVEL_FIELD_BACKGROUND, -1, "background " + Num(r.background) + ", expected 1..9");
  }
  if (r.exit > EXIT_RIGHT) return Fault(problem, k, LEVEL_FIELD_EXIT, -1, "exit " + Num(r.exit) + ", expected 0..4");
  if (!ExitOnEdge(model, k, r.exit)) {
    return Fault(problem, k, LEVEL_FIELD_EXIT, -1, "the exit does not lead off the level's edge");
  }
  if (r.visited > 1) return Fault(problem, k, LEVEL_FIELD_VISITED, -1, "visited " + Num(r.visited) + ", expected 0 or 1");
  if (r.dark > 1) return Fault(problem, k, LEVEL_FIELD_DARK, -1, "dark " + Num(r.dark) + ", expected 0 or 1");
  for (int i = 0; i < ROOM_ITEM_SLOTS; i++) {
    if (!CheckItem(k, i, r.items[i], problem)) return false;
  }
  for (int i = 0; i < ROOM_DOOR_SLOTS; i++) {
    if (!CheckDoor(k, i, r.doors[i], problem)) return false;
  }
  for (int i = 0; i < ROOM_ENEMY_SLOTS; i++) {
    if (!CheckEnemy(k, i, r.enemies[i], problem)) return false;
  }
  return true;
}

// Names only the fields that have slots; the others get an empty string and no slot in the
// message.
const char* FieldName(LevelField field) {
  switch (field) {
    case LEVEL_FIELD_ITEM: return "item";
    case LEVEL_FIELD_DOOR: return "door";
    case LEVEL_FIELD_ENEMY: return "enemy";
    default: return "";
  }
}

}  // namespace

// A level out of range leaves the model untouched; otherwise its old contents are replaced as a
// whole.
bool LevelCreate(int16_t level, LevelModel* model) {
  if (level < LEVEL_FIRST || level > LEVEL_LAST) return false;
  *model = LevelModel();
  model->level = level;
  model->width = LEVEL_GRIDS[level - 1].width;
  model->height = LEVEL_GRIDS[level - 1].height;
  model->rooms.assign(size_t(model->width) * size_t(model->height), LevelRoom());
  return true;
}

// The count comes from the catalogue's size for the level's maps resource, in whole maps. It can
// be smaller than the grid. A bad level or a missing entry gives 0, and then CheckRoom refuses
// every present room.
int LevelMapCount(int16_t level) {
  if (level < LEVEL_FIRST || level > LEVEL_LAST) return 0;
  const CatalogueEntry* entry = CatalogueFind(ResourceId(LEVEL_MAPS_FIRST + LEVEL_RESOURCE_STEP * (level - 1)));
  return entry != nullptr ? int(entry->size / ROOM_MAP_SIZE) : 0;
}

bool LevelCheck(const LevelModel& model, LevelProblem* problem) {
  if (model.level < LEVEL_FIRST || model.level > LEVEL_LAST) {
    return Fault(problem, -1, LEVEL_FIELD_ROOM, -1, "level " + Num(model.level) + ", expected 1..5");
  }
  const LevelGrid& grid = LEVEL_GRIDS[model.level - 1];
  // The grid has to match before any room is looked at, since CheckRoom indexes rooms and
  // ExitOnEdge divides by the width.
  if (model.width != grid.width || model.height != grid.height ||
      model.rooms.size() != size_t(grid.width) * size_t(grid.height)) {
    return Fault(problem, -1, LEVEL_FIELD_ROOM, -1,
                 "level " + Num(model.level) + " is " + Num(grid.width) + " x " + Num(grid.height) + " rooms");
  }
  for (int k = 0; k < int(model.rooms.size()); k++) {
    if (!CheckRoom(model, k, problem)) return false;
  }
  return true;
}

std::string LevelProblemText(const LevelModel& model, const LevelProblem& problem) {
  // Also keeps the division below from a width of 0, as in a model whose level was never created.
  if (problem.room < 0 || model.width <= 0) return problem.what;
  std::string text = "room " + Num(problem.room % model.width) + "," + Num(problem.room / model.width) + ": ";
  // Slots are printed counting from 0: in a grid 8 wide, room 10 with item slot 2 gives "room 2,1:
  // item 2: " and then the problem.
  if (problem.field == LEVEL_FIELD_ITEM || problem.field == LEVEL_FIELD_DOOR || problem.field == LEVEL_FIELD_ENEMY) {
    text += std::string(FieldName(problem.field)) + " " + Num(problem.slot) + ": ";
  }
  return text + problem.what;
}

LevelPlace LevelProblemPlace(const LevelPlaces& places, const LevelProblem& problem) {
  if (problem.room < 0 || size_t(problem.room) >= places.rooms.size()) return places.level;
  const LevelRoomPlaces& room = places.rooms[size_t(problem.room)];
  const int slot = problem.slot;
  LevelPlace at;
  if (problem.field == LEVEL_FIELD_ITEM && slot >= 0 && slot < ROOM_ITEM_SLOTS) at = room.items[slot];
  if (problem.field == LEVEL_FIELD_DOOR && slot >= 0 && slot < ROOM_DOOR_SLOTS) at = room.doors[slot];
  if (problem.field == LEVEL_FIELD_ENEMY && slot >= 0 && slot < ROOM_ENEMY_SLOTS) at = room.enemies[slot];
  // The fields ahead of LEVEL_FIELD_ITEM in the enum index this array directly, so the order of
  // the enum matters here.
  if (problem.field < LEVEL_FIELD_ITEM) at = room.fields[problem.field];
  // For a map problem the slot is the cell's index: with 32 columns, slot 70 is row 2, six
  // characters past the row's start. Without a known row, places.cells stands in.
  if (problem.field == LEVEL_FIELD_MAP && slot >= 0 && slot < int(ROOM_MAP_SIZE)) {
    const LevelPlace& row = room.rows[slot / ROOM_COLUMNS];
    at = row.line != 0 ? LevelPlace{row.line, row.column + slot % ROOM_COLUMNS} : places.cells;
  }
  // From the field to the room's section, then to its first map row, then to the level.
  if (at.line == 0) at = room.section;
  if (at.line == 0) at = room.rows[0];
  return at.line != 0 ? at : places.level;
}

std::string LevelProblemAt(const std::string& file, const LevelModel& model, const LevelPlaces& places,
                           const LevelProblem& problem) {
  LevelPlace at = LevelProblemPlace(places, problem);
  // With no place known the message points at the file's first character, so its form stays
  // file:line:column.
  if (at.line == 0) at = LevelPlace{1, 1};
  return file + ":" + Num(at.line) + ":" + Num(at.column) + ": " + LevelProblemText(model, problem);
}

// Nothing is written to records or maps unless the whole model passes LevelCheck, which also
// guarantees the room count used for the sizes below.
bool LevelCompile(const LevelModel& model, std::vector<uint8_t>* records, std::vector<uint8_t>* maps,
                  std::string* error) {
  LevelProblem problem;
  if (!LevelCheck(model, &problem)) {
    *error = LevelProblemText(model, problem);
    return false;
  }
  const size_t rooms = model.rooms.size();
  const size_t mapCount = size_t(LevelMapCount(model.level));
  records->assign(rooms * ROOM_RECORD_SIZE, 0);
  maps->assign(mapCount * ROOM_MAP_SIZE, 0);
  for (size_t k = 0; k < rooms; k++) {
    // The record's layout in memory is the resource's layout, so a change to RoomRecord changes
    // the stored format.
    std::memcpy(records->data() + k * ROOM_RECORD_SIZE, &model.rooms[k].record, ROOM_RECORD_SIZE);
    // Nothing is lost for later rooms: LevelCheck has made sure that they are absent and their
    // maps all zero.
    if (k < mapCount) std::memcpy(maps->data() + k * ROOM_MAP_SIZE, model.rooms[k].map, ROOM_MAP_SIZE);
  }
  return true;
}

// The reverse of LevelCompile. After a failure the model may be empty or partly filled, so use it
// only when the result is true.
bool LevelDecompile(int16_t level, const std::vector<uint8_t>& records, const std::vector<uint8_t>& maps,
                    LevelModel* model, std::string* error) {
  if (!LevelCreate(level, model)) {
    *error = "level " + Num(level) + ", expected 1..5";
    return false;
  }
  const size_t rooms = model->rooms.size();
  const size_t mapCount = size_t(LevelMapCount(level));
  // Both sizes must match exactly before the loop, because its copies take their offsets from the
  // grid and never look at the vectors' ends.
  if (records.size() != rooms * ROOM_RECORD_SIZE) {
    *error = "room records of level " + Num(level) + ": " + Num(int(records.size())) + " bytes, expected " +
             Num(int(rooms * ROOM_RECORD_SIZE));
    return false;
  }
  if (maps.size() != mapCount * ROOM_MAP_SIZE) {
    *error = "room maps of level " + Num(level) + ": " + Num(int(maps.size())) + " bytes, expected " +
             Num(int(mapCount * ROOM_MAP_SIZE));
    return false;
  }
  for (size_t k = 0; k < rooms; k++) {
    LevelRoom& room = model->rooms[k];
    std::memcpy(&room.record, records.data() + k * ROOM_RECORD_SIZE, ROOM_RECORD_SIZE);
    if (k < mapCount) std::memcpy(room.map, maps.data() + k * ROOM_MAP_SIZE, ROOM_MAP_SIZE);
    // The resources store no presence flag, so it is derived: a room is absent when its record and
    // map are all zero. A room past mapCount with data in its record becomes present here, and
    // LevelCheck then refuses it.
    room.present = !AllZero(&room.record, sizeof room.record) || !AllZero(room.map, sizeof room.map);
  }
  LevelProblem problem;
  if (!LevelCheck(*model, &problem)) {
    *error = LevelProblemText(*model, problem);
    return false;
  }
  return true;
}
