// SPDX-License-Identifier: GPL-3.0-or-later
// The design rules of one level: nothing empty, locks that guard something,
// danger that rises from the start with resting rooms on the way, truthful
// and sparse palms, light before dark, no invisible walls.
#include <algorithm>
#include <cmath>
#include <deque>
#include <set>

#include "tools/leveldesign/leveldesign.h"

namespace {

// Cells are numbered row by row: cell c lies in column c % ROOM_COLUMNS and row c / ROOM_COLUMNS.
// Rooms are numbered the same way over the level's width, so an index k below names a slot of
// m.rooms whether or not that room is present.
constexpr int kCells = ROOM_ROWS * ROOM_COLUMNS;

std::string Num(int v) { return std::to_string(v); }

// Prints column before row: in a level 8 rooms wide, index 19 gives "room 3,2: ".
std::string RoomName(const LevelModel& m, int k) {
  return "room " + Num(k % m.width) + "," + Num(k / m.width) + ": ";
}

// What a room holds, for the palms' words.
enum : uint32_t {
  // Each bit is one kind of thing. HAS_HAZARD is set along with each specific hazard bit, so a
  // check can ask for danger of whatever kind with one bit.
  HAS_FLAMES = 1u << 0, HAS_LAVA = 1u << 1, HAS_WATER = 1u << 2, HAS_DEEP = 1u << 3, HAS_SPIKES = 1u << 4,
  HAS_ROPE = 1u << 5, HAS_POLE = 1u << 6, HAS_BELT = 1u << 7, HAS_LADDER = 1u << 8, HAS_DARK = 1u << 9,
  HAS_LIGHT = 1u << 10, HAS_KEY = 1u << 11, HAS_DOOR = 1u << 12, HAS_GATE = 1u << 13, HAS_SWITCH = 1u << 14,
  HAS_ENEMY = 1u << 15, HAS_ITEM = 1u << 16, HAS_HAZARD = 1u << 17,
};

// A palm word and what its room or a room next to it must hold (any of).
struct HintWord {
  // Must be capitals A to Z and nothing else, because Words yields nothing else and the comparison
  // is for the whole word. That is why singular and plural have entries of their own.
  const char* word;
  uint32_t needs;
  // Ends the complaint and also groups the words: entries with the same text here are reported
  // once per palm.
  const char* what;
};
// A word about one half of a pair accepts the other half: KEY is satisfied by a door, GATE by a
// switch, DARK by a torch. DEEP and DROWN are stricter than WATER and need deep water itself.
constexpr HintWord kHintWords[] = {
    {"FLAME", HAS_FLAMES, "flames"},          {"FLAMES", HAS_FLAMES, "flames"},
    {"BURN", HAS_FLAMES, "flames"},           {"BURNS", HAS_FLAMES, "flames"},
    {"LAVA", HAS_LAVA, "lava"},               {"WATER", HAS_WATER | HAS_DEEP, "water"},
    {"SWIM", HAS_WATER | HAS_DEEP, "water"},  {"DEEP", HAS_DEEP, "deep water"},
    {"DROWN", HAS_DEEP, "deep water"},        {"SPIKE", HAS_SPIKES, "spikes"},
    {"SPIKES", HAS_SPIKES, "spikes"},         {"ROPE", HAS_ROPE, "a rope"},
    {"ROPES", HAS_ROPE, "a rope"},            {"POLE", HAS_POLE, "a pole"},
    {"POLES", HAS_POLE, "a pole"},            {"SLIDE", HAS_POLE, "a pole"},
    {"BELT", HAS_BELT, "a belt"},             {"BELTS", HAS_BELT, "a belt"},
    {"CONVEYOR", HAS_BELT, "a belt"},         {"LADDER", HAS_LADDER, "a ladder"},
    {"LADDERS", HAS_LADDER, "a ladder"},      {"DARK", HAS_DARK | HAS_LIGHT, "a dark room or a light"},
    {"LIGHT", HAS_DARK | HAS_LIGHT, "a dark room or a light"},
    {"TORCH", HAS_DARK | HAS_LIGHT, "a dark room or a light"},
    {"LAMP", HAS_DARK | HAS_LIGHT, "a dark room or a light"},
    {"KEY", HAS_KEY | HAS_DOOR, "a key or a door"},     {"KEYS", HAS_KEY | HAS_DOOR, "a key or a door"},
    {"DOOR", HAS_KEY | HAS_DOOR, "a key or a door"},    {"DOORS", HAS_KEY | HAS_DOOR, "a key or a door"},
    {"GATE", HAS_GATE | HAS_SWITCH, "a gate or a switch"}, {"GATES", HAS_GATE | HAS_SWITCH, "a gate or a switch"},
    {"SWITCH", HAS_GATE | HAS_SWITCH, "a gate or a switch"},
    {"SWITCHES", HAS_GATE | HAS_SWITCH, "a gate or a switch"},
    {"ENEMY", HAS_ENEMY, "an enemy"},         {"ENEMIES", HAS_ENEMY, "an enemy"},
    {"MONSTER", HAS_ENEMY, "an enemy"},       {"MONSTERS", HAS_ENEMY, "an enemy"},
};

// Indexed by kind - 1, since kind 0 marks an empty enemy slot. Read it through LevelEnemyDamage,
// which checks the range first.
constexpr int kDamage[ENEMY_KINDS] = {1, 3, 2, 2, 2, 3, 2, 3, 4, 4, 5, 6, 5, 6, 8};

// Stricter than the kind != 0 test in Holds and in LevelRules: an enemy with an unknown kind or no
// valid direction still counts as an enemy, but adds no danger.
bool InPlay(const EnemyRecord& e) {
  return e.kind >= 1 && e.kind <= ENEMY_KINDS && (e.direction == ENEMY_LEFT || e.direction == ENEMY_RIGHT);
}

// Gathers the bits from the tile map, then the items, doors and enemies. Whether an item's present
// field is set is not asked here, unlike in the lock and light checks, which want present == 1.
uint32_t Holds(const LevelRoom& room) {
  uint32_t has = room.record.dark ? uint32_t(HAS_DARK) : 0u;
  for (int c = 0; c < kCells; c++) {
    switch (room.map[c]) {
      case TILE_FLAMES: has |= HAS_FLAMES | HAS_HAZARD; break;
      case TILE_LAVA: has |= HAS_LAVA | HAS_HAZARD; break;
      case TILE_WATER: has |= HAS_WATER | HAS_HAZARD; break;
      case TILE_DEEP_WATER: has |= HAS_DEEP | HAS_HAZARD; break;
      case TILE_SPIKES: has |= HAS_SPIKES | HAS_HAZARD; break;
      // This tile has no bit of its own and so satisfies no palm word, but it keeps a room from
      // counting as empty.
      case TILE_HAZARD_FIRST: has |= HAS_HAZARD; break;
      case TILE_ROPE: has |= HAS_ROPE; break;
      case TILE_POLE: has |= HAS_POLE; break;
      case TILE_BELT_RIGHT:
      case TILE_BELT_LEFT: has |= HAS_BELT; break;
      case TILE_LADDER_LEFT: has |= HAS_LADDER; break;
      default: break;
    }
  }
  for (const ItemRecord& it : room.record.items) {
    // Must come before HAS_ITEM is set, or each unused slot would make the room look furnished.
    if (it.type == ITEM_NONE) continue;
    has |= HAS_ITEM;
    if (it.type == ITEM_TORCH || it.type == ITEM_LAMP) has |= HAS_LIGHT;
    if (it.type >= ITEM_KEY_FIRST && it.type <= ITEM_KEY_LAST) has |= HAS_KEY;
  }
  for (const DoorRecord& d : room.record.doors) {
    if (d.type >= DOOR_FIRST && d.type <= DOOR_LAST) has |= HAS_DOOR;
    if (d.type == DOOR_GATE) has |= HAS_GATE;
    if (d.type == DOOR_SWITCH_SMALL || d.type == DOOR_SWITCH_LARGE) has |= HAS_SWITCH;
  }
  for (const EnemyRecord& e : room.record.enemies) {
    if (e.kind != 0) has |= HAS_ENEMY;
  }
  return has;
}

int StartRoom(const LevelModel& m, const LevelStart& s) { return s.row * m.width + s.column; }

// Secret rooms may be bare. A ladder or darkness alone does not save a room, as neither is in the
// mask; keys and lights need no mention there because Holds sets HAS_ITEM with them.
void CheckEmpty(const LevelModel& m, LevelFigures* f, std::vector<std::string>* out) {
  const uint32_t something = HAS_ITEM | HAS_ENEMY | HAS_DOOR | HAS_GATE | HAS_SWITCH | HAS_HAZARD | HAS_BELT |
                             HAS_ROPE | HAS_POLE;
  for (int k = 0; k < int(m.rooms.size()); k++) {
    const LevelRoom& room = m.rooms[size_t(k)];
    if (!room.present || room.record.secret != SECRET_NONE || (Holds(room) & something) != 0) continue;
    f->empty++;
    out->push_back(RoomName(m, k) +
                   "nothing in it (no item, enemy, door, gate, switch, hazard, belt, rope or pole; not secret)");
  }
}

// The rooms of a shortest way from one room to another; empty when none.
std::vector<int> Road(const std::vector<std::vector<int>>& graph, int from, int to) {
  // -2 means not reached yet and -1 marks the starting room, which has no parent. The walk back at
  // the end stops on that -1.
  std::vector<int> parent(graph.size(), -2);
  std::deque<int> queue{from};
  parent[size_t(from)] = -1;
  while (!queue.empty() && parent[size_t(to)] == -2) {
    const int k = queue.front();
    queue.pop_front();
    for (int n : graph[size_t(k)]) {
      // The first visit comes by a shortest way, because the queue is worked in order of distance;
      // a later visit must not overwrite the parent.
      if (parent[size_t(n)] != -2) continue;
      parent[size_t(n)] = k;
      queue.push_back(n);
    }
  }
  std::vector<int> road;
  if (parent[size_t(to)] == -2) return road;
  // Follows the parents back, so the list runs from the goal to the start with both ends included.
  // When both are the same room, it holds that one room.
  for (int k = to; k != -1; k = parent[size_t(k)]) road.push_back(k);
  return road;
}

// Tells whether one slot of a room opens the lock; the flag picks whether slot is an item slot or
// a door slot. The caller asks this for every slot of every room, so a key or switch may lie
// anywhere in the level.
bool Opens(const DoorRecord& lock, const LevelRoom& room, int slot, bool item) {
  if (item) {
    const ItemRecord& it = room.record.items[slot];
    // Item and door types run in parallel, two apart: a door of type t is opened by an item of
    // type t + 2. A key fits by type, not by place, so one key type serves all doors of its type.
    return lock.type <= DOOR_LAST && it.present == 1 && it.type == lock.type + 2;
  }
  const DoorRecord& d = room.record.doors[slot];
  // A gate is tied to its switches by an equal link value, and several switches may share one
  // gate.
  return lock.type == DOOR_GATE && (d.type == DOOR_SWITCH_SMALL || d.type == DOOR_SWITCH_LARGE) && d.link == lock.link;
}

// Behind each lock, reachable only through it, an item, a secret or the
// exit; its key or switch reachable without it, near the road to it.
void CheckLocks(const LevelModel& m, const LevelStart& start, const std::vector<std::vector<int>>& graph,
                LevelFigures* f, std::vector<std::string>* out) {
  // What can be reached with no lock or room barred. Each lock is then judged by the difference
  // between this flood and a second one in which that lock alone is barred.
  const LevelReach all = LevelFlood(m, start, {}, {});
  const int rooms = int(m.rooms.size());
  for (int k = 0; k < rooms; k++) {
    const LevelRoom& room = m.rooms[size_t(k)];
    for (int i = 0; i < ROOM_DOOR_SLOTS; i++) {
      const DoorRecord& lock = room.record.doors[i];
      // Only locks that start closed are judged and counted; an open door or gate bars nothing.
      if (lock.type < DOOR_FIRST || lock.type > DOOR_GATE || lock.closed != 1) continue;
      f->locks++;
      const std::string name = RoomName(m, k) + (lock.type == DOOR_GATE ? "gate " : "door ") + Num(i);
      // One more flood of the whole level for each lock, barring just slot i of room k. The other
      // locks are treated as in the first flood.
      const LevelReach without = LevelFlood(m, start, [k, i](int r, int s) { return r == k && s == i; }, {});
      // the cells behind it, apart from its own
      std::vector<uint8_t> own(kCells, 0);
      for (auto [x, y] : LevelDoorCells(lock)) {
        // Door cells can fall outside the room's grid, and own has room for kCells entries only,
        // so those are dropped.
        if (x >= 0 && x < ROOM_COLUMNS && y >= 0 && y < ROOM_ROWS) own[size_t(y * ROOM_COLUMNS + x)] = 1;
      }
      // Whether at least one cell other than the lock's own is lost when the lock is barred.
      // Without leaving out its own cells, a door standing in the open could seem to have
      // something behind it.
      bool cells = false;
      int things = 0;
      for (int r = 0; r < rooms; r++) {
        // The search for a cell stops at the first one found, but the loop over rooms must go on,
        // because things is still being counted.
        for (int c = 0; c < kCells && !cells; c++) {
          cells = all.cells[size_t(r)][size_t(c)] && !without.cells[size_t(r)][size_t(c)] && !(r == k && own[size_t(c)]);
        }
        for (const ItemRecord& it : m.rooms[size_t(r)].record.items) {
          const auto at = LevelItemCells(it);
          // Guarded means reachable in the full flood and not in the barred one. An item that can
          // be had both ways, or not at all, does not count.
          if (it.type != ITEM_NONE && it.present == 1 && all.Any(r, at) && !without.Any(r, at)) things++;
        }
        if (m.rooms[size_t(r)].record.secret != SECRET_NONE && all.Room(r) && !without.Room(r)) things++;
      }
      if (all.Exit(m) && !without.Exit(m)) things++;
      // Tested before things, so a lock that can be walked round gets that message and not a
      // second one about guarding nothing.
      if (!cells) {
        out->push_back(name + " can be walked round: nothing lies behind it that cannot be reached without it");
      } else if (things == 0) {
        out->push_back(name + " guards no item, secret or exit");
      } else {
        f->guarding++;
      }
      // its key or switch: reachable without it, at most a few rooms off the road to it
      std::vector<int> openers;
      // Keeps two cases apart: no key or switch exists in the level, or some exist but all lie
      // behind the lock.
      bool anywhere = false;
      for (int r = 0; r < rooms; r++) {
        const LevelRoom& o = m.rooms[size_t(r)];
        for (int s = 0; s < ROOM_ITEM_SLOTS; s++) {
          if (!Opens(lock, o, s, true)) continue;
          anywhere = true;
          // A room enters the list once for each opener in it; duplicates do not matter, as only
          // the nearest room is looked for.
          if (without.Any(r, LevelItemCells(o.record.items[s]))) openers.push_back(r);
        }
        for (int s = 0; s < ROOM_DOOR_SLOTS; s++) {
          if (!Opens(lock, o, s, false)) continue;
          anywhere = true;
          const DoorRecord& d = o.record.doors[s];
          // Door records count rows from ROOM_FIRST_CELL_ROW, while the flood's cells start at row
          // 0, hence the subtraction.
          if (without.Cell(r, d.x, d.y - ROOM_FIRST_CELL_ROW)) openers.push_back(r);
        }
      }
      const std::string opener = lock.type == DOOR_GATE ? "switch" : "key";
      if (!anywhere) continue;  // the walk names a lock without its key or switch
      if (openers.empty()) {
        out->push_back(name + ": its " + opener + " cannot be reached without passing it");
        continue;
      }
      // The road follows the passages between rooms and takes no account of locks. If the graph
      // offers no way to the lock's room, there is nothing to measure from and the distance rule
      // is passed over.
      const std::vector<int> road = Road(graph, StartRoom(m, start), k);
      if (road.empty()) continue;
      // Measured from all rooms of the road at once, so a room on the road has distance 0 and a
      // side room next to it has 1.
      const std::vector<int> off = LevelDistances(graph, road);
      int nearest = -1;
      for (int r : openers) {
        // Negative distances are rooms not connected to the road. On a tie the first opener found
        // stays.
        if (off[size_t(r)] >= 0 && (nearest < 0 || off[size_t(r)] < off[size_t(nearest)])) nearest = r;
      }
      // The nearest opener decides: one close key is enough, however far away the others are.
      if (nearest >= 0 && off[size_t(nearest)] > LEVEL_KEY_OFF_ROAD) {
        out->push_back(name + ": its nearest " + opener + " (room " + Num(nearest % m.width) + "," +
                       Num(nearest / m.width) + ") lies " + Num(off[size_t(nearest)]) +
                       " rooms off the road to it, at most " + Num(LEVEL_KEY_OFF_ROAD));
      }
    }
  }
}

// Average ranks, ties sharing the mean of their places.
std::vector<double> Ranks(const std::vector<double>& v) {
  std::vector<size_t> order(v.size());
  for (size_t i = 0; i < order.size(); i++) order[i] = i;
  // Sorts positions, not values, so each rank can be written back to the place its value came
  // from. The order among equal values does not matter, since they share a rank.
  std::sort(order.begin(), order.end(), [&v](size_t a, size_t b) { return v[a] < v[b]; });
  std::vector<double> rank(v.size());
  for (size_t i = 0; i < order.size();) {
    size_t j = i;
    while (j + 1 < order.size() && v[order[j + 1]] == v[order[i]]) j++;
    // Places count from 1, hence the + 1. For 5, 2, 5 the 2 comes first and gets rank 1; the two
    // fives hold i = 1 and j = 2 and both get (1 + 2) / 2 + 1 = 2.5.
    for (size_t t = i; t <= j; t++) rank[order[t]] = (double(i) + double(j)) / 2 + 1;
    i = j + 1;
  }
  return rank;
}

// The correlation of the ranks, from -1 to 1, so only the order of the values counts and not their
// size. Dangers 0, 4, 2 at distances 0, 1, 2 have ranks 1, 3, 2 and 1, 2, 3; the sums are 1, 2 and
// 2, giving 0.5.
double Spearman(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.size() < 2) return 0;
  const std::vector<double> ra = Ranks(a), rb = Ranks(b);
  double ma = 0, mb = 0;
  for (size_t i = 0; i < ra.size(); i++) {
    ma += ra[i];
    mb += rb[i];
  }
  ma /= double(ra.size());
  mb /= double(rb.size());
  double sab = 0, saa = 0, sbb = 0;
  for (size_t i = 0; i < ra.size(); i++) {
    sab += (ra[i] - ma) * (rb[i] - mb);
    saa += (ra[i] - ma) * (ra[i] - ma);
    sbb += (rb[i] - mb) * (rb[i] - mb);
  }
  // If all values on one side are equal, its sum of squares is 0 and the division would fail. The
  // 0 returned instead means that a level of uniform danger does not pass the 0.30 rule.
  return saa > 0 && sbb > 0 ? sab / std::sqrt(saa * sbb) : 0;
}

