// SPDX-License-Identifier: GPL-3.0-or-later
// A level compiled for play in place of a shipped one: the file read (a level
// source or a Tiled map), the field checks, the structural checks, and the
// two resources compiled and crunched as the asset build stores them.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/levelsource/levelsource.h"

namespace {

// Goes by the first character that is not white space: '<' opens an XML map, '{' a JSON one. Empty
// or blank text counts as a level source and so goes to LevelParse.
bool IsTiled(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  return first != std::string::npos && (text[first] == '<' || text[first] == '{');
}

// FNV-1a over the level number and the plain bytes of both resources.
uint32_t Mark(int16_t level, const std::vector<uint8_t>& records, const std::vector<uint8_t>& maps) {
  uint32_t h = 2166136261u;
  auto mix = [&h](uint8_t byte) { h = (h ^ byte) * 16777619u; };
  // Only the low byte is mixed in, which is enough for levels 1..5.
  mix(uint8_t(level));
  for (uint8_t b : records) mix(b);
  for (uint8_t b : maps) mix(b);
  // A hash of 0 becomes 1, so the mark of a compiled level is never 0.
  return h != 0 ? h : 1;
}

// One line per problem, without a newline at the end. Those past LEVEL_PROBLEMS_SHOWN are only
// counted: three over the limit end the text with "and 3 more problems".
std::string Problems(const std::string& file, const LevelModel& model, const LevelPlaces& places,
                     const std::vector<LevelProblem>& problems) {
  std::string text;
  for (size_t i = 0; i < problems.size() && i < LEVEL_PROBLEMS_SHOWN; i++) {
    if (i > 0) text += "\n";
    text += LevelProblemAt(file, model, places, problems[i]);
  }
  if (problems.size() > LEVEL_PROBLEMS_SHOWN) {
    text += "\n" + file + ": and " + std::to_string(problems.size() - LEVEL_PROBLEMS_SHOWN) + " more problems";
  }
  return text;
}

// The crunched resource, when the loader takes it.
bool Crunched(const std::string& file, const std::vector<uint8_t>& plain, const char* what, std::vector<uint8_t>* out,
              std::string* error) {
  *out = S404Crunch(plain.data(), uint32_t(plain.size()));
  // The limit applies to the crunched size, not the plain one. On failure out still holds the
  // bytes, and LevelCompileText clears them.
  if (out->size() <= RES_MAX_SIZE) return true;
  *error = file + ": the " + what + " crunch to " + std::to_string(out->size()) +
           " bytes, more than the 64000 the game's loader takes";
  return false;
}

}  // namespace

bool LevelCompileText(const std::string& text, const std::string& file, LevelCompiled* out, std::string* error) {
  *out = LevelCompiled();
  LevelPlaces places;
  LevelModel& model = out->model;
  const bool read = IsTiled(text) ? LevelTiledRead(text, file, &model, error, &places)
                                  : LevelParse(text, file, &model, error, &places);
  if (!read) return false;
  // Comes before LevelCompile because it yields a whole list of problems with places in the file,
  // while LevelCompile stops at its first fault.
  const std::vector<LevelProblem> problems = LevelStructureCheck(model, LevelStartOf(model.level), nullptr);
  std::vector<uint8_t> records, maps;
  if (!problems.empty()) {
    *error = Problems(file, model, places, problems);
  } else if (!LevelCompile(model, &records, &maps, error)) {
    *error = file + ": " + *error;
  } else if (Crunched(file, records, "room records", &out->records, error) &&
             Crunched(file, maps, "room maps", &out->maps, error)) {
    // Taken over the plain bytes, so the mark does not depend on how the cruncher packs them.
    out->mark = Mark(model.level, records, maps);
    return true;
  }
  *out = LevelCompiled();
  return false;
}

bool LevelCompileFile(const std::string& path, LevelCompiled* out, std::string* error) {
  *out = LevelCompiled();
  namespace fs = std::filesystem;
  // With an error_code the filesystem calls report failure through it instead of throwing.
  std::error_code failure;
  const fs::file_status status = fs::status(path, failure);
  if (failure) {
    *error = path + ": " + failure.message();
    return false;
  }
  // Directories, devices and pipes stop here: their size means nothing for the limit below, and
  // reading a pipe could wait forever.
  if (!fs::is_regular_file(status)) {
    *error = path + ": not a regular file";
    return false;
  }
  // The size is tested before the read because the whole file is taken into memory.
  const uintmax_t size = fs::file_size(path, failure);
  if (failure || size > LEVEL_FILE_MOST) {
    *error = path + (failure ? ": " + failure.message()
                             : ": " + std::to_string(size) + " bytes, more than a level file holds (" +
                                   std::to_string(LEVEL_FILE_MOST) + ")");
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  // Catches a file that could not be opened. An empty file sets the fail bit on text, not on in,
  // so it passes on as empty text.
  if (!in) {
    *error = path + ": cannot be read (" + std::strerror(errno) + ")";
    return false;
  }
  return LevelCompileText(text.str(), path, out, error);
}
