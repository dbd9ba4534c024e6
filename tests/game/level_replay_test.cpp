// SPDX-License-Identifier: GPL-3.0-or-later
// The shipped levels played through: a search over the hero's inputs that
// runs the game's own play page frame by frame (the level play harness) (PlayerUpdate, the enemies,
// items, doors, switches, room entry, the overlays) from each level's start
// to its completion, and the replays it writes (tests/game/replays/shipped),
// played headless from the program's start through the level's intro to
// its completion screen. The same search, aimed at another goal, finds a
// way into every secret room.
//
// The replays are kept in the repository; the search runs only when asked:
//   QUIB_LEVEL_SEARCH=1 build/.../game_tests --gtest_filter='LevelSearch.*'
#include <cstdlib>
#include <deque>
#include <fstream>
#include <functional>
#include <set>
#include <unordered_map>

#include "tests/game/replay_fixture.h"
#include "tools/levelplay/levelplay.h"

using namespace replay_test;

namespace {

constexpr int16_t kRestartHealth = 75;  // the search goes on only from a healthy hero
constexpr uint32_t kLongest = 30000;  // ticks a replay may take
constexpr uint32_t kTicksPerMinute = 25 * 60;

// Levels being redesigned (QUIB_LEVELS_PENDING, "1,2,3"): their design
// rules only report.
bool Pending(int level) {
  std::stringstream list(QUIB_LEVELS_PENDING);
  for (std::string item; std::getline(list, item, ',');) {
    if (std::atoi(item.c_str()) == level) return true;
  }
  return false;
}

std::string ShippedReplay(int level) { return ReplayPath("shipped/level" + std::to_string(level) + ".replay"); }

// The front end up to the level's intro: the story skipped, the level
// chosen in the main menu, the intro left.
std::string Prefix(int level) {
  std::string s = "# level " + std::to_string(level) + " of the shipped levels, written by LevelSearch\n";
  s += "30 press RETURN\n";
  int tick = 60;
  for (int i = 1; i < level; i++, tick += 6) s += std::to_string(tick) + " press UP\n";
  s += std::to_string(tick) + " press RETURN\n";
  s += std::to_string(tick + 30) + " press RETURN\n";
  return s;
}

// The key names of the buttons the search holds.
struct Held {
  uint32_t button;
  const char* key;
};
constexpr Held kHeld[] = {{BTN_LEFT, "LEFT"}, {BTN_RIGHT, "RIGHT"}, {BTN_UP, "UP"},
                          {BTN_DOWN, "DOWN"}, {BTN_JUMP, "9"},     {BTN_ACTION, "RETURN"}};

// Frame-by-frame buttons from tick first on, as down and up lines.
std::string Script(int level, uint32_t first, const std::vector<uint32_t>& frames) {
  std::string s = Prefix(level);
  uint32_t held = 0;
  for (size_t i = 0; i <= frames.size(); i++) {
    const uint32_t want = i < frames.size() ? frames[i] : 0;
    for (const Held& h : kHeld) {
      if ((want & h.button) && !(held & h.button)) s += std::to_string(first + i) + " down " + h.key + "\n";
      if (!(want & h.button) && (held & h.button)) s += std::to_string(first + i) + " up " + h.key + "\n";
    }
    held = want;
  }
  return s;
}

// What a replay of a level did: the tick of its first frame of play, of its
// completion, whether the hero died on the way, and the dark rooms he
// entered without a light ("C,R").
struct Outcome {
  uint32_t run = 0, complete = 0;
  bool died = false;
  std::vector<std::string> unlit;
};

Outcome Play(int level, const std::string& script) {
  ScratchUserDir data;
  Outcome o;
  // the light as the room is about to be entered: RoomEnter uses up the last
  // room of light in the room it draws lit
  auto watch = [&o, level](const GameRecord* rec) {
    if (rec->level != level || rec->playState != PLAY_ENTER_ROOM) return;
    const RoomRecord* room = RoomRecordAt(RoomIndex(rec->roomColumn, rec->roomRow));
    if (room != nullptr && room->dark == 1 && rec->lightKind == LIGHT_NONE) {
      o.unlit.push_back(std::to_string(rec->roomColumn) + "," + std::to_string(rec->roomRow));
    }
  };
  const Replay r = RunReplay(data.path, script, kLongest, {}, watch);
  o.run = r.FirstTick(&Pages::play, PLAY_RUN);
  for (uint32_t at = o.run; at != 0 && at <= r.pages.size(); at++) {
    const Pages& p = r.pages[at - 1];
    if (p.level != level) break;
    if (p.play == PLAY_DYING) o.died = true;
    if (p.play == PLAY_COMPLETE) {
      o.complete = at;
      break;
    }
  }
  return o;
}

// ---------------------------------------------------------------------------
// The search

// The game run frame by frame by the level play harness (tools/levelplay),
// over the built-in pack.
class Game {
 public:
  bool Start(int level) {
    std::string error;
    if (!LevelPlayStart(int16_t(level), nullptr, nullptr, &error)) return false;
    rec = LevelPlayRecord();
    return true;
  }
  void Stop() { LevelPlayStop(); }
  void Tick(uint32_t buttons) { LevelPlayTick(buttons); }
  GameRecord* rec = nullptr;
};

// The moves: buttons held for a number of frames.
struct Move {
  uint32_t buttons;
  int frames;
};
const Move kMoves[] = {{BTN_RIGHT, 8},           {BTN_LEFT, 8},           {BTN_UP, 10},  {BTN_DOWN, 10},
                       {BTN_JUMP | BTN_RIGHT, 14}, {BTN_JUMP | BTN_LEFT, 14}, {BTN_JUMP, 14}, {BTN_RIGHT, 2},
                       {BTN_LEFT, 2},            {0, 8}};

// Where the hero is, and what he has opened and holds: states the search
// does not visit twice.
uint64_t Key(const GameRecord* rec) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
  mix(uint64_t(rec->roomRow * 64 + rec->roomColumn));
  mix(uint64_t(rec->playerX / 4));
  mix(uint64_t(rec->playerY / 5));
  mix(uint64_t(rec->climbKind * 4 + rec->onPole * 2 + (rec->jumpPhase != 0 || rec->fallCount != 0 ? 1 : 0)));
  for (int i = 0; i < 5; i++) mix(uint64_t(rec->keySlots[i]));
  mix(uint64_t(rec->lightKind));
  const int rooms = rec->levelWidth * rec->levelHeight;
  for (int k = 0; k < rooms; k++) {
    const RoomRecord* room = reinterpret_cast<const RoomRecord*>(rec->rooms[k]);
    for (const DoorRecord& d : room->doors) mix(d.closed);
  }
  return h;
}