// The buffer takes 31 characters and the closing zero; snprintf cuts off what is longer.
std::string Fixed(double v, int places) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", places, v);
  return text;
}

// Reads the danger and distance that LevelRules has put into f, both with one entry per room slot,
// and adds the sums, mean and correlation to it. LevelGameRules later compares those means between
// levels.
void CheckDanger(const LevelModel& m, LevelFigures* f, std::vector<std::string>* out) {
  std::vector<double> danger, distance;
  int sum = 0, counted = 0, far = 0;
  for (int k = 0; k < int(m.rooms.size()); k++) {
    if (!m.rooms[size_t(k)].present) continue;
    const LevelDanger& d = f->danger[size_t(k)];
    sum += d.total;
    counted++;
    f->dangerEnemies += d.enemies;
    f->dangerHurting += d.hurting;
    f->dangerKilling += d.killing;
    // Rooms that cannot be reached from the start still count in the sums and the mean above, but
    // have no distance to be ranked by or to rest at.
    if (f->distance[size_t(k)] < 0) continue;
    danger.push_back(d.total);
    distance.push_back(f->distance[size_t(k)]);
    far = std::max(far, f->distance[size_t(k)]);
  }
  f->dangerMean = counted > 0 ? double(sum) / counted : 0;
  f->spearman = Spearman(danger, distance);
  // The first level gets its figures but no complaints about its danger.
  if (m.level < 2) return;
  if (f->spearman < 0.3) {
    out->push_back("danger does not rise with the distance from the start: Spearman " + Fixed(f->spearman, 2) +
                   ", at least 0.30");
  }
  // Slides a window of LEVEL_REST_SPAN distances outwards one step at a time. Were the span 4, a
  // farthest room at 6 would give 0..3, 1..4, 2..5 and 3..6. The max keeps one window for a level
  // shorter than the span.
  for (int from = 0; from + LEVEL_REST_SPAN - 1 <= std::max(far, LEVEL_REST_SPAN - 1); from++) {
    const int to = from + LEVEL_REST_SPAN - 1;
    bool rest = false;
    for (size_t i = 0; i < danger.size() && !rest; i++) {
      rest = distance[i] >= from && distance[i] <= to && danger[i] <= double(LEVEL_REST_DANGER);
    }
    if (!rest) {
      out->push_back("no resting room (danger at most " + Num(LEVEL_REST_DANGER) + ") at distances " + Num(from) +
                     ".." + Num(to) + " from the start");
      // Neighbouring windows overlap, so a single long stretch without rest would otherwise be
      // reported several times.
      break;
    }
  }
}

