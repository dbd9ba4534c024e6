// SPDX-License-Identifier: GPL-3.0-or-later
// The application's options: <config>/options.txt, lines "NAME = yes" or
// "NAME = no", and --option NAME=VALUE for one run. Every option is off
// unless the player turns it on, so a game without the file plays as designed.
#include <cstring>

#include "engine/api/api.h"
#include "engine/platform/backend.h"
#include "engine/platform/options.h"

namespace {
// Starts with a slash because it is joined straight onto the folder from PlatConfigDir.
const char* const kOptionsFileName = "/options.txt";

// "NAME = VALUE" (or NAME=VALUE) applied to mask; a problem when it cannot be.
void SetOption(const std::string& name, const std::string& value, const AppOption* options, uint32_t* mask,
               std::string* problem) {
  // The index is also the bit number, so -1 has to be caught before the shifts below. A refused
  // name or value leaves mask as it was.
  const int index = PlatAppOptionIndex(options, name);
  bool on = false;
  if (index < 0) {
    *problem = "unknown option \"" + name + "\"";
  } else if (!PlatAppOptionValue(value, &on)) {
    *problem = name + " must be yes or no, not \"" + value + "\"";
  } else if (on) {
    *mask |= 1u << index;
  } else {
    *mask &= ~(1u << index);
  }
}

// Writes text that PlatAppOptionsParse reads back as all off: the "#" lines are skipped there and
// each "NAME = no" clears its bit.
std::string DefaultFile(const AppOption* options) {
  std::string text = "# ";
  text += PlatProgramName();
  text += " options, read when the game starts; each is off (no) unless turned on here\n"
          "# (NAME = yes) or for one run with --option NAME=yes. Off, the game plays as it was designed.\n";
  for (int i = 0; options != nullptr && options[i].name != nullptr && i < APP_OPTIONS_MOST; i++) {
    text += "# ";
    text += options[i].name;
    text += ": ";
    text += options[i].about != nullptr ? options[i].about : "";
    text += "\n";
    text += options[i].name;
    text += " = no\n";
  }
  return text;
}
}  // namespace

// The place in the table is the option's bit in the mask: the third option has index 2 and mask
// value 4. Moving table entries therefore changes what a mask means.
int PlatAppOptionIndex(const AppOption* options, const std::string& name) {
  for (int i = 0; options != nullptr && options[i].name != nullptr && i < APP_OPTIONS_MOST; i++) {
    if (name == options[i].name) return i;
  }
  return -1;
}

// The match is exact, so "Yes" or "1" is refused, and on is then left untouched.
bool PlatAppOptionValue(const std::string& value, bool* on) {
  if (value == "yes") *on = true;
  else if (value == "no") *on = false;
  else return false;
  return true;
}

// A bad line doesn't stop the ones after it. When a name appears twice the later line wins, since
// each line sets or clears the bit anew.
void PlatAppOptionsParse(const std::string& text, const AppOption* options, uint32_t* mask,
                         std::vector<std::string>* problems) {
  size_t start = 0;
  std::string row;
  // Counts blank and comment lines too, so a reported number matches the line in the player's
  // file.
  for (int line = 1; PlatNextLine(text, &start, &row); line++) {
    if (row.empty() || row[0] == '#') continue;
    const size_t equals = row.find('=');
    std::string problem;
    if (equals == std::string::npos) problem = "expected NAME = yes or NAME = no";
    else SetOption(PlatTrim(row.substr(0, equals)), PlatTrim(row.substr(equals + 1)), options, mask, &problem);
    if (!problem.empty()) problems->push_back(PlatLineProblem(line, problem));
  }
}

// Pairs are applied in order, so the last one for a name wins. On failure, the pairs before the
// refused one have already changed mask.
bool PlatAppOptionsApply(const std::vector<std::string>& given, const AppOption* options, uint32_t* mask,
                         std::string* error) {
  for (const std::string& pair : given) {
    const size_t equals = pair.find('=');
    std::string problem;
    if (equals == std::string::npos) problem = "expected NAME=yes or NAME=no";
    else SetOption(pair.substr(0, equals), pair.substr(equals + 1), options, mask, &problem);
    if (!problem.empty()) {
      *error = "bad --option " + pair + ": " + problem;
      return false;
    }
  }
  return true;
}

// Only a file that was read changes mask; on every early return it keeps the caller's bits.
void PlatAppOptionsLoad(const AppOption* options, uint32_t* mask) {
  // An application without options gets no options file.
  if (options == nullptr || options[0].name == nullptr) return;
  const std::string dir = PlatConfigDir();
  if (dir.empty()) return;
  const std::string path = dir + kOptionsFileName;
  std::string text;
  std::string why;
  switch (PlatReadConfigFile(path, &text, &why)) {
    case PLAT_READ_MISSING:
      // The new file has every option off, so there is nothing to parse from it.
      if (!PlatWriteConfigFile(path, DefaultFile(options))) PlatReport("cannot write %s", path.c_str());
      return;
    case PLAT_READ_FAILED:
      PlatReport("cannot read %s (%s); every option is off", path.c_str(), why.c_str());
      return;
    case PLAT_READ_OK:
      break;
  }
  std::vector<std::string> problems;
  PlatAppOptionsParse(text, options, mask, &problems);
  for (const std::string& p : problems) PlatReport("%s: %s (ignored)", path.c_str(), p.c_str());
}
