// SPDX-License-Identifier: GPL-3.0-or-later
// The design checks of a level: edges, objects, links, enemy kinds, and the
// walk from the start through keys, doors, switches and gates to the exit.
// The walk floods the open cells of every room (joined across passages),
// with closed doors and gates standing as walls until a key or a switch
// within reach opens them; it does not judge jumps, which the game's own
// movement decides.
#include <algorithm>
#include <map>
#include <numeric>
#include <set>

#include "game/levelsource/levelsource.h"

namespace {

// Judges a level model and returns a list of problems, recorded by room, field and slot.
// LevelStructureCheck lets LevelCheck act as a gate, then the edge, object, link and walk checks
// append to one shared list in that order. The walk check drives a Walk, which remembers the doors
// still shut and rebuilds its sets of connected cells after a change. The LevelItemCells,
// LevelDoorCells and LevelEnemyCells helpers turn records into footprints in room cells. Rooms are
// indexed row * width + column, and cells within a room row * ROOM_COLUMNS + column.
constexpr int kCells = ROOM_ROWS * ROOM_COLUMNS;

std::string Num(int v) { return std::to_string(v); }

using Problems = std::vector<LevelProblem>;

// A slot of -1 marks a problem with no slot, and a room of -1 one that belongs to no room. For
// LEVEL_FIELD_MAP the edge check passes the cell index as the slot.
void Add(Problems* out, int room, LevelField field, int slot, const std::string& what) {
  out->push_back(LevelProblem{room, field, slot, what});
}

// Cells from a drawn size in pixels at object cell (x, y).
std::vector<std::pair<int, int>> Cells(int x, int y, int w, int h) {
  std::vector<std::pair<int, int>> out;
  // The last pixel, not the size, is divided by 5, so a partly covered cell counts and an exact
  // fit adds none: 15 pixels give 14 / 5 = 2, three cells, while 16 give 15 / 5 = 3, four cells.
  for (int j = 0; j <= (h - 1) / 5; j++) {
    // Object rows are shifted up by ROOM_FIRST_CELL_ROW to become map rows. Nothing is clipped
    // here, so a footprint may leave the room and callers must test the range before indexing a
    // map.
    for (int i = 0; i <= (w - 1) / 5; i++) out.push_back({x + i, y - ROOM_FIRST_CELL_ROW + j});
  }
  return out;
}

bool Solid(int code) { return !LevelCellOpen(code); }

// A union-find over the cells of all rooms together: cell i of room k is node k * kCells + i.
// Opening a door means clearing its doorClosed entry and calling Flood again; until then Find and
// Reached still answer for the old state.
struct Walk {
  const LevelModel& m;
  std::vector<int> parent;
  std::vector<std::vector<bool>> doorClosed;  // per room, per door slot

  explicit Walk(const LevelModel& model) : m(model) {
    doorClosed.resize(m.rooms.size());
    for (size_t k = 0; k < m.rooms.size(); k++) {
      doorClosed[k].resize(ROOM_DOOR_SLOTS);
      for (int i = 0; i < ROOM_DOOR_SLOTS; i++) {
        const DoorRecord& d = m.rooms[k].record.doors[i];
        // Switches share the door slots but fall outside this type range, so they never block a
        // cell. A door or gate that the record has as not closed starts out passable.
        doorClosed[k][size_t(i)] = d.type >= DOOR_FIRST && d.type <= DOOR_GATE && d.closed == 1;
      }
    }
  }

  int Find(int a) {
    while (parent[size_t(a)] != a) {
      // Each step points a node at its grandparent, which shortens the chain for later lookups
      // without needing recursion.
      parent[size_t(a)] = parent[size_t(parent[size_t(a)])];
      a = parent[size_t(a)];
    }
    return a;
  }
  void Join(int a, int b) { parent[size_t(Find(a))] = Find(b); }