// Open edge cells of room k that lead on: into a present neighbour open
// there, or out through the exit.
std::vector<std::pair<int, int>> Entrances(const LevelModel& m, int k) {
  std::vector<std::pair<int, int>> cells;
  const LevelRoom& room = m.rooms[size_t(k)];
  const int col = k % m.width, row = k / m.width;
  // Here nc and nr are the neighbour's column and row, and there is the cell in it that touches
  // the edge cell. Off the level's grid the way leads on only if the room's exit is on that side.
  auto leads = [&](int nc, int nr, int exit, int there) {
    if (nc < 0 || nc >= m.width || nr < 0 || nr >= m.height) return room.record.exit == exit;
    const LevelRoom& n = m.rooms[size_t(nr * m.width + nc)];
    return n.present && LevelCellOpen(n.map[there]);
  };
  for (int r = 0; r < ROOM_ROWS; r++) {
    if (LevelCellOpen(room.map[r * ROOM_COLUMNS]) && leads(col - 1, row, EXIT_LEFT, r * ROOM_COLUMNS + ROOM_COLUMNS - 1)) {
      cells.push_back({0, r});
    }
    if (LevelCellOpen(room.map[r * ROOM_COLUMNS + ROOM_COLUMNS - 1]) && leads(col + 1, row, EXIT_RIGHT, r * ROOM_COLUMNS)) {
      cells.push_back({ROOM_COLUMNS - 1, r});
    }
  }
  for (int c = 0; c < ROOM_COLUMNS; c++) {
    // The -1 takes the place of an exit side, as no upward exit constant is used here. A corner
    // cell may be listed twice, which does not change the smallest distance CheckPalms takes from
    // the list.
    if (LevelCellOpen(room.map[c]) && leads(col, row - 1, -1, (ROOM_ROWS - 1) * ROOM_COLUMNS + c)) cells.push_back({c, 0});
    const int bottom = (ROOM_ROWS - 1) * ROOM_COLUMNS + c;
    if (LevelCellOpen(room.map[bottom]) && leads(col, row + 1, EXIT_DOWN, c)) cells.push_back({c, ROOM_ROWS - 1});
  }
  return cells;
}

