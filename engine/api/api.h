// SPDX-License-Identifier: GPL-3.0-or-later
// The TROLK engine API: the flat set of routines the game calls, the shared
// records, and the application interface that the game module supplies.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------------------
// Shared records

using ResourceId = uint16_t;  // asset number
using ButtonMask = uint32_t;  // BTN_* bits held this tick

enum EventType : int16_t {
  EVT_TICK = 0,    // frame timer, while the window is active
  EVT_START = 1,   // once, before anything else
  EVT_QUIT = 2,    // close, Escape, or the game
  EVT_STYLUS = 3,  // x, y in window pixels
  EVT_KEY = 4,     // code (key release, 12 on focus loss)
};

// One engine event; 12 bytes, zero-filled before its fields are set.
struct Event {
  int16_t type;   // EventType
  uint8_t code;   // EVT_KEY: command code
  uint8_t pad0;
  int16_t x;      // EVT_STYLUS: window pixels
  int16_t y;
  uint8_t pad1[4];
};
static_assert(sizeof(Event) == 12);

enum : uint32_t {
  BTN_UP = 0x002,
  BTN_DOWN = 0x004,
  BTN_LEFT = 0x008,
  BTN_RIGHT = 0x010,
  BTN_ACTION = 0x020,
  BTN_JUMP = 0x040,
  BTN_KEY1 = 0x080,  // fires in play
  BTN_KEY3 = 0x100,
  BTN_MENU = 0x200,
};

// Key event codes (Event.code).
enum : uint8_t {
  KEY_ESCAPE = 0,
  KEY_UP = 1,
  KEY_DOWN = 2,
  KEY_LEFT = 3,
  KEY_RIGHT = 4,
  KEY_ACTION = 5,
  KEY_JUMP = 6,
  KEY_KEY1 = 7,
  KEY_KEY3 = 8,
  KEY_MENU = 9,
  KEY_FOCUS_LOST = 12,
  KEY_F1 = 13,
  KEY_F2 = 14,
};

// An 8-bit palette-index image; rows top to bottom, pitch = width.
struct Surface {
  int16_t width;       // pixels per row, also the row pitch
  int16_t height;      // rows
  uint8_t* pixels;     // width * height bytes
  uint8_t ownsPixels;  // 1: freeing the surface frees the pixels
};

struct GfxRect {
  int16_t x, y, width, height;
};

enum : uint32_t {
  RES_MAX_SIZE = 64000,  // larger resources report size 0
};

// The data-file locations, in the order the loader tries them.
enum : uint16_t {
  RES_FOLDER_CURRENT = 0,  // the current directory
  RES_FOLDER_USER = 1,     // the user's data directory
  RES_FOLDER_INSTALL = 2,  // the installed data directory
};

// Audio rate codes (SndOpen) and their output rates.
enum : uint8_t { SND_RATE_8000 = 0, SND_RATE_11025, SND_RATE_22050, SND_RATE_44100, SND_RATE_CODES };
constexpr uint32_t SND_RATE_HZ[SND_RATE_CODES] = {8000, 11025, 22050, 44100};

// Mixer routine of an audio stream: fills count bytes of 8-bit output.
using SndMixer = void (*)(void* data, uint8_t* out, uint32_t count);

// ---------------------------------------------------------------------------
// Engine API

void* SysGetGameRecord();                      // null when none is registered
void SysSetGameRecord(void* record);           // null unregisters
uint16_t ResGetSize(ResourceId id);            // 0 when absent, empty or > 64000
void* ResLoad(ResourceId id);                  // new tracked block; null when absent
// The folder of a data-file location (RES_FOLDER_*), as the loader searches
// it; valid until the next call.
const char* ResGetFolder(uint16_t location);
void* SysAlloc(uint16_t size, uint32_t flags); // null when the table is full or no memory
void SysFree(void* block);                     // null and untracked blocks ignored
void SysRelease(void* block);                  // the same as SysFree
uint32_t SysBlockSize(const void* block);      // size of a tracked block; 0 for null or untracked
void SysDebugMessage(const char* text, uint32_t show);  // on standard error; a box too when show's low byte is set
void SysSetAllocCapacity(uint16_t entries);    // grows only; unchanged when no memory
void SysFill(void* block, uint16_t count, uint8_t value);
void SysCopyString(char* dest, const char* text);
void SysFormatInt(char* dest, int16_t value);  // dest needs 7 bytes

// rateCode: SND_RATE_*; wide: 16-bit samples; stereo: two channels
int16_t SndOpen(uint32_t rateCode, uint16_t wide, uint16_t stereo, SndMixer mixer, void* data);  // -1 on failure
void SndClose(int16_t stream);
void SndStart(int16_t stream);
void SndStop(int16_t stream);

