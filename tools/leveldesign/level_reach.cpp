// SPDX-License-Identifier: GPL-3.0-or-later
// Reach over a level: a breadth-first flood of the open cells from the
// start, joined across room edges, with chosen doors and rooms closed; and
// the passage graph of the rooms with their distances.
#include <deque>

#include "tools/leveldesign/leveldesign.h"

namespace {

// Floods a level from its start cell by cell, answers questions about the cells reached, and
// measures how many rooms apart rooms lie. Rooms are numbered row by row, so k - 1 and k + 1 are
// side neighbours and k plus or minus the width are those above and below. LevelFlood asks
// OpenCells for every room first and then fills the LevelReach that Cell, Any, Room and Exit
// query. LevelPassages and LevelDistances work on whole rooms and take no account of closed doors.
constexpr int kCells = ROOM_ROWS * ROOM_COLUMNS;

// The open cells of room k: no wall, no closed door, not a closed room.
std::vector<uint8_t> OpenCells(const LevelModel& m, int k, const LevelDoorClosed& closed, const LevelRoomBlocked& blocked) {
  std::vector<uint8_t> open(kCells, 0);
  const LevelRoom& room = m.rooms[size_t(k)];
  // An absent or blocked room keeps all its cells shut, so the flood cannot pass through it. An
  // unset callback blocks nothing.
  if (!room.present || (blocked && blocked(k))) return open;
  for (int c = 0; c < kCells; c++) open[size_t(c)] = LevelCellOpen(room.map[c]) ? 1 : 0;
  for (int i = 0; i < ROOM_DOOR_SLOTS; i++) {
    const DoorRecord& d = room.record.doors[i];
    // A door takes cells away only when the callback calls it closed; with no callback all doors
    // stand open.
    if (d.type < DOOR_FIRST || d.type > DOOR_GATE || !closed || !closed(k, i)) continue;
    for (auto [x, y] : LevelDoorCells(d)) {
      // Door cells outside the room are dropped, as their index would land in another row or past
      // the map.
      if (x >= 0 && x < ROOM_COLUMNS && y >= 0 && y < ROOM_ROWS) open[size_t(y * ROOM_COLUMNS + x)] = 0;
    }
  }
  return open;
}

}  // namespace

// Whatever lies outside the level or the room counts as not reached, so callers need not check
// ranges.
bool LevelReach::Cell(int k, int x, int y) const {
  if (k < 0 || k >= int(cells.size()) || x < 0 || x >= ROOM_COLUMNS || y < 0 || y >= ROOM_ROWS) return false;
  return cells[size_t(k)][size_t(y * ROOM_COLUMNS + x)] != 0;
}

bool LevelReach::Any(int k, const std::vector<std::pair<int, int>>& list) const {
  for (auto [x, y] : list) {
    if (Cell(k, x, y)) return true;
  }
  return false;
}

bool LevelReach::Room(int k) const {
  if (k < 0 || k >= int(cells.size())) return false;
  for (uint8_t c : cells[size_t(k)]) {
    if (c != 0) return true;
  }
  return false;
}

// One reached cell on the edge that a room's exit names is enough.
bool LevelReach::Exit(const LevelModel& m) const {
  for (int k = 0; k < int(m.rooms.size()); k++) {
    const int e = m.rooms[size_t(k)].record.exit;
    for (int i = 0; i < ROOM_ROWS && (e == EXIT_LEFT || e == EXIT_RIGHT); i++) {
      if (Cell(k, e == EXIT_LEFT ? 0 : ROOM_COLUMNS - 1, i)) return true;
    }
    for (int i = 0; i < ROOM_COLUMNS && e == EXIT_DOWN; i++) {
      if (Cell(k, i, ROOM_ROWS - 1)) return true;
    }
  }
  return false;
}