// Splits at everything but capital letters, so "DON'T SWIM" gives DON, T and SWIM. The space added
// to the end flushes the last word.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::string w;
  for (char c : text + " ") {
    if (c >= 'A' && c <= 'Z') {
      w += c;
    } else if (!w.empty()) {
      words.push_back(w);
      w.clear();
    }
  }
  return words;
}

// Needs f->rooms to be counted already, for the number of palms allowed. Three rules are checked
// here: distance from the entrances, truth of the words, and number.
void CheckPalms(const LevelModel& m, const std::vector<std::vector<int>>& graph, const std::vector<std::string>* palms,
                LevelFigures* f, std::vector<std::string>* out) {
  for (int k = 0; k < int(m.rooms.size()); k++) {
    const LevelRoom& room = m.rooms[size_t(k)];
    if (!room.present) continue;
    // A palm may speak of its own room or of one a single passage away, so the bits of all of them
    // are merged before a word is looked up.
    uint32_t near = Holds(room);
    for (int n : graph[size_t(k)]) near |= Holds(m.rooms[size_t(n)]);
    const std::vector<std::pair<int, int>> entrances = Entrances(m, k);
    for (int i = 0; i < ROOM_ITEM_SLOTS; i++) {
      const ItemRecord& it = room.record.items[i];
      if (it.type != ITEM_PALM) continue;
      f->palms++;
      const std::string name = RoomName(m, k) + "palm " + Num(it.message) + " (item " + Num(i) + ")";
      // Larger than any distance inside a room, so that a room without entrances raises no
      // complaint.
      int closest = 1 << 20;
      for (auto [x, y] : LevelItemCells(it)) {
        // Diagonal steps count as one: a palm 3 columns and 1 row from an entrance is 3 cells
        // away. The nearest pair of palm cell and entrance cell decides.
        for (auto [ex, ey] : entrances) closest = std::min(closest, std::max(std::abs(x - ex), std::abs(y - ey)));
      }
      if (closest <= LEVEL_PALM_ENTRANCE_CELLS) {
        out->push_back(name + " lies " + Num(closest) + " cells from an entrance, within " +
                       Num(LEVEL_PALM_ENTRANCE_CELLS));
      }
      // Without texts, or with a message number past their end, just the check of the words is
      // left out; the palm has already been counted and measured.
      if (palms == nullptr || it.message >= palms->size()) continue;
      std::set<std::string> told;
      for (const std::string& w : Words((*palms)[it.message])) {
        for (const HintWord& h : kHintWords) {
          // For a palm saying KEY and DOORS with neither near, the first word is reported and the
          // second is skipped, as both want "a key or a door".
          if (w != h.word || (near & h.needs) != 0 || told.count(h.what)) continue;
          told.insert(h.what);
          out->push_back(name + " speaks of " + w + ", but neither its room nor the next holds " + h.what);
        }
      }
    }
  }
  // The division rounds down: 7 rooms allow 3 palms on level 1 and 2 on later levels.
  f->palmsAllowed = f->rooms / (m.level == 1 ? 2 : 3);
  if (f->palms > f->palmsAllowed) {
    out->push_back(Num(f->palms) + " palms in " + Num(f->rooms) + " rooms, at most " + Num(f->palmsAllowed) +
                   (m.level == 1 ? " (one per two rooms)" : " (one per three rooms)"));
  }
}