uint16_t SysRandom(uint32_t seed);             // a nonzero seed restarts the sequence
uint64_t SysGetSeconds();                      // whole seconds since 1970
uint32_t SysGetTime();                         // hundredths since 1970, low 32 bits
void SysStartTimer(uint32_t rate);             // period 10000 / rate ms; first call only

void EvtSetKeyMask(uint32_t mask);
ButtonMask EvtGetButtons();                    // 0 without a platform
void EvtGetStylus(int16_t* x, int16_t* y, uint8_t* pressed);  // any out may be null
bool EvtHasStylus();
bool EvtIsOnScreen(const int16_t* x, const int16_t* y);
void EvtPostQuit();
// True when the player turned on the application's option of this index
// (its place in AppInterface::options); false for any other index.
bool SysOptionOn(uint8_t index);

void GfxSetPalette(const uint8_t* rgb768);
void GfxPresent();
Surface* GfxCreateSurface(int16_t width, int16_t height);  // null when refused
void GfxFreeSurface(Surface* surface);
void GfxSetTarget(Surface* surface);           // null or pixel-less surfaces ignored
Surface* GfxGetTarget();                       // null before GfxInitialize
void GfxGetSurfaceInfo(const Surface* surface, uint8_t** pixels, int16_t* width, int16_t* height);
void GfxClearTarget();

// ---------------------------------------------------------------------------
// Application interface: the routines the game module supplies, handed to
// the engine's program entry as one table.

// An option of the application: off unless the player turns it on (an
// options file, or the command line); the engine answers SysOptionOn.
struct AppOption {
  const char* name;   // "hurt-flash"; null ends the table
  const char* about;  // one line on what it does, for the options file
};
enum : uint8_t { APP_OPTIONS_MOST = 32 };

// Fonts of AppInterface::drawText.
enum : uint8_t { APP_FONT_SMALL = 0, APP_FONT_LARGE = 1 };

// An option of the application's own on the command line, beside the
// engine's, with a value or as a flag.
struct AppCommandOption {
  const char* name;   // "--level"; null ends the table
  const char* value;  // what follows it, as the usage names it ("FILE"); null for a flag
  const char* help;   // its line in the usage
};
// One the command line gave.
struct AppCommandGiven {
  const char* name;
  const char* value;  // null for a flag
};

struct AppInterface {
  const char* (*getName)();                  // GameGetName: names the preferences file and the window
  void* (*getPrefsImage)();                  // GameGetPrefsImage: the block saved and loaded whole
  uint16_t (*getPrefsSize)();                // GameGetPrefsSize: its size
  // true when an image read from the preferences file is laid out as the
  // game's (its layout marks); null: every image is
  bool (*prefsValid)(const void* image, uint16_t size);
  bool (*create)();                          // GameCreate: false, the loop does not run
  bool (*handleEvent)(const Event* event);   // GameHandleEvent: true for the known event types
  void (*destroy)();                         // GameDestroy
  const char* title;                         // window title; null: the name
  const AppOption* options;                  // the application's options; null: none
  // Draws text in the application's font (APP_FONT_*) with its top-left at
  // (x, y) of target, clipped to it, and gives its width in pixels; a null
  // target only measures. The engine's controls card writes with it; null:
  // no card.
  int16_t (*drawText)(Surface* target, int16_t x, int16_t y, const char* text, uint8_t font);
  // The application's own command-line options; null: none.
  const AppCommandOption* commandOptions;
  // Takes those the command line gave, in their order (count may be 0), once
  // per run before anything starts: null when taken, else why they are
  // refused (the program then exits 2); and once more with given null when
  // the run is over, whatever happened, to let them go. Null: none are taken.
  const char* (*takeCommandOptions)(const AppCommandGiven* given, int count);
  // The preferences file's name in the user's data directory, asked after
  // create; null, or a null answer: "<name>-preferences.dat".
  const char* (*getPrefsName)();
};

// Runs the program: parses the command line, picks the backend, runs the
// engine with app, closes. The exit code: 0 when it ran to its end, 1 when no
// display can be opened, 2 for refused options, 3 when no window can be
// made, 4 when a module or the game cannot start; each but 0 told on
// standard error.
int SysRunProgram(const AppInterface* app, int argc, char** argv);

// The game module's routines that fill its table.
const char* GameGetName();       // "Quib"
void* GameGetPrefsImage();       // the registered game record
uint16_t GameGetPrefsSize();     // 33700
bool GamePrefsValid(const void* image, uint16_t size);  // the layout marks of a read image
bool GameCreate();               // false: the loop does not run
bool GameHandleEvent(const Event* event);  // true for the known event types
void GameDestroy();
const AppCommandOption* GameCommandOptions();  // --level, --room, --no-user-levels
const char* GameTakeCommandOptions(const AppCommandGiven* given, int count);  // null when taken, else why not
const char* GameGetPrefsName();  // "Quib-preferences-custom.dat" when a level is replaced; null otherwise
