// SPDX-License-Identifier: GPL-3.0-or-later
// Engine core: the engine's records, module start-up and shutdown, tracked
// memory and the byte helpers.
#pragma once

#include <cstdint>
#include <string>

#include "engine/api/api.h"

struct AudioState;       // engine/audio
struct PlatOptions;      // engine/platform
struct PlatformBackend;  // engine/platform

// One tracked block of the allocation table.
struct AllocEntry {
  void* block;     // null for a free entry
  uint8_t flag;    // bit 0 of the SysAlloc flags
  uint32_t size;   // requested size, 31 bits
  uint32_t spare;  // left zero
};

// The platform handles; plain heap, zero-filled when created.
struct PlatformRecord {
  void* audioThread;     // the mixing thread (engine/audio)
  int16_t audioStream;   // open stream number, -1 when none
  uint16_t* framePixels; // the 5-6-5 frame bitmap, rows screenWidth * 2 bytes apart; null on an RGBA platform
  uint32_t* frameRGBA;   // the frame bitmap as RGBA bytes where the window takes those (the page); else null
  uint8_t active;        // 1 while the window is focused; ticks only then
  uint8_t cardShown;     // 1 while the controls card of a first start is shown; no ticks then
  uint32_t timerId;      // platform timer, 0 when none
  uint32_t window;       // 1 while the main window exists
  uint32_t instance;     // the program instance (always 1 here)
};

// The engine's whole state; one static record, zero-filled at entry.
struct EngineRecord {
  uint16_t screenWidth;     // display width in pixels
  uint16_t screenHeight;    // display height in pixels
  uint8_t displayDepth;     // 16, always
  uint8_t hasStylus;        // 1 when screenWidth > 176
  AudioState* audio;        // the audio state block, null when audio is down
  // graphics state (engine/gfx)
  Surface* screenSurface;   // W x H, the engine's
  Surface* drawTarget;      // where fills go
  GfxRect clipRect;         // area of drawTarget the fills cover
  uint8_t* paletteRGB;      // 768 bytes, tracked
  uint32_t* colorDistances; // 256 entries, tracked; nearest-colour scratch
  uint16_t* colorTable;     // 256 entries, tracked; 5-6-5 of each index
  uint32_t* colorTableRGBA; // 256 entries, tracked, on an RGBA platform: colorTable's colours as RGBA; else null
  uint32_t* colorPairs;     // 65,536 entries, plain heap, on a 5-6-5 platform: the two pixels of two neighbouring
                            // indices, by the 16-bit word they make in memory; else null
  uint8_t colorPairsState;  // GFX_PAIRS_*: whether colorPairs agrees with colorTable
  // converts a rectangle of a surface into the frame bitmap at (dx, dy):
  // GfxConvert565, or GfxConvertRGBA on an RGBA platform
  void (*presentRoutine)(const Surface* surface, const GfxRect* rect, int16_t dx, int16_t dy);
  GfxRect presentShown;     // what the present under way copies to the window; an RGBA present narrows it to what changed
  Surface* presented;       // W x H: the screen's indices as the frame bitmap shows them; null when none
  uint8_t presentedValid;   // 1 while presented and the frame bitmap agree (a whole present of the screen)
  uint8_t presentWhole;     // 1: every present converts its whole rectangle, as the reference does
  uint32_t keyMask;         // ButtonMask bits whose key events are suppressed
  // tracked memory
  AllocEntry* allocTable;   // capacity + 1 entries, plain heap
  uint16_t allocLive;       // blocks handed out
  uint16_t allocCapacity;   // 128 at start
  uint8_t allocGrown;       // 1 after the first growth
  void* gameRecord;         // registered game record, null when none
  uint8_t timerStarted;     // 1 once SysStartTimer ran
  uint32_t timerRate;       // rate of that call
  uint32_t randomState;     // random generator state
  uint16_t eventWrite;      // next queue slot to write, 0..127
  uint16_t eventRead;       // next queue slot to read, 0..127
  Event* eventBuffer;       // 128 slots, tracked
  PlatformRecord* platform; // null before it is created and after it is freed
  const AppInterface* app;  // the application the engine runs; null when none
  uint32_t appOptions;      // bit i: the application's option i is on (SysOptionOn)
};

