// SPDX-License-Identifier: GPL-3.0-or-later
// What the program is asked to do at start: its options, the command line
// that gives them, and the folders it keeps its files in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct AppOption;         // engine/api/api.h
struct AppCommandOption;  // engine/api/api.h
struct PlatCard;          // engine/platform/platform.h

// One of the application's own command-line options as the command line gave it.
struct PlatCommandOption {
  std::string name;   // "--level"
  std::string value;  // "" for a flag
  bool flag = false;  // no value follows it
};

// What a window shows: the game's 160 x 160 frame, or the whole display.
enum PlatView : uint8_t {
  PLAT_VIEW_UNSET = 0,  // not asked for: the remembered view, else the frame
  PLAT_VIEW_FRAME,
  PLAT_VIEW_DISPLAY,
};
const char* PlatViewName(uint8_t view);           // "frame", "display"; "" for unset
uint8_t PlatViewOfName(const std::string& name);  // PLAT_VIEW_UNSET for an unknown name

// What the program was asked to do at start.
struct PlatOptions {
  bool headless = false;
  int width = 240;            // display size in pixels
  int height = 320;
  int scale = 0;              // SDL window scale; 0 = the largest that fits
  bool fullscreen = false;
  uint8_t view = PLAT_VIEW_UNSET;  // window: what it shows
  std::vector<std::string> appOptions;  // --option NAME=VALUE, as given (VALUE yes or no)
  std::string script;         // headless input script (text, not a path)
  uint32_t ticks = 0;         // headless: timer messages before a close; 0 = until the script quits
  std::string framesDir;      // headless: folder for saved frames
  std::vector<uint32_t> frameTicks;  // headless: ticks whose frame is saved as PNG
  bool tickTimes = false;     // headless: how long the ticks took, on standard error at the end
  std::string dataDir;        // overrides the user's data directory
  std::string recordPath;     // window: input is written here as a headless script
  std::vector<PlatCommandOption> commandOptions;  // the application's own command-line options, in their order
};

// Display sizes the game takes: its 160 x 160 frame must fit.
constexpr int PLAT_DISPLAY_MIN = 160;
constexpr int PLAT_DISPLAY_MAX = 4096;

// Parses the command line, with the application's own command-line options
// of commandTable (ended by a null name; null: none) kept in commandOptions;
// false with a message in error when it is wrong, or with the text --help or
// --version asks for.
bool PlatParseOptions(int argc, char** argv, PlatOptions* options, std::string* error,
                      const AppCommandOption* commandTable = nullptr);
std::string PlatUsage(const AppCommandOption* commandTable = nullptr);  // the --help text, with commandTable's lines
std::string PlatVersion();  // the --version text: "<program> <version>"