  // Open cells of room k with its closed doors as walls.
  std::vector<bool> OpenCells(int k) {
    std::vector<bool> open(kCells, false);
    const LevelRoom& room = m.rooms[size_t(k)];
    // An absent room yields all walls, so the flood can neither enter nor cross it.
    if (!room.present) return open;
    for (int c = 0; c < kCells; c++) open[size_t(c)] = LevelCellOpen(room.map[c]);
    for (int i = 0; i < ROOM_DOOR_SLOTS; i++) {
      if (!doorClosed[size_t(k)][size_t(i)]) continue;
      for (auto [x, y] : LevelDoorCells(room.record.doors[i])) {
        // The test keeps a door that sticks out of the room from writing past the vector;
        // CheckObjects is what reports such a door.
        if (x >= 0 && x < ROOM_COLUMNS && y >= 0 && y < ROOM_ROWS) open[size_t(y * ROOM_COLUMNS + x)] = false;
      }
    }
    return open;
  }

  // Filled by Flood and read by Reached, so Flood has to run before any query.
  std::vector<std::vector<bool>> open;

  void Flood() {
    const int rooms = int(m.rooms.size());
    parent.resize(size_t(rooms) * kCells);
    // Every cell starts as its own set again on each flood. Roots found before this call are
    // therefore stale and must be looked up anew.
    std::iota(parent.begin(), parent.end(), 0);
    open.assign(size_t(rooms), {});
    // All rooms are filled before any joining, because the loop below looks ahead into the rooms
    // to the right and beneath.
    for (int k = 0; k < rooms; k++) open[size_t(k)] = OpenCells(k);
    for (int k = 0; k < rooms; k++) {
      const std::vector<bool>& o = open[size_t(k)];
      for (int r = 0; r < ROOM_ROWS; r++) {
        for (int c = 0; c < ROOM_COLUMNS; c++) {
          const int i = r * ROOM_COLUMNS + c;
          if (!o[size_t(i)]) continue;
          // Looking right and down is enough, since the left and upper pairs were already joined
          // from the other cell.
          if (c + 1 < ROOM_COLUMNS && o[size_t(i + 1)]) Join(k * kCells + i, k * kCells + i + 1);
          if (r + 1 < ROOM_ROWS && o[size_t(i + ROOM_COLUMNS)]) Join(k * kCells + i, k * kCells + i + ROOM_COLUMNS);
        }
      }
      const int col = k % m.width, row = k / m.width;
      // Without this test, k + 1 at the end of a grid row would be the first room of the next row,
      // and two rooms that do not touch would be joined.
      if (col + 1 < m.width) {
        const int n = k + 1;
        for (int r = 0; r < ROOM_ROWS; r++) {
          const int a = r * ROOM_COLUMNS + ROOM_COLUMNS - 1, b = r * ROOM_COLUMNS;
          if (o[size_t(a)] && open[size_t(n)].size() && open[size_t(n)][size_t(b)]) Join(k * kCells + a, n * kCells + b);
        }
      }
      if (row + 1 < m.height) {
        const int n = k + m.width;
        for (int c = 0; c < ROOM_COLUMNS; c++) {
          const int a = (ROOM_ROWS - 1) * ROOM_COLUMNS + c, b = c;
          if (o[size_t(a)] && open[size_t(n)].size() && open[size_t(n)][size_t(b)]) Join(k * kCells + a, n * kCells + b);
        }
      }
    }
  }

  bool Reached(int root, int k, int x, int y) {
    if (x < 0 || x >= ROOM_COLUMNS || y < 0 || y >= ROOM_ROWS) return false;
    const int i = y * ROOM_COLUMNS + x;
    // Node numbers include the room, so the same x, y in two rooms stay apart. The open test comes
    // first because a wall still has a node of its own in the union-find.
    return open[size_t(k)][size_t(i)] && Find(k * kCells + i) == root;
  }