// Compares two floods, one unhindered and one that may not enter dark rooms. One torch or lamp
// taken in the second is enough.
void CheckLight(const LevelModel& m, const LevelStart& start, std::vector<std::string>* out) {
  const LevelReach all = LevelFlood(m, start, {}, {});
  int firstDark = -1;
  for (int k = 0; k < int(m.rooms.size()) && firstDark < 0; k++) {
    // A dark room that cannot be reached asks for no light. The one kept is the first by index,
    // not the nearest to the start, and serves only to name a place in the message.
    if (m.rooms[size_t(k)].present && m.rooms[size_t(k)].record.dark && all.Room(k)) firstDark = k;
  }
  if (firstDark < 0) return;
  const LevelReach lit = LevelFlood(m, start, {}, [&m](int k) { return m.rooms[size_t(k)].record.dark != 0; });
  for (int k = 0; k < int(m.rooms.size()); k++) {
    for (const ItemRecord& it : m.rooms[size_t(k)].record.items) {
      if ((it.type == ITEM_TORCH || it.type == ITEM_LAMP) && it.present == 1 && lit.Any(k, LevelItemCells(it))) return;
    }
  }
  out->push_back(RoomName(m, firstDark) + "dark, and no light can be taken without passing a dark room");
}

// Undrawn solid cells only in a secret room or a room beside one (where the
// secret passage runs).
void CheckInvisible(const LevelModel& m, std::vector<std::string>* out) {
  // Places off the grid count as not secret, so rooms at the edge can ask for all four neighbours
  // without a test of their own.
  auto secret = [&m](int c, int r) {
    return c >= 0 && c < m.width && r >= 0 && r < m.height && m.rooms[size_t(r * m.width + c)].record.secret != 0;
  };
  for (int k = 0; k < int(m.rooms.size()); k++) {
    const LevelRoom& room = m.rooms[size_t(k)];
    const int col = k % m.width, row = k / m.width;
    // Only the four direct neighbours excuse a room; a secret room touching at a corner does not.
    if (!room.present || secret(col, row) || secret(col - 1, row) || secret(col + 1, row) || secret(col, row - 1) ||
        secret(col, row + 1)) {
      continue;
    }
    int count = 0, first = -1;
    for (int c = 0; c < kCells; c++) {
      if (!LevelCellUndrawnSolid(room.map[c])) continue;
      if (first < 0) first = c;
      count++;
    }
    if (count > 0) {
      // One message per room, with the count and the first cell in row order. The printed row has
      // ROOM_FIRST_CELL_ROW added, which puts it in the same coordinates as the door records.
      out->push_back(RoomName(m, k) + Num(count) + " undrawn solid cells (an invisible wall), the first at cell " +
                     Num(first % ROOM_COLUMNS) + "," + Num(first / ROOM_COLUMNS + ROOM_FIRST_CELL_ROW) +
                     ", and no secret room beside it");
    }
  }
}

}  // namespace

