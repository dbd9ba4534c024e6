// SPDX-License-Identifier: GPL-3.0-or-later
// The rules over all levels given: rooms that are near-copies of another
// (the solid/empty class of their 832 cells, also mirrored), rooms that are
// one flat floor, and mean danger rising from level to level.
#include <algorithm>
#include <array>
#include <bit>
#include <map>

#include "tools/leveldesign/leveldesign.h"

namespace {

constexpr int kCells = ROOM_ROWS * ROOM_COLUMNS;
// Rounded up to whole words; 832 cells fill exactly 13.
constexpr int kWords = (kCells + 63) / 64;
using Shape = std::array<uint64_t, kWords>;  // bit per cell: 1 solid

std::string Num(int v) { return std::to_string(v); }

// The hero cannot pass a solid cell: walls, belts and fillers.
Shape ShapeOf(const LevelRoom& room, bool mirrored) {
  Shape s{};
  for (int r = 0; r < ROOM_ROWS; r++) {
    for (int c = 0; c < ROOM_COLUMNS; c++) {
      // Only the cell read is mirrored, not the bit written, so the mirrored shape can be compared
      // bit by bit with a plain one.
      const int from = r * ROOM_COLUMNS + (mirrored ? ROOM_COLUMNS - 1 - c : c);
      const int bit = r * ROOM_COLUMNS + c;
      // The 1 must be 64 bits wide, as the shift goes up to 63.
      if (!LevelCellOpen(room.map[from])) s[size_t(bit / 64)] |= uint64_t(1) << (bit % 64);
    }
  }
  return s;
}

// Counts the cells that agree, solid or open, by subtracting the differing bits from the total.
int Equal(const Shape& a, const Shape& b) {
  int differ = 0;
  for (int i = 0; i < kWords; i++) differ += std::popcount(a[size_t(i)] ^ b[size_t(i)]);
  return kCells - differ;
}

// Strictly more than the limit, in whole numbers to avoid rounding. Were the limit 90, 748 of 832
// cells would not be enough (74800 against 74880), but 749 would.
bool Twins(int equal) { return equal * 100 > LEVEL_TWIN_PERCENT * kCells; }


std::string Place(const LevelModel& m, int k) {
  return "level " + Num(m.level) + " room " + Num(k % m.width) + "," + Num(k / m.width);
}

// Rounds to the nearest whole number: 1 of 3 gives 33 and 2 of 3 gives 67. An empty whole gives 0
// instead of a division by zero.
std::string Percent(int part, int whole) { return Num(whole > 0 ? (part * 100 + whole / 2) / whole : 0) + " %"; }

}  // namespace

// Mirroring one of the two is enough, since mirroring both would leave the number of equal cells
// unchanged.
bool LevelRoomsTwins(const LevelRoom& a, const LevelRoom& b) {
  const Shape sa = ShapeOf(a, false);
  return Twins(Equal(sa, ShapeOf(b, false))) || Twins(Equal(sa, ShapeOf(b, true)));
}

// The ground of a column is its lowest open cell standing on one that holds
// the hero up; one flat floor is one ground row under 26 or more columns.
bool LevelRoomFlat(const LevelRoom& room) {
  std::map<int, int> columns;  // ground row -> columns
  for (int c = 0; c < ROOM_COLUMNS; c++) {
    // Starts one row above the bottom, because the cell below is read too. The search goes upwards
    // and stops at the first ground, so ledges higher up are not seen; a column without ground
    // adds nothing.
    for (int r = ROOM_ROWS - 2; r >= 0; r--) {
      if (LevelCellOpen(room.map[r * ROOM_COLUMNS + c]) && LevelCellHoldsUp(room.map[(r + 1) * ROOM_COLUMNS + c])) {
        columns[r]++;
        break;
      }
    }
  }
  for (auto [row, n] : columns) {
    // The columns need not be next to each other, they only have to share the ground row.
    if (n >= LEVEL_FLAT_COLUMNS) return true;
  }
  return false;
}

