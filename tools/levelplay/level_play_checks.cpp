// SPDX-License-Identifier: GPL-3.0-or-later
// The play checks of a level, run by the game's own play page: from the
// start and from every point where entering a room sets the respawn point,
// six ways of playing for six seconds cost no life; walking off a ledge end
// never kills unless he lands in a hazard that is drawn.
//
// Respawn points, from the passages (RoomEnter keeps the checkpoint where
// the hero enters standing, climbing or on a platform, not falling):
// - a side passage at map rows r..r + 2, open on both sides: entering from
//   the left at x = 2 and from the right at x = 147, y = 20 + 5 r, where he
//   could walk out of the other room (ground under his right half there) and
//   one of the two cells under his feet holds a checkpoint (1..224, 237,
//   238, 250..255);
// - a vertical passage with a ladder (or rope) going on across the edge:
//   climbing up into the room above at y = 130, climbing down into the room
//   below at y = 20, x = 5 times the column of the ladder's left half, with a
//   checkpoint cell under his feet.
// Each point is put in place by the game's own respawn (PlayerRespawn) with
// the checkpoint set there, so the seconds of protection after a respawn
// apply as they do in play; the start is played as the level begins.
#include <algorithm>
#include <set>
#include <tuple>

#include "engine/api/api.h"
#include "game/play/play.h"
#include "tools/levelplay/levelplay.h"