struct Node {
  int parent;
  std::vector<uint32_t> frames;  // the buttons of each frame from the parent
  int snapshot;                  // index into the kept snapshots, -1 when none
};

// Runs one move from the current state; the frames it took (overlays closed
// on the way), false when the hero was hurt badly or died.
bool RunMove(Game& g, const Move& m, std::vector<uint32_t>* frames) {
  GameRecord* rec = g.rec;
  const int16_t lives = rec->lives;
  for (int f = 0; f < m.frames; f++) {
    g.Tick(m.buttons);
    frames->push_back(m.buttons);
    for (int k = 0; k < 200 && rec->playState == PLAY_OVERLAY; k++) {
      const uint32_t b = (k % 2 == 1) ? uint32_t(BTN_ACTION) : 0u;
      g.Tick(b);
      frames->push_back(b);
    }
    if (rec->playState == PLAY_ENTER_ROOM) {
      g.Tick(m.buttons);
      frames->push_back(m.buttons);
    }
    if (rec->playState == PLAY_COMPLETE) return true;
    if (rec->deathKind != 0 || rec->playState == PLAY_DYING || rec->lives < lives || rec->health < 40) return false;
    if (rec->playState != PLAY_RUN) return false;
  }
  return true;
}

bool Completed(const GameRecord* rec) { return rec->playState == PLAY_COMPLETE; }

