// SPDX-License-Identifier: GPL-3.0-or-later
// Whole games replayed headless: a replay script from tests/game/replays,
// the small levels of tests/game/replays/levels given as --level (or the
// shipped ones), and the pages the game went through, tick by tick.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/data/data.h"
#include "game/frontend/frontend.h"
#include "game/play/play.h"
#include "tests/game/run_fixture.h"

namespace replay_test {

inline std::string ReplayPath(const std::string& name) { return std::string(QUIB_SOURCE_DIR) + "/tests/game/replays/" + name; }

inline std::string TextOf(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The page words of one tick, as the game left them.
struct Pages {
  int16_t intro, menu, hiscore, play, ending, level;
  bool operator==(const Pages&) const = default;
};

inline std::string Describe(const Pages& p) {
  char text[96];
  std::snprintf(text, sizeof text, "intro %d menu %d hiscore %d play %d ending %d level %d", p.intro, p.menu,
                p.hiscore, p.play, p.ending, p.level);
  return text;
}

// The small test levels of tests/game/replays/levels, given as the command
// line gives levels of the player's (--level), one for each level.
inline std::vector<PlatCommandOption> TestLevels() {
  std::vector<std::string> files;
  for (const auto& file : std::filesystem::directory_iterator(ReplayPath("levels"))) files.push_back(file.path().string());
  std::sort(files.begin(), files.end());
  std::vector<PlatCommandOption> given;
  for (const std::string& file : files) given.push_back(PlatCommandOption{"--level", file, false});
  return given;
}

// The preferences file a run with these options keeps: its own when it
// plays levels of the player's.
inline std::string PrefsPath(const std::string& dir, const std::vector<PlatCommandOption>& game) {
  const bool custom = std::any_of(game.begin(), game.end(), [](const PlatCommandOption& o) { return o.name == "--level"; });
  return dir + "/" + (custom ? GAME_CUSTOM_PREFS : "Quib-preferences.dat");
}

struct Replay {
  std::vector<Pages> pages;                  // after each tick, from tick 1
  std::vector<std::vector<uint8_t>> frames;  // PNG files of frameTicks
  std::vector<uint8_t> prefs;                // the preferences image left at the end
  GameRecord last{};                         // the record after the last tick

  // The ticks at which the page words changed, with the new words.
  std::string Changes() const {
    std::string text;
    for (size_t i = 0; i < pages.size(); i++) {
      if (i == 0 || !(pages[i] == pages[i - 1])) text += std::to_string(i + 1) + ": " + Describe(pages[i]) + "\n";
    }
    return text;
  }
  // The first tick from which a page word had a value; 0 for never.
  uint32_t FirstTick(int16_t Pages::*word, int16_t value, uint32_t from = 1) const {
    for (size_t i = from > 0 ? from - 1 : 0; i < pages.size(); i++) {
      if (pages[i].*word == value) return uint32_t(i + 1);
    }
    return 0;
  }
};

// A preferences image without what the mixing thread writes as it plays
// (channel positions, the replay's row and counters), which runs on wall
// time; the settings the game writes (volumes, the song loaded) are kept.
inline std::vector<uint8_t> WithoutMixing(std::vector<uint8_t> image) {
  if (image.size() != GAME_RECORD_SIZE) return image;
  GameRecord rec;
  std::memcpy(&rec, image.data(), sizeof rec);
  const SoundRecord kept = rec.sound;
  std::memset(&rec.sound, 0, sizeof rec.sound);
  rec.sound.musicVolume = kept.musicVolume;
  rec.sound.effectVolume = kept.effectVolume;
  rec.sound.currentModule = kept.currentModule;
  rec.sound.musicRunning = kept.musicRunning;
  std::memcpy(image.data(), &rec, sizeof rec);
  return image;
}

// A preferences image without the clock readings kept in it (times of
// spawning, dying, firing, a pick-up, the last mark, and the palm
// animation's frame, taken from the clock).
inline std::vector<uint8_t> WithoutClock(std::vector<uint8_t> image) {
  if (image.size() != GAME_RECORD_SIZE) return image;
  GameRecord rec;
  std::memcpy(&rec, image.data(), sizeof rec);
  rec.deathStart = rec.spawnTime = rec.shotTime = rec.timeMark = rec.popupStart = 0;
  rec.overlayFrame = 0;
  std::memcpy(image.data(), &rec, sizeof rec);
  return image;
}

// Runs a script (a file of tests/game/replays, or text) headless in dir
// (preferences and saved frames) until it quits or ticks have passed, with
// the game's own options game (as TestLevels); watch, when given, sees the
// record after every tick.
inline Replay RunReplay(const std::string& dir, const std::string& script, uint32_t ticks,
                        const std::vector<uint32_t>& frameTicks = {},
                        const std::function<void(const GameRecord*)>& watch = {},
                        const std::vector<PlatCommandOption>& game = {}) {
  Replay replay;
  PlatOptions options = HeadlessRunOptions(dir, script, ticks, frameTicks);
  options.commandOptions = game;
  SetTickHook([&replay, &watch](uint32_t) {
    const GameRecord* rec = GameRec();
    if (watch) watch(rec);
    replay.pages.push_back(Pages{rec->introState, rec->menuState, rec->hiscoreState, rec->playState,
                                 rec->endingState, rec->level});
    replay.last = *rec;
  });
  EXPECT_EQ(RunWatched(options), SYS_EXIT_OK);
  SetTickHook(nullptr);
  for (uint32_t t : frameTicks) {
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%05u.png", t);
    replay.frames.push_back(FileBytes(dir + name));
  }
  replay.prefs = FileBytes(PrefsPath(dir, game));
  return replay;
}

}  // namespace replay_test