  // Any of the cells reached.
  bool AnyReached(int root, int k, const std::vector<std::pair<int, int>>& cells) {
    for (auto [x, y] : cells) {
      if (Reached(root, k, x, y)) return true;
    }
    return false;
  }
};

// Walks the four sides of each present room and compares every border cell with the facing cell of
// the neighbour. A mismatch between two present rooms is told once from each of them, at that
// room's own cell.
void CheckEdges(const LevelModel& m, Problems* out) {
  for (int k = 0; k < int(m.rooms.size()); k++) {
    const LevelRoom& room = m.rooms[size_t(k)];
    if (!room.present) continue;
    const int col = k % m.width, row = k / m.width;
    struct Side {
      const char* name;
      int dc, dr, exit;
    };
    // The last value is the exit direction that excuses an open edge off the level. The top has -1
    // in place of a direction.
    const Side sides[4] = {{"left", -1, 0, EXIT_LEFT}, {"right", 1, 0, EXIT_RIGHT}, {"top", 0, -1, -1},
                           {"bottom", 0, 1, EXIT_DOWN}};
    for (const Side& s : sides) {
      const int nc = col + s.dc, nr = row + s.dr;
      const bool inside = nc >= 0 && nc < m.width && nr >= 0 && nr < m.height;
      const LevelRoom* n = inside ? &m.rooms[size_t(nr * m.width + nc)] : nullptr;
      const int count = s.dr == 0 ? ROOM_ROWS : ROOM_COLUMNS;
      int opened = 0;
      for (int i = 0; i < count; i++) {
        // For the right side at row 2, with 32 columns, here is 2 * 32 + 31 = 95 and there is 2 *
        // 32 + 0 = 64, the neighbour's leftmost cell in the same row.
        const int here = s.dr == 0 ? i * ROOM_COLUMNS + (s.dc < 0 ? 0 : ROOM_COLUMNS - 1)
                                   : (s.dr < 0 ? 0 : (ROOM_ROWS - 1) * ROOM_COLUMNS) + i;
        const int there = s.dr == 0 ? i * ROOM_COLUMNS + (s.dc < 0 ? ROOM_COLUMNS - 1 : 0)
                                    : (s.dr < 0 ? (ROOM_ROWS - 1) * ROOM_COLUMNS : 0) + i;
        const bool a = LevelCellOpen(room.map[here]);
        if (a) opened++;
        if (n == nullptr || !n->present) {
          // An open cell off the grid is accepted when the room's exit points that way. Next to an
          // absent room it is a problem whatever the exit says.
          if (a && !(n == nullptr && room.record.exit == s.exit)) {
            Add(out, k, LEVEL_FIELD_MAP, here, std::string(s.name) + " edge open at " + (s.dr == 0 ? "row " : "column ") +
                                                   Num(i) + (n == nullptr ? " off the level's edge" : " into an absent room"));
            // One report per side is enough; a wide gap would otherwise fill the list with a line
            // for each cell.
            break;
          }
        } else if (a != LevelCellOpen(n->map[there])) {
          Add(out, k, LEVEL_FIELD_MAP, here, std::string(s.name) + " edge at " + (s.dr == 0 ? "row " : "column ") + Num(i) +
                                                 (a ? " open, closed" : " closed, open") + " in the neighbour");
          break;
        }
      }
      // The count is complete here: with the exit on this side and no neighbour, neither break
      // above can have been taken.
      if (n == nullptr && room.record.exit == s.exit && opened == 0) {
        Add(out, k, LEVEL_FIELD_EXIT, -1, std::string("the exit's ") + s.name + " edge is closed");
      }
    }
  }
}

// Tests the footprint of each used item, door and enemy slot against the raw map, then the kind
// and the footing of enemies. Doors count by their records here, whether open or closed.
void CheckObjects(const LevelModel& m, Problems* out) {
  const int level = m.level;
  for (int k = 0; k < int(m.rooms.size()); k++) {
    const LevelRoom& room = m.rooms[size_t(k)];
    if (!room.present) continue;
    // Returns the first problem among the cells, or an empty string when there is none, so an
    // object gets at most one such report. The range test must precede the map lookup.
    auto inWall = [&](const std::vector<std::pair<int, int>>& cells) -> std::string {
      for (auto [x, y] : cells) {
        if (x < 0 || x >= ROOM_COLUMNS || y < 0 || y >= ROOM_ROWS) return "reaches outside the room";
        if (Solid(room.map[y * ROOM_COLUMNS + x])) return "lies in a wall at cell " + Num(x) + "," + Num(y + 4);
      }
      return "";
    };
    for (int i = 0; i < ROOM_ITEM_SLOTS; i++) {
      const ItemRecord& it = room.record.items[i];
      if (it.type == ITEM_NONE) continue;
      const std::string w = inWall(LevelItemCells(it));
      if (!w.empty()) Add(out, k, LEVEL_FIELD_ITEM, i, w);
    }
    for (int i = 0; i < ROOM_DOOR_SLOTS; i++) {
      const DoorRecord& d = room.record.doors[i];
      if (d.type == DOOR_NONE) continue;
      const std::string w = inWall(LevelDoorCells(d));
      if (!w.empty()) Add(out, k, LEVEL_FIELD_DOOR, i, w);
    }
    for (int i = 0; i < ROOM_ENEMY_SLOTS; i++) {
      const EnemyRecord& e = room.record.enemies[i];
      if (e.kind == 0) continue;
      const std::string w = inWall(LevelEnemyCells(e));
      if (!w.empty()) Add(out, k, LEVEL_FIELD_ENEMY, i, w);
      const bool everywhere = e.kind <= 3;
      // Kinds 1 to 3 may appear in any level, and from level 2 on each level adds three of its
      // own: level 2 gives 4..6, level 5 gives 13..15.
      const bool own = level >= 2 && e.kind >= 3 * level - 2 && e.kind <= 3 * level;
      if (!everywhere && !own) {
        Add(out, k, LEVEL_FIELD_ENEMY, i, "is of kind " + Num(e.kind) + ", not of level " + Num(level));
      }
      // The enemy is three cells high, so row y + 3 is the one right under its feet.
      const int floorRow = e.y - ROOM_FIRST_CELL_ROW + 3;
      bool stands = false;
      // A single supporting cell under its three columns is enough. An enemy whose floor row lies
      // below the map never enters the loop and is reported as unsupported.
      for (int c = e.x; c < e.x + 3 && floorRow < ROOM_ROWS && c < ROOM_COLUMNS; c++) {
        const int code = room.map[floorRow * ROOM_COLUMNS + c];
        // Hazard codes are ruled out as footing for an enemy before LevelCellHoldsUp is asked.
        stands = stands || (code != 0 && (code < TILE_HAZARD_FIRST || code > TILE_HAZARD_LAST) && LevelCellHoldsUp(code));
      }
      if (!stands) Add(out, k, LEVEL_FIELD_ENEMY, i, "has no floor under it");
    }
  }
}

// Each link's first gate and first switch (room, slot): a gate of a link
// without a switch, or a switch without a gate, is told at the first one.
void CheckLinks(const LevelModel& m, Problems* out) {
  std::map<int, std::pair<int, int>> gates, switches;
  for (int k = 0; k < int(m.rooms.size()); k++) {
    for (int i = 0; i < ROOM_DOOR_SLOTS; i++) {
      const DoorRecord& d = m.rooms[size_t(k)].record.doors[i];
      // insert leaves an existing entry alone, which is what keeps the first place of each link.
      if (d.type == DOOR_GATE) gates.insert({d.link, {k, i}});
      if (d.type == DOOR_SWITCH_SMALL || d.type == DOOR_SWITCH_LARGE) switches.insert({d.link, {k, i}});
    }
  }
  for (const auto& [link, at] : gates) {
    if (!switches.count(link)) Add(out, at.first, LEVEL_FIELD_DOOR, at.second, "link " + Num(link) + ": a gate without a switch");
  }
  for (const auto& [link, at] : switches) {
    if (!gates.count(link)) Add(out, at.first, LEVEL_FIELD_DOOR, at.second, "link " + Num(link) + ": a switch without a gate");
  }
}

// Repeats flood, collect and open until nothing changes, then reports what is still out of reach.
// It gives up early when the start lies outside the level or in a wall, as no walk could begin
// there.
void CheckWalk(const LevelModel& m, const LevelStart& start, Problems* out) {
  const int sk = start.row * m.width + start.column;
  // The column and row are tested before the room is indexed; sk may be out of range until this
  // condition has passed.
  if (start.column < 0 || start.column >= m.width || start.row < 0 || start.row >= m.height ||
      !m.rooms[size_t(sk)].present) {
    Add(out, -1, LEVEL_FIELD_ROOM, -1, "the start room " + Num(start.column) + "," + Num(start.row) + " is not in the level");
    return;
  }
  const LevelRoom& sroom = m.rooms[size_t(sk)];
  // The start is given in pixels, five to a cell, so x = 62 falls in column 12. The body is taken
  // as two cells wide and three high, with sc, sr as its top left cell.
  const int sc = start.x / 5, sr = start.y / 5 - ROOM_FIRST_CELL_ROW;
  // Ground is looked for under the right-hand column of the body. Lacking it is reported, but the
  // walk still goes on.
  if (sr + 3 >= ROOM_ROWS || !LevelCellHoldsUp(sroom.map[(sr + 3) * ROOM_COLUMNS + sc + 1])) {
    Add(out, sk, LEVEL_FIELD_ROOM, -1, "the start position does not stand on ground");
  }
  for (int j = 0; j < 3; j++) {
    for (int i = 0; i < 2; i++) {
      if (sr + j < 0 || Solid(sroom.map[(sr + j) * ROOM_COLUMNS + sc + i])) {
        Add(out, sk, LEVEL_FIELD_ROOM, -1, "the start position is inside a wall");
        return;
      }
    }
  }
  Walk walk(m);
  // Pairs of room and slot, so that a key or switch counts once however many passes reach it.
  std::set<std::pair<int, int>> keysTaken, switchesUsed;
  std::map<int, int> keys;  // door type -> keys in hand
  // Links stay in the set once switched on: one switch serves every gate of its link, whereas a
  // key is used up by one door.
  std::set<int> links;
  // This ends because each further pass needs a key, a switch or a door that was not handled
  // before, and the slots are finite.
  for (bool changed = true; changed;) {
    changed = false;
    walk.Flood();
    // The root is taken at the body's lowest row and looked up after each flood, since the set's
    // representative can change.
    const int root = walk.Find(sk * kCells + (sr + 2) * ROOM_COLUMNS + sc);
    for (int k = 0; k < int(m.rooms.size()); k++) {
      const LevelRoom& room = m.rooms[size_t(k)];
      if (!room.present) continue;
      for (int i = 0; i < ROOM_ITEM_SLOTS; i++) {
        const ItemRecord& it = room.record.items[i];
        // A key that the record shows as already taken gives nothing to the walk.
        if (it.type < ITEM_KEY_FIRST || it.type > ITEM_KEY_LAST || it.present != 1 || keysTaken.count({k, i})) continue;
        if (walk.AnyReached(root, k, LevelItemCells(it))) {
          keysTaken.insert({k, i});
          // Key item types lie two above the door types they open, so this index matches d.type in
          // the door loop.
          keys[it.type - 2]++;
          changed = true;
        }
      }
      for (int i = 0; i < ROOM_DOOR_SLOTS; i++) {
        const DoorRecord& d = room.record.doors[i];
        if ((d.type == DOOR_SWITCH_SMALL || d.type == DOOR_SWITCH_LARGE) && !switchesUsed.count({k, i}) &&
            walk.AnyReached(root, k, {{d.x, d.y - ROOM_FIRST_CELL_ROW}})) {
          switchesUsed.insert({k, i});
          links.insert(d.link);
          changed = true;
        }
      }
    }
    // Doors wait until a pass finds no new key or switch. After one opens, both loops stop,
    // because the flooded sets no longer match the doors.
    for (int k = 0; k < int(m.rooms.size()) && !changed; k++) {
      const LevelRoom& room = m.rooms[size_t(k)];
      for (int i = 0; i < ROOM_DOOR_SLOTS && !changed; i++) {
        if (!walk.doorClosed[size_t(k)][size_t(i)]) continue;
        const DoorRecord& d = room.record.doors[i];
        const bool byKey = d.type <= DOOR_LAST && keys[d.type] > 0;
        const bool bySwitch = d.type == DOOR_GATE && links.count(d.link);
        if (!byKey && !bySwitch) continue;
        // A closed door's own cells are walls, so reach is judged in the columns next to it: x - 1
        // and x + 2 for a door two cells wide, along its five rows. Either side will do.
        std::vector<std::pair<int, int>> beside;
        for (int j = 0; j < 5; j++) {
          beside.push_back({d.x - 1, d.y - ROOM_FIRST_CELL_ROW + j});
          beside.push_back({d.x + 2, d.y - ROOM_FIRST_CELL_ROW + j});
        }
        if (!walk.AnyReached(root, k, beside)) continue;
        walk.doorClosed[size_t(k)][size_t(i)] = false;
        if (byKey) keys[d.type]--;
        changed = true;
      }
    }
  }
  // The last pass changed nothing, so the sets still fit the final doors and no new flood is
  // needed.
  const int root = walk.Find(sk * kCells + (sr + 2) * ROOM_COLUMNS + sc);
  bool exitReached = false;
  int exitRoom = -1;
  for (int k = 0; k < int(m.rooms.size()); k++) {
    const LevelRoom& room = m.rooms[size_t(k)];
    if (!room.present) continue;
    // Remembered even when that room cannot be reached, so that a missing exit and an unreachable
    // one get different messages.
    if (exitRoom < 0 && room.record.exit >= EXIT_DOWN) exitRoom = k;
    bool any = false;
    for (int c = 0; c < kCells && !any; c++) any = walk.Reached(root, k, c % ROOM_COLUMNS, c / ROOM_COLUMNS);
    if (!any) {
      Add(out, k, LEVEL_FIELD_ROOM, -1, "cannot be reached from the start");
      // An unreached room gets this single report; its items, doors and exit are not examined.
      continue;
    }
    for (int i = 0; i < ROOM_ITEM_SLOTS; i++) {
      const ItemRecord& it = room.record.items[i];
      if (it.type != ITEM_NONE && it.present == 1 && !walk.AnyReached(root, k, LevelItemCells(it))) {
        Add(out, k, LEVEL_FIELD_ITEM, i, "cannot be reached");
      }
    }
    for (int i = 0; i < ROOM_DOOR_SLOTS; i++) {
      if (walk.doorClosed[size_t(k)][size_t(i)]) {
        Add(out, k, LEVEL_FIELD_DOOR, i,
            room.record.doors[i].type == DOOR_GATE ? "no switch of its link within reach"
                                                   : "its key is not within reach before it");
      }
    }
    const int e = room.record.exit;
    // One reached cell anywhere on the exit's edge is enough.
    for (int i = 0; i < ROOM_ROWS && (e == EXIT_LEFT || e == EXIT_RIGHT); i++) {
      exitReached = exitReached || walk.Reached(root, k, e == EXIT_LEFT ? 0 : ROOM_COLUMNS - 1, i);
    }
    for (int i = 0; i < ROOM_COLUMNS && e == EXIT_DOWN; i++) exitReached = exitReached || walk.Reached(root, k, i, ROOM_ROWS - 1);
  }
  if (!exitReached) {
    Add(out, exitRoom, exitRoom < 0 ? LEVEL_FIELD_ROOM : LEVEL_FIELD_EXIT, -1,
        exitRoom < 0 ? "the level has no exit" : "the exit cannot be reached from the start");
  }
}

// Adds to the tally without clearing it, so the caller must pass a fresh one.
void Count(const LevelModel& m, LevelTally* t) {
  std::set<int> codes;
  for (const LevelRoom& room : m.rooms) {
    if (!room.present) continue;
    t->rooms++;
    t->dark += room.record.dark ? 1 : 0;
    t->secret += room.record.secret ? 1 : 0;
    for (int c = 0; c < kCells; c++) codes.insert(room.map[c]);
    for (const ItemRecord& it : room.record.items) {
      // Empty slots are skipped, but a slot of type ITEM_NONE with a nonzero present byte is still
      // counted.
      if (it.type == ITEM_NONE && it.present == 0) continue;
      t->items[it.type]++;
      if (it.type >= ITEM_TREASURE_FIRST && it.type <= ITEM_TREASURE_LAST) t->treasures++;
      if (it.type >= ITEM_KEY_FIRST && it.type <= ITEM_KEY_LAST) t->keys++;
      if (it.type == ITEM_PALM) t->messages.push_back(it.message);
    }
    for (const DoorRecord& d : room.record.doors) {
      if (d.type == DOOR_NONE) continue;
      t->doorTypes[d.type]++;
      if (d.type <= DOOR_LAST) t->doors++;
      if (d.type == DOOR_GATE) t->gates++;
      if (d.type >= DOOR_SWITCH_SMALL) t->switches++;
    }
    for (const EnemyRecord& e : room.record.enemies) {
      if (e.kind != 0) t->enemies[e.kind]++;
    }
  }
  // The set leaves each cell code once, in ascending order.
  t->cellCodes.assign(codes.begin(), codes.end());
}

}  // namespace