namespace {

constexpr int kFramesPerSecond = 25;
constexpr int kTicks = LEVEL_PLAY_SECONDS * kFramesPerSecond;
constexpr int kFallTicks = 3 * kFramesPerSecond;  // a walk-off is followed this long
constexpr int kOverlayTicks = 200;
constexpr int kEnterLeftX = 2, kEnterRightX = 147, kEnterBelowY = 130, kEnterAboveY = 20;

std::string Num(int v) { return std::to_string(v); }

std::string RoomName(const LevelModel& m, int k) {
  return "room " + Num(k % m.width) + "," + Num(k / m.width) + ": ";
}

struct Way {
  const char* name;
  uint32_t held;
  bool jump;
};
constexpr Way kWays[] = {
    {"no input", 0, false},
    {"LEFT held", BTN_LEFT, false},
    {"RIGHT held", BTN_RIGHT, false},
    {"jump every 10 frames", 0, true},
    {"LEFT held, jump every 10 frames", BTN_LEFT, true},
    {"RIGHT held, jump every 10 frames", BTN_RIGHT, true},
};
constexpr int kWayLeft = 1;

const char* DeathName(int kind) {
  switch (kind) {
    case DEATH_HIT: return "hit (enemy, water or spikes)";
    case DEATH_FALL: return "a fatal fall";
    case DEATH_BURN: return "burnt (flames or lava)";
    case DEATH_DROWN: return "drowned";
    default: return "died";
  }
}

// A respawn point, and how he arrives there.
struct Spawn {
  int room;
  int x, y;
  int16_t climb;
  int16_t facing;
  std::string how;
};

bool Open(const LevelRoom& room, int c, int r) {
  return c >= 0 && c < ROOM_COLUMNS && r >= 0 && r < ROOM_ROWS && LevelCellOpen(room.map[r * ROOM_COLUMNS + c]);
}
int Code(const LevelRoom& room, int c, int r) {
  return c >= 0 && c < ROOM_COLUMNS && r >= 0 && r < ROOM_ROWS ? room.map[r * ROOM_COLUMNS + c] : -1;
}
bool Checkpoint(int code) {
  return (code >= 1 && code <= TILE_WALL_LAST) || code == TILE_LADDER_LEFT || code == TILE_LADDER_RIGHT ||
         code >= TILE_PLATFORM_FIRST;
}
bool Fits(const LevelRoom& room, int c, int r, int columns) {
  for (int j = 0; j < 3; j++) {
    for (int i = 0; i < columns; i++) {
      if (!Open(room, c + i, r + j)) return false;
    }
  }
  return true;
}

std::vector<Spawn> Spawns(const LevelModel& m, const LevelReach& reach) {
  std::vector<Spawn> out;
  for (int k = 0; k < int(m.rooms.size()); k++) {
    const LevelRoom& a = m.rooms[size_t(k)];
    const int col = k % m.width, row = k / m.width;
    if (!a.present) continue;
    if (col + 1 < m.width && m.rooms[size_t(k + 1)].present) {
      const LevelRoom& b = m.rooms[size_t(k + 1)];
      for (int r = 0; r + 3 < ROOM_ROWS; r++) {
        if (!Fits(a, ROOM_COLUMNS - 3, r, 3) || !Fits(b, 0, r, 2)) continue;
        const int y = ROOM_TOP + CELL_SIZE * r;
        if (LevelCellHoldsUp(Code(a, ROOM_COLUMNS - 2, r + 3)) && (Checkpoint(Code(b, 0, r + 3)) || Checkpoint(Code(b, 1, r + 3))) &&
            reach.Cell(k + 1, 0, r + 2)) {
          out.push_back({k + 1, kEnterLeftX, y, CLIMB_NONE, HERO_FACING_RIGHT, "entered from the left"});
        }
        if (LevelCellHoldsUp(Code(b, 1, r + 3)) && (Checkpoint(Code(a, 29, r + 3)) || Checkpoint(Code(a, 30, r + 3))) &&
            reach.Cell(k, ROOM_COLUMNS - 1, r + 2)) {
          out.push_back({k, kEnterRightX, y, CLIMB_NONE, HERO_FACING_LEFT, "entered from the right"});
        }
      }
    }
    if (row + 1 < m.height && m.rooms[size_t(k + m.width)].present) {
      const LevelRoom& below = m.rooms[size_t(k + m.width)];
      for (int c = 0; c + 1 < ROOM_COLUMNS; c++) {
        if (!Open(a, c, ROOM_ROWS - 1) || !Open(a, c + 1, ROOM_ROWS - 1) || !Open(below, c, 0) || !Open(below, c + 1, 0)) {
          continue;
        }
        // up into room k, standing at y = 130: rows 22..24, feet on row 25
        const int up = Code(a, c, ROOM_ROWS - 2);
        if ((up == TILE_LADDER_LEFT || up == TILE_ROPE) && Fits(a, c, ROOM_ROWS - 4, 2) &&
            (Checkpoint(Code(a, c, ROOM_ROWS - 1)) || Checkpoint(Code(a, c + 1, ROOM_ROWS - 1))) &&
            reach.Cell(k, c, ROOM_ROWS - 1)) {
          out.push_back({k, CELL_SIZE * c, kEnterBelowY, int16_t(up == TILE_ROPE ? CLIMB_ROPE : CLIMB_LADDER),
                         HERO_FACING_RIGHT, "climbed up into it"});
        }
        // down into the room below at y = 20: rows 0..2, feet on row 3
        const int down = Code(below, c, 3);
        if ((down == TILE_LADDER_LEFT || down == TILE_ROPE) && Fits(below, c, 0, 2) &&
            (Checkpoint(down) || Checkpoint(Code(below, c + 1, 3))) && reach.Cell(k + m.width, c, 0)) {
          out.push_back({k + m.width, CELL_SIZE * c, kEnterAboveY,
                         int16_t(down == TILE_ROPE ? CLIMB_ROPE : CLIMB_LADDER), HERO_FACING_RIGHT,
                         "climbed down into it"});
        }
      }
    }
  }
  return out;
}

// What one way of playing did: lives lost, and the first death.
struct Played {
  int lost = 0;
  int16_t death = DEATH_NONE;
  int16_t column = 0, row = 0, x = 0, y = 0;
};

// Closes a palm message or the level map as a player does.
void CloseOverlay(GameRecord* rec) {
  for (int k = 0; k < kOverlayTicks && rec->playState == PLAY_OVERLAY; k++) LevelPlayTick(k % 2 == 1 ? uint32_t(BTN_ACTION) : 0u);
}

Played PlayWay(const Way& way, bool untilFirstDeath) {
  GameRecord* rec = LevelPlayRecord();
  const int16_t lives = rec->lives;
  Played p;
  for (int t = 0; t < kTicks; t++) {
    uint32_t buttons = way.held;
    if (way.jump && t % LEVEL_PLAY_JUMP_EVERY == 0) buttons |= BTN_JUMP;
    LevelPlayTick(buttons);
    CloseOverlay(rec);
    if (rec->deathKind != DEATH_NONE && p.death == DEATH_NONE) {
      p.death = rec->deathKind;
      p.column = rec->roomColumn;
      p.row = rec->roomRow;
      p.x = rec->playerX;
      p.y = rec->playerY;
      if (untilFirstDeath) break;
    }
    if (rec->playState == PLAY_COMPLETE || rec->playState == PLAY_GAME_OVER) break;
  }
  p.lost = lives - rec->lives + (rec->deathKind != DEATH_NONE || rec->playState == PLAY_DYING ? 1 : 0);
  return p;
}

std::string Where(const Played& p) {
  return " in room " + Num(p.column) + "," + Num(p.row) + " at " + Num(p.x) + "," + Num(p.y);
}

// The hero put at a respawn point by the game's own respawn.
void Respawn(const LevelPlaySnapshot& start, const LevelModel& m, const Spawn& s) {
  LevelPlayRestore(start);
  GameRecord* rec = LevelPlayRecord();
  rec->checkpointX = int16_t(s.x);
  rec->checkpointY = int16_t(s.y);
  rec->checkpointColumn = rec->roomColumn = int16_t(s.room % m.width);
  rec->checkpointRow = rec->roomRow = int16_t(s.room / m.width);
  rec->jumpPhase = rec->onPole = 0;
  rec->climbKind = s.climb;
  rec->playerFacing = s.facing;
  PlayerRespawn();
  rec->lives = LIVES_AT_START;
}

// The start as the level begins, its protection counted from now.
void FromStart(const LevelPlaySnapshot& start) {
  LevelPlayRestore(start);
  LevelPlayRecord()->spawnTime = uint32_t(SysGetSeconds());
}

void CheckSpawns(const LevelModel& m, const LevelPlaySnapshot& start, const std::vector<Spawn>& spawns,
                 LevelPlayFigures* f, std::vector<std::string>* out) {
  for (int w = 0; w < int(std::size(kWays)); w++) {
    FromStart(start);
    const Played p = PlayWay(kWays[w], w != kWayLeft);
    if (w == kWayLeft) f->livesAfterLeft = LIVES_AT_START - p.lost;
    if (p.death != DEATH_NONE) {
      out->push_back(RoomName(m, LevelStartOf(m.level).row * m.width + LevelStartOf(m.level).column) +
                     "from the level's start, " + kWays[w].name + ": " + DeathName(p.death) + Where(p) +
                     " within " + Num(LEVEL_PLAY_SECONDS) + " s");
    }
  }
  f->spawns = 1;
  for (const Spawn& s : spawns) {
    f->spawns++;
    for (const Way& way : kWays) {
      Respawn(start, m, s);
      const Played p = PlayWay(way, true);
      if (p.death == DEATH_NONE) continue;
      out->push_back(RoomName(m, s.room) + "respawn at " + Num(s.x) + "," + Num(s.y) + " (" + s.how + "), " +
                     way.name + ": " + DeathName(p.death) + Where(p) + " within " + Num(LEVEL_PLAY_SECONDS) + " s");
      break;
    }
  }
}

// A ledge end: he stands on a floor (not a ladder or rope) at column c of
// row r (head row), and one step on (dir -1 left, +1 right) the cell under
// his right half no longer holds him.
struct Ledge {
  int room, c, r, dir;
};

std::vector<Ledge> Ledges(const LevelModel& m, const LevelReach& reach) {
  std::vector<Ledge> out;
  for (int k = 0; k < int(m.rooms.size()); k++) {
    const LevelRoom& room = m.rooms[size_t(k)];
    if (!room.present) continue;
    for (int r = 0; r + 3 < ROOM_ROWS; r++) {
      for (int c = 0; c + 1 < ROOM_COLUMNS; c++) {
        const int floor = Code(room, c + 1, r + 3);
        if (!Fits(room, c, r, 2) || !LevelCellHoldsUp(floor) || floor == TILE_ROPE || floor == TILE_LADDER_LEFT ||
            floor == TILE_LADDER_RIGHT || !reach.Cell(k, c, r + 2)) {
          continue;
        }
        if (c + 2 < ROOM_COLUMNS && Fits(room, c + 2, r, 1) && !LevelCellHoldsUp(Code(room, c + 2, r + 3))) {
          out.push_back({k, c, r, 1});
        }
        if (c >= 1 && Fits(room, c - 1, r, 1) && !LevelCellHoldsUp(Code(room, c, r + 3))) out.push_back({k, c, r, -1});
      }
    }
  }
  return out;
}

// Hazard codes in the cells of his box and the row under him.
void HazardsAround(bool* drawn, bool* undrawn) {
  *drawn = *undrawn = false;
  for (int16_t j = BOX_HEAD; j <= BOX_GROUND; j++) {
    for (int16_t i = BOX_LEFT; i <= BOX_RIGHT; i++) {
      const uint8_t code = RoomBoxCell(i, j);
      if (code == TILE_HAZARD_FIRST) *undrawn = true;
      if (code > TILE_HAZARD_FIRST && code <= TILE_HAZARD_LAST) *drawn = true;
    }
  }
}

void CheckLedges(const LevelModel& m, const LevelPlaySnapshot& start, const std::vector<Ledge>& ledges,
                 LevelPlayFigures* f, std::vector<std::string>* out) {
  GameRecord* rec = LevelPlayRecord();
  for (const Ledge& l : ledges) {
    f->ledges++;
    LevelPlayRestore(start);
    rec->roomColumn = int16_t(l.room % m.width);
    rec->roomRow = int16_t(l.room / m.width);
    rec->playerX = int16_t(CELL_SIZE * l.c);
    rec->playerY = int16_t(ROOM_TOP + CELL_SIZE * l.r);
    rec->fallCount = rec->jumpPhase = rec->onPole = rec->climbKind = 0;
    rec->playerFacing = l.dir < 0 ? HERO_FACING_LEFT : HERO_FACING_RIGHT;
    rec->playState = PLAY_ENTER_ROOM;
    const uint32_t held = l.dir < 0 ? BTN_LEFT : BTN_RIGHT;
    bool fell = false;
    std::string problem;
    for (int t = 0; t < kFallTicks; t++) {
      LevelPlayTick(held);
      CloseOverlay(rec);
      if (rec->deathKind != DEATH_NONE) {
        bool drawn = false, undrawn = false;
        HazardsAround(&drawn, &undrawn);
        if (rec->deathKind == DEATH_FALL) {
          problem = "a fatal fall";
        } else if (undrawn && !drawn) {
          problem = std::string(DeathName(rec->deathKind)) + " in a hazard that is not drawn";
        }
        if (!problem.empty()) {
          problem += " in room " + Num(rec->roomColumn) + "," + Num(rec->roomRow) + " at " + Num(rec->playerX) + "," +
                     Num(rec->playerY);
        }
        break;
      }
      if (rec->fallCount > 0) fell = true;
      if (fell && rec->fallCount == 0) break;  // landed, or caught
      if (rec->playState != PLAY_RUN && rec->playState != PLAY_ENTER_ROOM) break;
    }
    if (!problem.empty()) {
      out->push_back(RoomName(m, l.room) + "walking off the ledge end at cell " + Num(l.c) + "," +
                     Num(l.r + ROOM_FIRST_CELL_ROW) + (l.dir < 0 ? " (left)" : " (right)") + ": " + problem);
    }
  }
}

}  // namespace

std::vector<std::string> LevelPlayCheck(const LevelModel& model, const std::vector<PackEntry>* resources,
                                        LevelPlayFigures* figures) {
  std::vector<std::string> out;
  *figures = LevelPlayFigures();
  std::string error;
  if (!LevelPlayStart(model.level, &model, resources, &error)) {
    out.push_back("the level cannot be played: " + error);
    return out;
  }
  const LevelPlaySnapshot start = LevelPlayTake();
  const LevelReach reach = LevelFlood(model, LevelStartOf(model.level), {}, {});
  CheckSpawns(model, start, Spawns(model, reach), figures, &out);
  CheckLedges(model, start, Ledges(model, reach), figures, &out);
  LevelPlayStop();
  return out;
}