// A kind outside 1 to ENEMY_KINDS does no damage: kind 0 gives 0, kind 1 gives 1 and kind 2 gives
// 3.
int LevelEnemyDamage(int kind) { return kind >= 1 && kind <= ENEMY_KINDS ? kDamage[kind - 1] : 0; }

bool LevelCellUndrawnSolid(int code) {
  if (code >= TILE_FILLER_FIRST && code <= TILE_FILLER_LAST) return true;
  if (code < 1 || code > TILE_WALL_LAST) return false;
  // Turns a wall code into its place within its tile set. The first set starts at code 1 and the
  // later ones at multiples of TILE_SET_CODES. Were a set 50 codes long, code 7 would be tile 6
  // and code 57 tile 7.
  const int tile = code < TILE_SET_CODES ? code - 1 : code % TILE_SET_CODES;
  return tile >= TILE_SET_DRAWN;
}

// Three parts that add up to total: enemies in play by their damage, cells that hurt, and cells
// that kill. An absent room keeps the default value.
LevelDanger LevelRoomDanger(const LevelRoom& room) {
  LevelDanger d;
  if (!room.present) return d;
  for (const EnemyRecord& e : room.record.enemies) {
    if (InPlay(e)) d.enemies += LEVEL_DANGER_ENEMY_WEIGHT * LevelEnemyDamage(e.kind);
  }
  int hurting = 0, killing = 0;
  for (int c = 0; c < kCells; c++) {
    const int code = room.map[c];
    if (code == TILE_HAZARD_FIRST || code == TILE_FLAMES || code == TILE_WATER || code == TILE_SPIKES) hurting++;
    if (code == TILE_LAVA || code == TILE_DEEP_WATER) killing++;
  }
  // Hurting and killing cells are capped separately, so one large pool cannot outweigh everything
  // else. With a cap of 10, 25 lava cells would count as 10 times the kill weight.
  d.hurting = std::min(hurting, int(LEVEL_DANGER_CELLS_MAX));
  d.killing = LEVEL_DANGER_KILL_WEIGHT * std::min(killing, int(LEVEL_DANGER_CELLS_MAX));
  d.total = d.enemies + d.hurting + d.killing;
  return d;
}

