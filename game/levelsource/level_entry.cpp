// SPDX-License-Identifier: GPL-3.0-or-later
// A room's entry point: where the hero first comes to stand in it on his way
// from the level's start. A breadth-first flood over the open cells of every
// room, joined across room edges (doors and gates stand open: the
// structural walk has shown that each can be opened), then the reached
// standing place of the room nearest to the start.
#include <deque>

#include "game/levelsource/levelsource.h"

namespace {

constexpr int kCells = ROOM_ROWS * ROOM_COLUMNS;
constexpr int kHeroColumns = 2;  // the hero's 10 x 15 pixels in cells
constexpr int kHeroRows = 3;
// Columns of his left edge that keep him inside the room: play takes him
// into the next room when his x is below 2 or above 147.
constexpr int kFirstColumn = 1;
constexpr int kLastColumn = ROOM_COLUMNS - 3;

std::string Num(int v) { return std::to_string(v); }

struct Flood {
  const LevelModel& m;
  std::vector<int> distance;  // per room * kCells + cell; -1 not reached
  std::deque<int> queue;

  bool Open(int k, int c, int r) const {
    return m.rooms[size_t(k)].present && LevelCellOpen(m.rooms[size_t(k)].map[r * ROOM_COLUMNS + c]);
  }
  void Visit(int k, int c, int r, int d) {
    const int at = k * kCells + r * ROOM_COLUMNS + c;
    if (distance[size_t(at)] >= 0 || !Open(k, c, r)) return;
    distance[size_t(at)] = d;
    queue.push_back(at);
  }
  // Across an edge into the neighbouring room, when there is one.
  void Step(int k, int c, int r, int d) {
    const int col = k % m.width, row = k / m.width;
    if (c < 0 && col > 0) return Visit(k - 1, ROOM_COLUMNS - 1, r, d);
    if (c >= ROOM_COLUMNS && col + 1 < m.width) return Visit(k + 1, 0, r, d);
    if (r < 0 && row > 0) return Visit(k - m.width, c, ROOM_ROWS - 1, d);
    if (r >= ROOM_ROWS && row + 1 < m.height) return Visit(k + m.width, c, 0, d);
    if (c >= 0 && c < ROOM_COLUMNS && r >= 0 && r < ROOM_ROWS) Visit(k, c, r, d);
  }
  void Run() {
    while (!queue.empty()) {
      const int at = queue.front();
      queue.pop_front();
      const int k = at / kCells, c = at % kCells % ROOM_COLUMNS, r = at % kCells / ROOM_COLUMNS;
      const int d = distance[size_t(at)] + 1;
      Step(k, c - 1, r, d);
      Step(k, c + 1, r, d);
      Step(k, c, r - 1, d);
      Step(k, c, r + 1, d);
    }
  }
  int At(int k, int c, int r) const { return distance[size_t(k * kCells + r * ROOM_COLUMNS + c)]; }
};

// The nearest reached cell of the hero's box at (c, r) when he can stand
// there; -1 when he cannot or it is not reached.
int StandingDistance(const Flood& flood, int k, int c, int r) {
  const LevelRoom& room = flood.m.rooms[size_t(k)];
  if (r + kHeroRows >= ROOM_ROWS || !LevelCellHoldsUp(room.map[(r + kHeroRows) * ROOM_COLUMNS + c + 1])) return -1;
  int nearest = -1;
  for (int j = 0; j < kHeroRows; j++) {
    for (int i = 0; i < kHeroColumns; i++) {
      const int d = flood.At(k, c + i, r + j);
      if (d < 0) return -1;
      if (nearest < 0 || d < nearest) nearest = d;
    }
  }
  return nearest;
}

}  // namespace

bool LevelRoomEntry(const LevelModel& model, int column, int row, LevelStart* entry, std::string* why) {
  const std::string name = "room " + Num(column) + "," + Num(row);
  if (column < 0 || column >= model.width || row < 0 || row >= model.height) {
    *why = name + " is not in level " + Num(model.level) + " (" + Num(model.width) + " x " + Num(model.height) + " rooms)";
    return false;
  }
  const int target = row * model.width + column;
  if (!model.rooms[size_t(target)].present) {
    *why = name + " is absent from level " + Num(model.level);
    return false;
  }
  const LevelStart start = LevelStartOf(model.level);
  if (start.column == column && start.row == row) {
    *entry = start;
    return true;
  }
  Flood flood{model, std::vector<int>(model.rooms.size() * kCells, -1), {}};
  const int startRoom = start.row * model.width + start.column;
  const int footRow = start.y / 5 - ROOM_FIRST_CELL_ROW + kHeroRows - 1;
  if (footRow >= 0 && footRow < ROOM_ROWS && start.x >= 0 && start.x / 5 < ROOM_COLUMNS) {
    flood.Visit(startRoom, start.x / 5, footRow, 0);
  }
  flood.Run();
  int best = -1;
  for (int r = 0; r + kHeroRows < ROOM_ROWS; r++) {
    for (int c = kFirstColumn; c <= kLastColumn; c++) {
      const int d = StandingDistance(flood, target, c, r);
      if (d >= 0 && (best < 0 || d < best)) {
        best = d;
        *entry = LevelStart{column, row, c * 5, (r + ROOM_FIRST_CELL_ROW) * 5};
      }
    }
  }
  if (best < 0) *why = name + ": the way from the level's start reaches no place to stand in it";
  return best >= 0;
}