// Hazards count as open, so the walk passes through them as it does through empty cells.
bool LevelCellOpen(int code) {
  return code == TILE_EMPTY || (code >= TILE_SCENERY_FIRST && code <= TILE_HAZARD_LAST) || code >= TILE_PLATFORM_FIRST;
}

// The sizes are in pixels: a 28 by 10 weapon covers six columns and two rows, the default 10 by 15
// two columns and three rows.
std::vector<std::pair<int, int>> LevelItemCells(const ItemRecord& it) {
  switch (it.type) {
    case ITEM_TORCH:
    case ITEM_LAMP:
    case ITEM_MAP: return Cells(it.x, it.y, 15, 15);
    case ITEM_WEAPON_KNIFE: return Cells(it.x, it.y, 16, 10);
    case ITEM_WEAPON_KNIFE + 1: return Cells(it.x, it.y, 14, 10);
    case ITEM_WEAPON_KNIFE + 2: return Cells(it.x, it.y, 28, 10);
    case ITEM_WEAPON_KNIFE + 3: return Cells(it.x, it.y, 21, 10);
    case ITEM_WEAPON_LAST: return Cells(it.x, it.y, 14, 10);
    default: break;
  }
  if (it.type >= ITEM_KEY_FIRST && it.type <= ITEM_KEY_LAST) return Cells(it.x, it.y, 15, 15);
  return Cells(it.x, it.y, 10, 15);
}