// Compiles the source and cuts the texts back out of the resulting bytes, so the rules read what
// was really compiled. Entry n of texts is message n, the number a palm item carries.
bool LevelPalmTexts(const std::string& source, const std::string& name, std::vector<std::string>* texts,
                    std::string* error) {
  std::vector<uint8_t> bytes;
  // On failure texts is left as it was, since it is cleared only after this.
  if (!PalmTextCompile(source, name, &bytes, error)) return false;
  texts->clear();
  for (int n = 0; n < CAT_PALM_MESSAGES; n++) {
    std::string text;
    const size_t at = size_t(CAT_PALM_MESSAGE_SIZE) * size_t(n) + 8;
    for (int line = 0; line < CAT_PALM_LINES; line++) {
      // Each line takes CAT_PALM_LINE_CHARS + 3 bytes, of which the first CAT_PALM_LINE_CHARS are
      // text; the first line starts 8 bytes into the message.
      text += std::string(bytes.begin() + long(at + size_t(line) * (CAT_PALM_LINE_CHARS + 3)),
                          bytes.begin() + long(at + size_t(line) * (CAT_PALM_LINE_CHARS + 3) + CAT_PALM_LINE_CHARS));
      // Keeps the last word of a full line from running into the first word of the next.
      text += ' ';
    }
    texts->push_back(text);
  }
  return true;
}