// A breadth-first search from the level's first frame of play to a state
// the goal accepts (by default the level's completion); the buttons of
// every frame, empty when none was found.
std::vector<uint32_t> Search(int level, size_t limit, size_t* explored, std::string* reached,
                             const std::function<bool(const GameRecord*)>& goalMet = Completed) {
  Game g;
  std::vector<uint32_t> none;
  if (!g.Start(level)) return none;
  std::vector<Node> nodes;
  std::vector<LevelPlaySnapshot> kept;
  std::unordered_map<uint64_t, int> seen;
  std::deque<int> frontier;
  kept.push_back(LevelPlayTake());
  nodes.push_back(Node{-1, {}, 0});
  seen[Key(g.rec)] = 0;
  frontier.push_back(0);
  int goal = -1;
  // the state of a node: from its nearest kept ancestor, its frames again
  auto reach = [&](int n) {
    std::vector<int> chain;
    int a = n;
    while (nodes[size_t(a)].snapshot < 0) {
      chain.push_back(a);
      a = nodes[size_t(a)].parent;
    }
    LevelPlayRestore(kept[size_t(nodes[size_t(a)].snapshot)]);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      for (uint32_t b : nodes[size_t(*it)].frames) g.Tick(b);
    }
  };
  int depth = 0;
  std::set<int> rooms;
  int mostKeys = 0, fewestClosed = 1 << 30;
  int best = -(1 << 30);
  while (!frontier.empty() && goal < 0 && nodes.size() < limit) {
    const int n = frontier.front();
    frontier.pop_front();
    for (const Move& m : kMoves) {
      reach(n);
      const int16_t room = int16_t(g.rec->roomRow * 64 + g.rec->roomColumn);
      std::vector<uint32_t> frames;
      if (!RunMove(g, m, &frames)) continue;
      if (goalMet(g.rec)) {
        nodes.push_back(Node{n, frames, -1});
        goal = int(nodes.size()) - 1;
        break;
      }
      if (g.rec->playState == PLAY_COMPLETE) continue;
      const uint64_t key = Key(g.rec);
      if (seen.count(key)) continue;
      rooms.insert(g.rec->roomRow * 100 + g.rec->roomColumn);
      int keys = 0, closed = 0;
      for (int i = 0; i < 5; i++) keys += g.rec->keySlots[i] != 0 ? 1 : 0;
      for (int k = 0; k < g.rec->levelWidth * g.rec->levelHeight; k++) {
        for (const DoorRecord& d : reinterpret_cast<const RoomRecord*>(g.rec->rooms[k])->doors) closed += d.closed;
      }
      mostKeys = std::max(mostKeys, keys);
      fewestClosed = std::min(fewestClosed, closed);
      // every key opens a door of its own colour and nothing is lost by
      // taking or opening: from a state that has opened or taken more, and
      // is in good health, the search starts afresh
      const int progress = -closed * 8 + keys;
      if (progress > best && g.rec->health >= kRestartHealth) {
        best = progress;
        frontier.clear();
        seen.clear();
      }
      const bool changedRoom = room != g.rec->roomRow * 64 + g.rec->roomColumn;
      int snap = -1;
      if (changedRoom || (++depth % 5) == 0) {
        kept.push_back(LevelPlayTake());
        snap = int(kept.size()) - 1;
      }
      nodes.push_back(Node{n, frames, snap});
      seen[key] = int(nodes.size()) - 1;
      frontier.push_back(int(nodes.size()) - 1);
    }
  }
  *explored = nodes.size();
  *reached = std::to_string(rooms.size()) + " rooms reached, at most " + std::to_string(mostKeys) +
             " keys held, at least " + std::to_string(fewestClosed) + " doors, gates and switches closed; not reached:";
  for (int r = 0; r < g.rec->levelHeight; r++) {
    for (int c = 0; c < g.rec->levelWidth; c++) {
      if (!rooms.count(r * 100 + c)) *reached += " " + std::to_string(c) + "," + std::to_string(r);
    }
  }
  g.Stop();
  if (goal < 0) return none;
  std::vector<int> chain;
  for (int a = goal; a > 0; a = nodes[size_t(a)].parent) chain.push_back(a);
  std::vector<uint32_t> frames;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    frames.insert(frames.end(), nodes[size_t(*it)].frames.begin(), nodes[size_t(*it)].frames.end());
  }
  return frames;
}

}  // namespace