// The two lists run in parallel: figures[i] belongs to models[i]. LevelRules must have filled the
// figures first, as dangerMean is read here; twins and flat are set here.
std::vector<std::string> LevelGameRules(const std::vector<const LevelModel*>& models,
                                        std::vector<LevelFigures*> figures) {
  std::vector<std::string> out;
  struct Entry {
    size_t model;
    int room;
    Shape shape, mirror;
    int twin = -1, equal = 0;  // the closest twin, an index into rooms
  };
  std::vector<Entry> rooms;
  for (size_t i = 0; i < models.size(); i++) {
    figures[i]->twins = figures[i]->flat = 0;
    for (int k = 0; k < int(models[i]->rooms.size()); k++) {
      const LevelRoom& room = models[i]->rooms[size_t(k)];
      if (!room.present) continue;
      // Both shapes are worked out once per room, because every room is then compared with every
      // other across all levels.
      rooms.push_back(Entry{i, k, ShapeOf(room, false), ShapeOf(room, true)});
    }
  }
  for (size_t a = 0; a < rooms.size(); a++) {
    for (size_t b = a + 1; b < rooms.size(); b++) {
      const int equal = std::max(Equal(rooms[a].shape, rooms[b].shape), Equal(rooms[a].shape, rooms[b].mirror));
      if (!Twins(equal)) continue;
      // Likeness works both ways, so each pair is compared once and the result offered to both
      // rooms. Each keeps its best match, the earlier one on a tie.
      for (auto [x, y] : {std::pair{a, b}, std::pair{b, a}}) {
        if (equal > rooms[x].equal) {
          rooms[x].equal = equal;
          rooms[x].twin = int(y);
        }
      }
    }
  }
  int twins = 0, flat = 0;
  for (const Entry& e : rooms) {
    const bool isFlat = LevelRoomFlat(models[e.model]->rooms[size_t(e.room)]);
    figures[e.model]->flat += isFlat ? 1 : 0;
    flat += isFlat ? 1 : 0;
    if (e.twin < 0) continue;
    figures[e.model]->twins++;
    twins++;
  }
  const int all = int(rooms.size());
  // The share is taken over the rooms of all levels together, and single rooms are named only when
  // it is too high. With no rooms, 0 > 0 is false and nothing is reported.
  if (twins * 100 > LEVEL_TWINS_ALLOWED * all) {
    out.push_back("variety: " + Num(twins) + " of " + Num(all) + " rooms (" + Percent(twins, all) +
                  ") have a twin, at most " + Num(LEVEL_TWINS_ALLOWED) + " %");
    for (const Entry& e : rooms) {
      if (e.twin < 0) continue;
      const Entry& t = rooms[size_t(e.twin)];
      // The closest twin need not be mutual: room A may name B while B names C, if C is more like
      // B.
      out.push_back(Place(*models[e.model], e.room) + ": twin of " + Place(*models[t.model], t.room) + " (" +
                    Percent(e.equal, kCells) + " of the cells alike)");
    }
  }
  if (flat * 100 > LEVEL_FLAT_ALLOWED * all) {
    out.push_back("variety: " + Num(flat) + " of " + Num(all) + " rooms (" + Percent(flat, all) +
                  ") are one flat floor over 80 % of the width, at most " + Num(LEVEL_FLAT_ALLOWED) + " %");
    for (const Entry& e : rooms) {
      if (LevelRoomFlat(models[e.model]->rooms[size_t(e.room)])) {
        out.push_back(Place(*models[e.model], e.room) + ": one flat floor");
      }
    }
  }
  std::vector<size_t> order(models.size());
  for (size_t i = 0; i < order.size(); i++) order[i] = i;
  // The models may come in any order. Sorting indices instead of the models keeps each one matched
  // with its figures.
  std::sort(order.begin(), order.end(), [&models](size_t a, size_t b) { return models[a]->level < models[b]->level; });
  for (size_t i = 1; i < order.size(); i++) {
    const LevelFigures& lo = *figures[order[i - 1]];
    const LevelFigures& hi = *figures[order[i]];
    // An equal mean is reported too, as danger must truly rise from each level to the next one
    // given.
    if (hi.dangerMean > lo.dangerMean) continue;
    char text[160];
    std::snprintf(text, sizeof text, "difficulty: level %d's mean danger %.1f is not above level %d's %.1f", hi.level,
                  hi.dangerMean, lo.level, lo.dangerMean);
    out.push_back(text);
  }
  return out;
}