// Resets the figures, fills in those that the checks depend on, then runs the checks, each adding
// its messages to one list. A null palms leaves out the check of the words. The start must lie
// inside the grid, as its room is used as an index.
std::vector<std::string> LevelRules(const LevelModel& m, const LevelStart& start, const std::vector<std::string>* palms,
                                    LevelFigures* f) {
  std::vector<std::string> out;
  *f = LevelFigures();
  f->level = m.level;
  const std::vector<std::vector<int>> graph = LevelPassages(m);
  f->distance = LevelDistances(graph, {StartRoom(m, start)});
  // Sized for all room slots, so that danger and distance can be read with the same index; absent
  // rooms keep a default entry.
  f->danger.resize(m.rooms.size());
  for (int k = 0; k < int(m.rooms.size()); k++) {
    const LevelRoom& room = m.rooms[size_t(k)];
    if (!room.present) continue;
    f->rooms++;
    f->danger[size_t(k)] = LevelRoomDanger(room);
    for (const EnemyRecord& e : room.record.enemies) f->enemies += e.kind != 0 ? 1 : 0;
    // Keeps the shortest route to any room with an exit, counted in rooms and not in steps: an
    // exit 4 passages away makes a route of 5 rooms. A negative routeRooms is taken as no route
    // found yet.
    if (room.record.exit != EXIT_NONE && f->distance[size_t(k)] >= 0 &&
        (f->routeRooms < 0 || f->distance[size_t(k)] + 1 < f->routeRooms)) {
      f->routeRooms = f->distance[size_t(k)] + 1;
    }
  }
  // The messages come out in the order of these calls. They must stay below the loop, because
  // CheckDanger reads f->danger and CheckPalms reads f->rooms.
  CheckEmpty(m, f, &out);
  CheckLocks(m, start, graph, f, &out);
  CheckDanger(m, f, &out);
  CheckPalms(m, graph, palms, f, &out);
  CheckLight(m, start, &out);
  CheckInvisible(m, &out);
  return out;
}