TEST(LevelSearch, FindsAWayThroughEachLevelAndWritesItsReplay) {
  if (std::getenv("QUIB_LEVEL_SEARCH") == nullptr) GTEST_SKIP() << "set QUIB_LEVEL_SEARCH=1 to search";
  const char* only = std::getenv("QUIB_LEVEL_SEARCH_LEVEL");
  for (int level = 1; level <= LEVEL_COUNT; level++) {
    if (only != nullptr && std::atoi(only) != level) continue;
    size_t explored = 0;
    // a way found before is kept beside the tests' scratch files, so that a
    // failed replay can be looked into without searching again
    const std::string kept = testing::TempDir() + "/quib-search-level" + std::to_string(level) + ".frames";
    std::vector<uint32_t> frames;
    for (std::ifstream in(kept); in;) {
      uint32_t b;
      if (in >> b) frames.push_back(b);
    }
    if (frames.empty()) {
      std::string reached;
      frames = Search(level, 1000000, &explored, &reached);
      ASSERT_FALSE(frames.empty()) << "level " << level << ": no way to the exit among " << explored << " states; "
                                   << reached;
      std::ofstream out(kept);
      for (uint32_t b : frames) out << b << "\n";
    }
    ASSERT_FALSE(frames.empty()) << "level " << level << ": no way to the exit among " << explored << " states";
    // the first frame of play in the real run, then the frames from there
    const Outcome bare = Play(level, Prefix(level));
    ASSERT_NE(bare.run, 0u) << "level " << level << ": the prefix does not reach play";
    bool written = false;
    for (int shift : {1, 0, 2, -1}) {
      const std::string script = Script(level, uint32_t(int(bare.run) + shift), frames);
      const Outcome o = Play(level, script);
      if (o.complete != 0 && !o.died) {
        std::ofstream(ShippedReplay(level)) << script;
        std::printf("level %d: %zu states, %zu frames, completed at tick %u\n", level, explored, frames.size(),
                    o.complete);
        written = true;
        break;
      }
    }
    EXPECT_TRUE(written) << "level " << level << ": the found way does not replay to the completion";
  }
}

// Every secret room of the shipped levels, reached from the level's start
// by the hero's own moves, is counted as found on entry.
TEST(LevelSearch, ReachesEverySecretRoom) {
  if (std::getenv("QUIB_LEVEL_SEARCH") == nullptr) GTEST_SKIP() << "set QUIB_LEVEL_SEARCH=1 to search";
  const char* only = std::getenv("QUIB_LEVEL_SEARCH_LEVEL");
  for (int level = 1; level <= LEVEL_COUNT; level++) {
    if (only != nullptr && std::atoi(only) != level) continue;
    const LevelGrid grid = LEVEL_GRIDS[level - 1];
    std::vector<int16_t> secrets;
    {
      Game g;
      ASSERT_TRUE(g.Start(level));
      for (int16_t k = 0; k < grid.width * grid.height; k++) {
        if (RoomRecordAt(k)->secret == SECRET_HIDDEN) secrets.push_back(k);
      }
      g.Stop();
    }
    EXPECT_FALSE(secrets.empty()) << "level " << level;
    for (int16_t k : secrets) {
      const int16_t column = int16_t(k % grid.width), row = int16_t(k / grid.width);
      auto inside = [&](const GameRecord* rec) {
        return rec->playState == PLAY_RUN && rec->roomColumn == column && rec->roomRow == row;
      };
      size_t explored = 0;
      std::string reached;
      const std::vector<uint32_t> frames = Search(level, 1000000, &explored, &reached, inside);
      ASSERT_FALSE(frames.empty()) << "level " << level << ": secret room " << column << "," << row
                                   << " not reached among " << explored << " states; " << reached;
      // the same moves in the real program, from its start
      const Outcome bare = Play(level, Prefix(level));
      bool found = false;
      for (int shift : {1, 0, 2, -1}) {
        const std::string script = Script(level, uint32_t(int(bare.run) + shift), frames);
        ScratchUserDir data;
        const Replay r = RunReplay(data.path, script, bare.run + uint32_t(frames.size()) + 10);
        if (r.last.roomColumn == column && r.last.roomRow == row && r.last.secretCount >= 1) {
          std::ofstream(testing::TempDir() + "/quib-secret-level" + std::to_string(level) + "-" +
                        std::to_string(column) + "-" + std::to_string(row) + ".replay")
              << script;
          found = true;
          break;
        }
      }
      EXPECT_TRUE(found) << "level " << level << ": the way to secret room " << column << "," << row
                         << " does not replay";
      std::printf("level %d: secret room %d,%d reached in %zu frames (%zu states)\n", level, column, row,
                  frames.size(), explored);
    }
  }
}