EngineRecord* SysEngine();   // the one record

// Exit codes of a run; every code but SYS_EXIT_OK comes with its reason on
// standard error.
enum : int {
  SYS_EXIT_OK = 0,          // ran to its end; also --help, and a start that raised the running instance
  SYS_EXIT_NO_DISPLAY = 1,  // the backend cannot open
  SYS_EXIT_USAGE = 2,       // refused options
  SYS_EXIT_NO_WINDOW = 3,   // the window (or what draws in it) cannot be made
  SYS_EXIT_START = 4,       // a module, or the game, could not start
};

enum : uint16_t { STYLUS_MIN_WIDTH = 176 };  // a display wider than this has a stylus

// Runs the program with these options: their backend is opened and selected,
// the engine runs app from entry to exit, the backend is closed. The exit code.
int SysRunOptions(const AppInterface* app, const PlatOptions& options);
// The same on a backend of the caller's choice (a test's stand-in).
int SysRunBackend(const AppInterface* app, const PlatformBackend* backend, const PlatOptions& options);

// The engine's passage from entry to exit on the selected backend; the exit
// code. A width x height display (pixels); options: the application's
// options that are on (bit i for option i).
int SysMain(const AppInterface* app, int width, int height, uint32_t options);

bool SysInitModules();       // every step runs; true only when all succeeded
void SysShutdownModules();   // reverse order; safe after a partial start

// Modules of a partial start-up, named by the step they are in the full one.
enum : uint32_t {
  SYS_MODULE_MEMORY = 0x01,
  SYS_MODULE_FRAME = 0x02,     // display bitmap
  SYS_MODULE_KEYS = 0x04,      // key translation
  SYS_MODULE_AUDIO = 0x08,
  SYS_MODULE_EVENTS = 0x10,    // event queue and clock
  SYS_MODULE_GRAPHICS = 0x20,
  SYS_MODULES_ALL = 0x3F,
};

// A partial start-up for tests, tools and benchmarks: a zero-filled engine
// record for a width x height display, the platform record, the backend
// (opened with options, or defaults, and selected) and the chosen modules in
// their fixed order. No window is made and no loop runs.
struct SysStartup {
  uint32_t modules = SYS_MODULES_ALL;
  const PlatformBackend* backend = nullptr;  // null: none (nothing the platform gives works)
  const PlatOptions* options = nullptr;      // for the backend's open; null: defaults
  const AppInterface* app = nullptr;         // the application the engine reaches; null: none
  int width = 240;
  int height = 320;
};
// False when the backend or a chosen module failed; SysStopModules still
// takes down what started.
bool SysStartModules(const SysStartup& startup);
void SysStopModules();       // the started modules in reverse, the record, the backend

// The first steps of every start: the engine record zero-filled for app and
// a width x height display, then the platform record. False when there is no
// memory for the platform record.
bool SysStartRecord(const AppInterface* app, int width, int height);

// The platform record: plain heap, zero-filled, no audio stream.
bool SysCreatePlatform();    // false when there is no memory
void SysFreePlatform();

// The application's routines; harmless answers while none runs.
const char* SysAppName();    // "" when none
const char* SysAppTitle();   // the window title: the table's title, else the name
void* SysAppPrefsImage();    // null when none
uint16_t SysAppPrefsSize();  // 0 when none
std::string SysAppPrefsName();  // the preferences file's name: the application's, else "<name>-preferences.dat"
bool SysAppPrefsValid(const void* image, uint16_t size);  // true when no application checks

// Tracked memory (engine-internal routines).
bool SysMemoryInit();        // false when the table cannot be made
void SysMemoryShutdown();    // frees every live block, then the table
void* SysAllocBlock(uint32_t size, uint32_t flags);  // null when full or refused
void SysCopy(void* dest, const void* source, uint16_t count);
uint16_t SysStringLength(const char* text);  // 0 for null
