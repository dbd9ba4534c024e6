// SPDX-License-Identifier: GPL-3.0-or-later
// The game's own options, and the levels folders. --level FILE compiles a
// level source or Tiled map with the asset build's compiler (game/levelsource)
// and plays it in place of the shipped level of its number; --room C,R starts
// a new game at once in a room of that level; the .level files in levels/ of
// the user's and the installed data folder replace shipped levels too,
// unless --no-user-levels. A level that does not compile, or fails the
// structural checks, is refused from --level (the program exits 2) and
// skipped from a folder (the shipped level plays), told by its file, line
// and column.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "game/frontend/frontend.h"
#include "game/levelsource/levelsource.h"

namespace {

constexpr AppCommandOption kOptions[] = {
    {"--level", "FILE", "play a level source or Tiled map in place of the shipped level of its number"},
    {"--room", "C,R", "with --level: a new game at once in room C,R of (the first) --level"},
    {"--no-user-levels", nullptr, "leave out the levels folders (levels/ in the data folders)"},
    {nullptr, nullptr, nullptr},
};
constexpr const char* kLevelsFolder = "/levels";
constexpr const char* kLevelEnding = ".level";

std::string gRefusal;  // the text GameTakeCommandOptions answers with

// Each line of a compiler's message as a note of its own.
void Report(const std::string& text) {
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    SysDebugMessage(text.substr(start, end - start).c_str(), 0);
    start = end + 1;
  }
}

bool Use(const LevelCompiled& level, const std::string& origin) {
  return GameLevelReplace(level.model.level, level.records.data(), uint32_t(level.records.size()), level.maps.data(),
                          uint32_t(level.maps.size()), level.mark, origin.c_str());
}

// "C,R" as two room numbers.
bool ParseRoom(const char* text, int* column, int* row) {
  int c = -1, r = -1;
  char tail = 0;
  if (text == nullptr || std::sscanf(text, "%d,%d%c", &c, &r, &tail) != 2 || c < 0 || r < 0) return false;
  *column = c;
  *row = r;
  return true;
}

// The .level files of a folder, by name; none when it is missing.
std::vector<std::string> LevelFiles(const std::string& folder) {
  namespace fs = std::filesystem;
  std::vector<std::string> files;
  std::error_code failure;
  for (fs::directory_iterator it(folder, failure), end; !failure && it != end; it.increment(failure)) {
    const std::string name = it->path().filename().string();
    if (name.size() > std::string(kLevelEnding).size() && name[0] != '.' &&
        name.compare(name.size() - std::string(kLevelEnding).size(), std::string::npos, kLevelEnding) == 0) {
      files.push_back(it->path().string());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

void ReadFolder(const std::string& folder) {
  for (const std::string& path : LevelFiles(folder)) {
    LevelCompiled level;
    std::string error;
    if (!LevelCompileFile(path, &level, &error)) {
      Report(error);
      Report(path + " is skipped: the shipped level plays");
    } else if (GameLevelReplaced(level.model.level)) {
      Report(path + " is not used: level " + std::to_string(level.model.level) + " comes from " +
             GameLevelOrigin(level.model.level));
    } else if (Use(level, path)) {
      Report("level " + std::to_string(level.model.level) + " from " + path);
    }
  }
}

const char* Refuse(const std::string& why) {
  GameLevelsClear();
  gRefusal = why;
  return gRefusal.c_str();
}

}  // namespace

const AppCommandOption* GameCommandOptions() { return kOptions; }

const char* GameTakeCommandOptions(const AppCommandGiven* given, int count) {
  GameLevelsClear();
  if (given == nullptr) return nullptr;  // the run is over
  bool folders = true;
  bool haveRoom = false;
  int column = 0, row = 0;
  LevelCompiled first;
  for (int i = 0; i < count; i++) {
    const std::string name = given[i].name;
    const char* value = given[i].value;
    if (name == "--no-user-levels") {
      folders = false;
    } else if (name == "--room") {
      if (haveRoom) return Refuse("--room is given twice");
      if (!ParseRoom(value, &column, &row)) return Refuse(std::string("bad --room: ") + value + " (a room as C,R, e.g. 2,0)");
      haveRoom = true;
    } else if (name == "--level" && value != nullptr) {
      LevelCompiled level;
      std::string error;
      if (!LevelCompileFile(value, &level, &error)) return Refuse(error);
      const int16_t number = level.model.level;
      if (GameLevelReplaced(number)) {
        return Refuse(std::string(value) + ": level " + std::to_string(number) + " is given twice (also by " +
                      GameLevelOrigin(number) + ")");
      }
      if (!Use(level, value)) return Refuse(std::string(value) + ": the level cannot be kept");
      if (first.model.level == 0) first = std::move(level);
    }
  }
  if (haveRoom && first.model.level == 0) return Refuse("--room needs --level");
  if (haveRoom) {
    LevelStart entry;
    std::string why;
    if (!LevelRoomEntry(first.model, column, row, &entry, &why)) return Refuse("--room: " + why);
    GameLevelsSetRoomStart(RoomStart{first.model.level, int16_t(entry.column), int16_t(entry.row), int16_t(entry.x),
                                     int16_t(entry.y)});
  }
  for (int16_t level = LEVEL_FIRST; level <= LEVEL_LAST; level++) {
    if (GameLevelReplaced(level)) Report("level " + std::to_string(level) + " from " + GameLevelOrigin(level));
  }
  if (folders) {
    const std::string user = ResGetFolder(RES_FOLDER_USER);
    const std::string installed = ResGetFolder(RES_FOLDER_INSTALL);
    ReadFolder(user + kLevelsFolder);
    if (installed != user) ReadFolder(installed + kLevelsFolder);
  }
  return nullptr;
}
