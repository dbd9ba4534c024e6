// SPDX-License-Identifier: GPL-3.0-or-later
// Backend selection, the command line, and the game's folders.
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/api/api.h"
#include "engine/platform/backend.h"
#include "engine/platform/headless.h"
#include "engine/platform/options.h"

#ifndef QUIB_VERSION
// Used when the build defines no version. It must be a string literal, because PlatVersion joins
// it to its neighbours at compile time.
#define QUIB_VERSION "0"
#endif
#ifndef QUIB_INSTALL_DATADIR
#define QUIB_INSTALL_DATADIR "/usr/local/share/quib"
#endif

namespace {
// Null until PlatSelect is called, and not owned here.
const PlatformBackend* gBackend = nullptr;
// Empty means not set; when set it goes ahead of QUIB_DATA_DIR.
std::string gUserDataDir;
// Leads messages and is part of folder names, so PlatSetProgramName has to run before the first
// report or folder lookup for those to carry the application's name.
std::string gProgramName = "trolk";

// Accepts text only if all of it is one decimal number within low to high; out is untouched
// otherwise.
bool ParseNumber(const char* text, long low, long high, long* out) {
  char* end = nullptr;
  // strtol sets errno on overflow but doesn't clear it on success, so an old error would make a
  // good number fail.
  errno = 0;
  long value = std::strtol(text, &end, 10);
  // end == text catches text without digits, and *end catches a tail such as the "x" of "12x".
  if (errno != 0 || end == text || *end != 0 || value < low || value > high) return false;
  *out = value;
  return true;
}

// Builds "what value" in error and answers false (appends, which g++ 12 does
// not misread as overlapping copies).
bool Fail(std::string* error, const char* what, const std::string& value) {
  error->assign(what);
  error->append(value);
  return false;
}

// Fails only when the file can't be opened; an empty file gives "" and true.
bool ReadFile(const std::string& path, std::string* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  *out = text.str();
  return true;
}

// A script that does not parse is refused with the options: "bad --script
// FILE, line N: why".
bool CheckScript(const char* path, const std::string& text, std::string* error) {
  // The steps are thrown away: only the verdict and the message are wanted, as the options keep
  // the script as text.
  std::vector<HeadlessStep> steps;
  std::string why;
  if (HeadlessParseScript(text, &steps, &why)) return true;
  Fail(error, "bad --script ", path);
  error->append(", ");
  error->append(why);
  return false;
}

bool ParseSize(const char* text, PlatOptions* options) {
  int w = 0;
  int h = 0;
  // Catches trailing characters: "240x320" converts two items and passes, "240x320a" converts
  // three and is refused.
  char tail = 0;
  if (std::sscanf(text, "%dx%d%c", &w, &h, &tail) != 2) return false;
  if (w < PLAT_DISPLAY_MIN || h < PLAT_DISPLAY_MIN || w > PLAT_DISPLAY_MAX || h > PLAT_DISPLAY_MAX) return false;
  // Stored only once both pass, so a refused size leaves the earlier one in place.
  options->width = w;
  options->height = h;
  return true;
}

// Appends to out, so a repeated --frame-at adds to the list. "10,250" gives two ticks and
// "10,,250" is refused for its empty item, while a comma at the very end adds no item and passes.
bool ParseTickList(const char* text, std::vector<uint32_t>* out) {
  std::stringstream list(text);
  std::string item;
  while (std::getline(list, item, ',')) {
    long value = 0;
    if (!ParseNumber(item.c_str(), 0, HEADLESS_TICK_MAX, &value)) return false;
    out->push_back(static_cast<uint32_t>(value));
  }
  return !out->empty();
}

// The application's command-line option of this name; null when it has none.
const AppCommandOption* FindCommandOption(const AppCommandOption* table, const std::string& name) {
  for (const AppCommandOption* o = table; o != nullptr && o->name != nullptr; o++) {
    if (name == o->name) return o;
  }
  return nullptr;
}

// The usage lines of the application's command-line options, in the column of the engine's.
std::string CommandUsage(const AppCommandOption* table) {
  std::string text;
  for (const AppCommandOption* o = table; o != nullptr && o->name != nullptr; o++) {
    std::string left = std::string("  ") + o->name + (o->value != nullptr ? std::string(" ") + o->value : "");
    // Pads to column 20, where the engine's help texts begin, with at least one space: "  --level
    // N" grows from 11 to 20 characters, and a left part of 25 becomes 26.
    left.resize(std::max<size_t>(left.size() + 1, 20), ' ');
    text += left + (o->help != nullptr ? o->help : "") + "\n";
  }
  return text;
}

// Creates every missing folder of path; true when it exists afterwards.
bool MakeDirs(const std::string& path) {
  std::string part;
  for (size_t i = 0; i <= path.size(); i++) {
    // Stops at each slash and at the end: "/a/b" makes "/a", then "/a/b". The i > 0 test skips the
    // leading slash, which would give an empty name.
    if (i == path.size() || (path[i] == '/' && i > 0)) {
      part = path.substr(0, i);
      if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
  }
  // EEXIST is also what mkdir answers for a plain file of that name, so the last word is whether
  // path is a folder.
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
}  // namespace

// Keeps the pointer alone, so the backend must live for as long as Plat() is used.
void PlatSelect(const PlatformBackend* backend) { gBackend = backend; }
const PlatformBackend* Plat() { return gBackend; }

// A null or empty name brings back the default.
void PlatSetProgramName(const char* appName) {
  std::string name;
  for (const char* c = appName != nullptr ? appName : ""; *c != 0; c++) {
    // tolower is undefined for negative values, which a plain char above 127 can be; hence the
    // cast to unsigned char.
    name += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
  }
  gProgramName = name.empty() ? "trolk" : name;
}

// Points into gProgramName, so the pointer doesn't outlast the next PlatSetProgramName.
const char* PlatProgramName() { return gProgramName.c_str(); }

void PlatReport(const char* format, ...) {
  std::string line = gProgramName + ": ";
  va_list args;
  va_start(args, format);
  char text[1024];
  // Text past 1023 characters is cut off; the new line is added afterwards, so it survives the
  // cut.
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  line += text;
  line += "\n";
  std::fputs(line.c_str(), stderr);
}

std::string PlatUsage(const AppCommandOption* commandTable) {
  return std::string("usage: ") + gProgramName + " [options]\n" +
         "  --size WxH        display size in pixels (default 240x320; 160x160 and 176x220 work too)\n"
         "  --scale N         window scale (default: the largest that fits the desktop)\n"
         "  --fullscreen      start in fullscreen\n"
         "  --view VIEW       what the window shows: frame (the game's 160x160 frame, the default) or display\n"
         "                    (the whole handheld display)\n"
         "  --option NAME=yes turn an option of options.txt on (or off, NAME=no) for this run\n"
         "  --data-dir DIR    keep preferences and data files in DIR\n"
         "  --record FILE     write the input of this session as a headless script\n"
         "  --headless        run without a window or audio device, on a virtual clock\n"
         "  --script FILE     headless: input script\n"
         "  --ticks N         headless: close the window after N timer ticks\n"
         "  --frames DIR      headless: folder for saved frames (default: the current one)\n"
         "  --frame-at LIST   headless: ticks whose frame is saved, e.g. 10,250\n"
         "  --tick-times      headless: say at the end how long the ticks took (wall clock)\n" +
         CommandUsage(commandTable) +
         "  --help            this text\n"
         "  --version         the program's version\n"
         "files:\n"
         "  preferences and screenshots in $XDG_DATA_HOME/" + gProgramName + " (~/.local/share/" + gProgramName +
         "), or --data-dir\n"
         "  (a headless run keeps them only in --data-dir or $QUIB_DATA_DIR; without either it saves nothing)\n"
         "  controls.txt, window.txt, options.txt and gamecontrollerdb.txt in $XDG_CONFIG_HOME/" + gProgramName +
         " (~/.config/" + gProgramName + ")\n";
}

std::string PlatVersion() { return gProgramName + " " QUIB_VERSION "\n"; }

// Goes from left to right and stops at the first problem, with the options before it already
// stored. Given twice, a single setting such as --scale keeps the last value, while --option,
// --frame-at and the application's own options pile up.
bool PlatParseOptions(int argc, char** argv, PlatOptions* options, std::string* error,
                      const AppCommandOption* commandTable) {
  for (int i = 1; i < argc; i++) {
    std::string arg = argv[i];
    // Only a look ahead: each branch that uses the value steps i past it, or it would be parsed as
    // an option next.
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    long number = 0;
    // Has to be asked before value is used, since value is null at the end of the line. The next
    // word is taken whatever it looks like: "--data-dir --headless" names a folder "--headless".
    auto need = [&](const char* what) {
      if (value == nullptr) {
        Fail(error, "", arg);
        error->append(" needs ");
        error->append(what);
      }
      return value != nullptr;
    };
    if (arg == "--headless") {
      options->headless = true;
    } else if (arg == "--tick-times") {
      options->tickTimes = true;
    } else if (arg == "--fullscreen") {
      options->fullscreen = true;
    } else if (arg == "--help" || arg == "-h") {
      *error = PlatUsage(commandTable);
      return false;
    } else if (arg == "--version") {
      *error = PlatVersion();
      return false;
    } else if (arg == "--size") {
      if (!need("WxH")) return false;
      if (!ParseSize(value, options)) {
        Fail(error, "bad --size: ", value);
        error->append(" (width and height from 160, the game's frame, to 4096)");
        return false;
      }
      i++;
    } else if (arg == "--scale") {
      if (!need("a number")) return false;
      // Starts at 1 because a scale of 0 stands for the largest that fits.
      if (!ParseNumber(value, 1, 16, &number)) return Fail(error, "bad --scale: ", value);
      options->scale = static_cast<int>(number);
      i++;
    } else if (arg == "--view") {
      if (!need("frame or display")) return false;
      options->view = PlatViewOfName(value);
      if (options->view == PLAT_VIEW_UNSET) return Fail(error, "bad --view (frame or display): ", value);
      i++;
    } else if (arg == "--option") {
      if (!need("NAME=VALUE")) return false;
      const std::string pair = value;
      const size_t equals = pair.find('=');
      bool on = false;
      // Checks the form and the yes or no, but not whether the name exists; PlatAppOptionsApply
      // does that against the application's table.
      if (equals == std::string::npos || equals == 0 || !PlatAppOptionValue(pair.substr(equals + 1), &on)) {
        return Fail(error, "bad --option (NAME=yes or NAME=no): ", value);
      }
      options->appOptions.push_back(pair);
      i++;
    } else if (arg == "--ticks") {
      if (!need("a number")) return false;
      // 0 is refused because in PlatOptions it means no tick limit.
      if (!ParseNumber(value, 1, HEADLESS_TICK_MAX, &number)) return Fail(error, "bad --ticks: ", value);
      options->ticks = static_cast<uint32_t>(number);
      i++;
    } else if (arg == "--script") {
      if (!need("a file")) return false;
      // The file is read at once and its text kept, so a script that is missing or doesn't parse
      // fails here, before any run starts.
      if (!ReadFile(value, &options->script)) return Fail(error, "cannot read script ", value);
      if (!CheckScript(value, options->script, error)) return false;
      i++;
    } else if (arg == "--frames") {
      if (!need("a folder")) return false;
      options->framesDir = value;
      i++;
    } else if (arg == "--frame-at") {
      if (!need("a tick list")) return false;
      if (!ParseTickList(value, &options->frameTicks)) return Fail(error, "bad --frame-at: ", value);
      i++;
    } else if (arg == "--record") {
      if (!need("a file")) return false;
      options->recordPath = value;
      i++;
    } else if (arg == "--data-dir") {
      if (!need("a folder")) return false;
      options->dataDir = value;
      // Looked up after the engine's options, so an application option with the same name as one
      // of those is never reached.
      i++;
    } else if (const AppCommandOption* own = FindCommandOption(commandTable, arg)) {
      // An entry without a value name is a flag: it takes no further word and its value stays "".
      PlatCommandOption given{arg, "", own->value == nullptr};
      if (!given.flag) {
        if (!need(own->value)) return false;
        given.value = value;
        i++;
      }
      options->commandOptions.push_back(given);
    } else {
      Fail(error, "unknown option ", arg);
      error->append("\n");
      error->append(PlatUsage(commandTable));
      return false;
    }
  }
  return true;
}

void PlatSetUserDataDir(const std::string& dir) { gUserDataDir = dir; }

bool PlatUserDataDirGiven() {
  const char* forced = std::getenv("QUIB_DATA_DIR");
  // A variable that is set but empty counts as not given, as in PlatUserDataDir.
  return !gUserDataDir.empty() || (forced != nullptr && forced[0] != 0);
}

std::string PlatScratchDirMake() {
  const char* tmp = std::getenv("TMPDIR");
  // mkdtemp needs the six X at the end and overwrites them in place, hence the writable,
  // null-ended copy below. A TMPDIR that isn't an absolute path is passed over for /tmp.
  std::string pattern = std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") + "/" + gProgramName + "-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back(0);
  return mkdtemp(name.data()) != nullptr ? std::string(name.data()) : std::string();
}

void PlatScratchDirRemove(const std::string& dir) {
  std::error_code ignored;
  // The empty test covers the "" of a failed PlatScratchDirMake. With the error_code form a folder
  // that can't be removed raises no exception.
  if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
}

// The first of these that is given wins: the folder set by PlatSetUserDataDir, QUIB_DATA_DIR,
// XDG_DATA_HOME if absolute, HOME, and last the current folder. The program's name is added only
// under the XDG and HOME folders. It is worked out anew on each call, so a later change of name or
// environment shows.
std::string PlatUserDataDir() {
  std::string dir = gUserDataDir;
  const char* forced = std::getenv("QUIB_DATA_DIR");
  if (dir.empty() && forced != nullptr && forced[0] != 0) dir = forced;
  if (dir.empty()) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (xdg != nullptr && xdg[0] == '/') dir = std::string(xdg) + "/" + gProgramName;
    else if (home != nullptr && home[0] != 0) dir = std::string(home) + "/.local/share/" + gProgramName;
    else dir = ".";
  }
  // The result isn't looked at: the path is returned even when the folder couldn't be made, so a
  // caller finds out on using it.
  MakeDirs(dir);
  return dir;
}

std::string PlatInstallDataDir() { return QUIB_INSTALL_DATADIR; }

bool PlatMakeDirs(const std::string& path) { return MakeDirs(path); }
