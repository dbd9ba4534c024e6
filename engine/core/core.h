// Engine core: the engine's records, module start-up and shutdown, tracked
// memory and the byte helpers.
#pragma once

#include <cstdint>

#include "engine/api/api.h"

struct AudioState;  // engine/audio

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
  uint16_t* framePixels; // the 5-6-5 frame bitmap, rows screenWidth * 2 bytes apart
  uint8_t active;        // 1 while the window is focused; ticks only then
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
  // converts a rectangle of a surface into the frame bitmap at (dx, dy); GfxConvert565
  void (*presentRoutine)(const Surface* surface, const GfxRect* rect, int16_t dx, int16_t dy);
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
};

EngineRecord* SysEngine();   // the one record

// Program entry, after the backend has been selected; returns 0.
int SysMain(int width, int height);  // display size in pixels

bool SysInitModules();       // every step runs; true only when all succeeded
void SysShutdownModules();   // reverse order; safe after a partial start

// Tracked memory (engine-internal routines).
bool SysMemoryInit();        // false when the table cannot be made
void SysMemoryShutdown();    // frees every live block, then the table
void* SysAllocBlock(uint32_t size, uint32_t flags);  // null when full or refused
void SysCopy(void* dest, const void* source, uint16_t count);
uint16_t SysStringLength(const char* text);  // 0 for null