TEST(ShippedLevels, ReplaysCompleteEveryLevelWithoutDying) {
  for (int level = 1; level <= LEVEL_COUNT; level++) {
    std::ifstream in(ShippedReplay(level));
    if (!in) {
      ADD_FAILURE() << "no replay for level " << level << " (" << ShippedReplay(level) << ")";
      continue;
    }
    const Outcome o = Play(level, TextOf(ShippedReplay(level)));
    EXPECT_NE(o.complete, 0u) << "level " << level;
    EXPECT_FALSE(o.died) << "level " << level;
    std::string unlit;
    for (const std::string& room : o.unlit) unlit += " " + room;
    if (Pending(level)) {
      if (!unlit.empty()) std::printf("level %d: pending redesign: the route enters dark rooms unlit:%s\n", level, unlit.c_str());
    } else {
      EXPECT_TRUE(o.unlit.empty()) << "level " << level << ": the route enters dark rooms without a light:" << unlit;
    }
    const uint32_t ticks = o.complete - o.run;
    std::printf("level %d: completed %u ticks (%u.%u minutes) after its first frame of play\n", level, ticks,
                ticks / kTicksPerMinute, ticks % kTicksPerMinute * 10 / kTicksPerMinute);
  }
}

// A new player who only holds one direction, closing the palm messages as
// they come, loses no life on level 1: RIGHT walks him off the start balcony
// onto the ledge below it and up to the ledge's wall, LEFT to the balcony's
// west end.
TEST(ShippedLevels, HoldingOneDirectionInLevelOneCostsNoLife) {
  struct Case {
    const char* key;
    int16_t column, row, fromX, toX;  // where he ends up
  };
  const Case cases[] = {{"RIGHT", 2, 0, 130, 140}, {"LEFT", 2, 0, 10, 20}};
  for (const Case& c : cases) {
    std::string script = Prefix(1) + "92 down " + c.key + "\n";
    for (uint32_t tick = 100; tick < 1200; tick += 20) script += std::to_string(tick) + " press RETURN\n";
    ScratchUserDir data;
    const Replay r = RunReplay(data.path, script, 1200);
    const uint32_t run = r.FirstTick(&Pages::play, PLAY_RUN);
    ASSERT_NE(run, 0u) << c.key;
    for (uint32_t at = run; at <= r.pages.size(); at++) {
      ASSERT_NE(r.pages[at - 1].play, PLAY_DYING) << c.key << " tick " << at;
    }
    EXPECT_EQ(r.last.lives, 5) << c.key;
    EXPECT_EQ(r.last.roomColumn, c.column) << c.key;
    EXPECT_EQ(r.last.roomRow, c.row) << c.key;
    EXPECT_GE(r.last.playerX, c.fromX) << c.key;
    EXPECT_LE(r.last.playerX, c.toX) << c.key;
  }
}