std::vector<std::pair<int, int>> LevelDoorCells(const DoorRecord& d) {
  if (d.type == DOOR_SWITCH_SMALL) return Cells(d.x, d.y, 11, 11);
  if (d.type == DOOR_SWITCH_LARGE) return Cells(d.x, d.y, 15, 15);
  // Doors and gates alike cover two columns and five rows; CheckWalk counts on that width and
  // height when it looks beside them.
  return Cells(d.x, d.y, 10, 25);
}

std::vector<std::pair<int, int>> LevelEnemyCells(const EnemyRecord& e) { return Cells(e.x, e.y, 15, 15); }

LevelStart LevelStartOf(int level) {
  // An unknown level gets a default start instead of an index outside the table.
  if (level < LEVEL_FIRST || level > LEVEL_LAST) return LevelStart{};
  const LevelEntry& entry = LEVEL_ENTRIES[level - LEVEL_FIRST];
  return LevelStart{entry.column, entry.row, entry.x, entry.y};
}

bool LevelCellHoldsUp(int code) {
  return (code >= 1 && code <= TILE_WALL_LAST) || code == TILE_ROPE || code == TILE_LADDER_LEFT ||
         code == TILE_LADDER_RIGHT || code >= TILE_BELT_RIGHT;
}

std::vector<LevelProblem> LevelStructureCheck(const LevelModel& model, const LevelStart& start, LevelTally* tally) {
  Problems out;
  LevelProblem problem;
  // The later checks index rooms and maps freely, so a model that fails here is returned with that
  // one problem, and the tally is left untouched.
  if (!LevelCheck(model, &problem)) return Problems{problem};
  CheckEdges(model, &out);
  CheckObjects(model, &out);
  CheckLinks(model, &out);
  CheckWalk(model, start, &out);
  if (tally != nullptr) {
    *tally = LevelTally();
    Count(model, tally);
  }
  return out;
}

// The same check with each problem turned into text, in the same order.
std::vector<std::string> LevelDesignCheck(const LevelModel& model, const LevelStart& start, LevelTally* tally) {
  std::vector<std::string> out;
  for (const LevelProblem& p : LevelStructureCheck(model, start, tally)) out.push_back(LevelProblemText(model, p));
  return out;
}