LevelReach LevelFlood(const LevelModel& m, const LevelStart& start, const LevelDoorClosed& closed,
                      const LevelRoomBlocked& blocked) {
  LevelReach reach;
  const int rooms = int(m.rooms.size());
  reach.cells.assign(size_t(rooms), std::vector<uint8_t>(kCells, 0));
  std::vector<std::vector<uint8_t>> open(static_cast<size_t>(rooms));
  for (int k = 0; k < rooms; k++) open[size_t(k)] = OpenCells(m, k, closed, blocked);
  // From here the start position becomes a room and a cell in it. If that cell is outside or shut,
  // the result is still full size with nothing reached.
  const int sk = start.row * m.width + start.column;
  const int sx = start.x / CELL_SIZE, sy = start.y / CELL_SIZE - ROOM_FIRST_CELL_ROW + 2;
  if (sk < 0 || sk >= rooms || sx < 0 || sx >= ROOM_COLUMNS || sy < 0 || sy >= ROOM_ROWS) return reach;
  if (!open[size_t(sk)][size_t(sy * ROOM_COLUMNS + sx)]) return reach;
  std::deque<std::pair<int, int>> queue;  // room, cell
  auto visit = [&](int k, int x, int y) {
    if (k < 0 || k >= rooms) return;
    const int i = y * ROOM_COLUMNS + x;
    if (!open[size_t(k)][size_t(i)] || reach.cells[size_t(k)][size_t(i)]) return;
    // Marked when queued, not when taken out, so a cell enters the queue at most once.
    reach.cells[size_t(k)][size_t(i)] = 1;
    queue.push_back({k, i});
  };
  visit(sk, sx, sy);
  while (!queue.empty()) {
    const auto [k, i] = queue.front();
    queue.pop_front();
    const int x = i % ROOM_COLUMNS, y = i / ROOM_COLUMNS, col = k % m.width, row = k / m.width;
    if (x > 0) visit(k, x - 1, y);
    else if (col > 0) visit(k - 1, ROOM_COLUMNS - 1, y);
    if (x + 1 < ROOM_COLUMNS) visit(k, x + 1, y);
    else if (col + 1 < m.width) visit(k + 1, 0, y);
    // Leaving by the top enters the room above at its bottom row, in the same column.
    if (y > 0) visit(k, x, y - 1);
    else if (row > 0) visit(k - m.width, x, ROOM_ROWS - 1);
    if (y + 1 < ROOM_ROWS) visit(k, x, y + 1);
    else if (row + 1 < m.height) visit(k + m.width, x, 0);
  }
  return reach;
}

std::vector<std::vector<int>> LevelPassages(const LevelModel& m) {
  std::vector<std::vector<int>> graph(m.rooms.size());
  // Both directions are stored, so the distances hold either way.
  auto join = [&](int a, int b) {
    graph[size_t(a)].push_back(b);
    graph[size_t(b)].push_back(a);
  };
  for (int k = 0; k < int(m.rooms.size()); k++) {
    const LevelRoom& room = m.rooms[size_t(k)];
    if (!room.present) continue;
    const int col = k % m.width, row = k / m.width;
    // Only the right and lower neighbours are looked at, so a pair is met once; the break after
    // join keeps it to a single edge however wide the opening is.
    if (col + 1 < m.width && m.rooms[size_t(k + 1)].present) {
      const LevelRoom& n = m.rooms[size_t(k + 1)];
      for (int r = 0; r < ROOM_ROWS; r++) {
        // A passage needs open cells facing each other in the same row.
        if (LevelCellOpen(room.map[r * ROOM_COLUMNS + ROOM_COLUMNS - 1]) && LevelCellOpen(n.map[r * ROOM_COLUMNS])) {
          join(k, k + 1);
          break;
        }
      }
    }
    if (row + 1 < m.height && m.rooms[size_t(k + m.width)].present) {
      const LevelRoom& n = m.rooms[size_t(k + m.width)];
      for (int c = 0; c < ROOM_COLUMNS; c++) {
        if (LevelCellOpen(room.map[(ROOM_ROWS - 1) * ROOM_COLUMNS + c]) && LevelCellOpen(n.map[c])) {
          join(k, k + m.width);
          break;
        }
      }
    }
  }
  return graph;
}

// Breadth first from several rooms at once: each result is the number of steps to the nearest of
// them, and -1 marks a room that none can reach.
std::vector<int> LevelDistances(const std::vector<std::vector<int>>& graph, const std::vector<int>& from) {
  std::vector<int> dist(graph.size(), -1);
  std::deque<int> queue;
  for (int k : from) {
    // Rooms out of range and repeated ones are passed over.
    if (k < 0 || k >= int(graph.size()) || dist[size_t(k)] == 0) continue;
    dist[size_t(k)] = 0;
    queue.push_back(k);
  }
  while (!queue.empty()) {
    const int k = queue.front();
    queue.pop_front();
    for (int n : graph[size_t(k)]) {
      // Rooms leave the queue in order of distance, so the first value set is the smallest.
      if (dist[size_t(n)] >= 0) continue;
      dist[size_t(n)] = dist[size_t(k)] + 1;
      queue.push_back(n);
    }
  }
  return dist;
}