// The program's name, the application's name in lower case: it leads every
// note on standard error ("quib: ...") and names the program's folders and
// files. "trolk" until an application names itself.
void PlatSetProgramName(const char* appName);
const char* PlatProgramName();
// A note to the user on standard error: "<program>: " and the formatted text
// and a new line.
void PlatReport(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Folders: the user's data directory for the game (created when missing),
// $XDG_DATA_HOME/<program> by default, and the installed data directory.
std::string PlatUserDataDir();
std::string PlatInstallDataDir();
void PlatSetUserDataDir(const std::string& dir);   // tests point it at a scratch folder
bool PlatUserDataDirGiven();  // true when set so, or named by QUIB_DATA_DIR
// A new private folder under $TMPDIR (or /tmp) for one run; "" when none can
// be made. Remove takes it away with what the run left in it.
std::string PlatScratchDirMake();
void PlatScratchDirRemove(const std::string& dir);
bool PlatMakeDirs(const std::string& path);  // true when the folder exists afterwards

// The config folder: QUIB_CONFIG_DIR when set, else $XDG_CONFIG_HOME/<program>,
// else ~/.config/<program>; "" when none can be named. Only the SDL backend reads
// or writes it: headless runs stay the same wherever they run.
std::string PlatConfigDir();

// Game buttons of the controls file, each playing one of the handheld's keys.
enum PlatControl : uint8_t {
  CONTROL_NONE = 0,
  CONTROL_UP,
  CONTROL_DOWN,
  CONTROL_LEFT,
  CONTROL_RIGHT,
  CONTROL_ACTION,
  CONTROL_JUMP,
  CONTROL_FIRE,
  CONTROL_KEY3,
  CONTROL_MENU,        // read while held, like F8
  CONTROL_MENU_TAP,    // a press opens the menu, like F1
  CONTROL_ACTION_TAP,  // a press acts once, like F2
  CONTROL_QUIT,
  CONTROL_COUNT,
};

constexpr int PLAT_KEY_CODES = 512;    // SDL scancodes
constexpr int PLAT_PAD_BUTTONS = 32;   // SDL game-controller buttons

// Which game button each desktop key and controller button plays.
struct PlatControls {
  uint8_t key[PLAT_KEY_CODES];    // scancode -> PlatControl
  uint8_t pad[PLAT_PAD_BUTTONS];  // controller button -> PlatControl
  uint16_t firstKey[CONTROL_COUNT];  // the first key named for each, as its line lists them; 0: none
};

extern const char* const kPlatControlsFile;  // the default controls file, with its comments
const char* PlatControlName(uint8_t control);  // "jump"; "" for none
uint8_t PlatControlKey(uint8_t control);       // the virtual key it plays; 0 for none
void PlatControlsDefault(PlatControls* out);
// Reads a controls file's text: a button the text leaves out keeps its
// defaults. A line it cannot use, or a name in it, is skipped and told in
// problems as "line N: ...".
void PlatControlsParse(const std::string& text, PlatControls* out, std::vector<std::string>* problems);
// Reads <config>/controls.txt, writing the defaults there when it is missing;
// a file that cannot be read gives the defaults. Every problem goes to stderr.
void PlatControlsLoad(PlatControls* out);
// The controls card's rows of these controls: the first key of each game
// button the card names.
void PlatControlsCard(const PlatControls& controls, PlatCard* card);

// The window's view, scale and fullscreen choice, kept in <config>/window.txt.
struct PlatWindowPrefs {
  int scale = 0;  // 0: not remembered
  bool fullscreen = false;
  uint8_t view = PLAT_VIEW_UNSET;  // not remembered
};
void PlatWindowPrefsParse(const std::string& text, PlatWindowPrefs* out, std::vector<std::string>* problems);
PlatWindowPrefs PlatWindowPrefsLoad();                // nothing remembered when missing or unreadable
bool PlatWindowPrefsSave(const PlatWindowPrefs& prefs);  // false when it cannot be written (told on stderr)

// Config files: a small text file read whole, and a file replaced at once.
enum PlatReadResult { PLAT_READ_OK, PLAT_READ_MISSING, PLAT_READ_FAILED };
PlatReadResult PlatReadConfigFile(const std::string& path, std::string* text, std::string* why);
bool PlatWriteConfigFile(const std::string& path, const std::string& text);  // false when not written

// The application's yes/no options (AppInterface::options), each off unless
// the player turns it on: NAME = yes lines in <config>/options.txt (window
// runs only) and --option NAME=yes for one run. A mask of bit i for option i.
int PlatAppOptionIndex(const AppOption* options, const std::string& name);  // -1 when the table has none
bool PlatAppOptionValue(const std::string& value, bool* on);  // "yes" or "no"; false for anything else
// Applies an options file's text over mask; a line it cannot use is skipped
// and told in problems as "line N: ...".
void PlatAppOptionsParse(const std::string& text, const AppOption* options, uint32_t* mask,
                         std::vector<std::string>* problems);
// Applies --option NAME=VALUE pairs over mask; false with error for the first it refuses.
bool PlatAppOptionsApply(const std::vector<std::string>& given, const AppOption* options, uint32_t* mask,
                         std::string* error);
// Reads <config>/options.txt over mask, writing it with every option off
// (and what each does) when it is missing; every problem goes to stderr.
void PlatAppOptionsLoad(const AppOption* options, uint32_t* mask);
