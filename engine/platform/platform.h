// SPDX-License-Identifier: GPL-3.0-or-later
// The platform layer: the services the engine relies on of the machine it
// runs on, behind one table of routines. Three backends fill it: SDL2 (a real
// window, keyboard, mouse-as-stylus, game controllers and audio), headless
// (virtual clock, scripted input, frame and audio kept in memory) and, in a
// WebAssembly build, the web page (canvas, Web Audio, keys, touch).
#pragma once

#include <cstdint>

struct PlatOptions;  // engine/platform/options.h

// Virtual-key codes of the handheld, which the engine's key tables use.
enum : uint8_t {
  VK_RETURN = 0x0D,
  VK_ESCAPE = 0x1B,
  VK_SPACE = 0x20,
  VK_LEFT = 0x25,
  VK_UP = 0x26,
  VK_RIGHT = 0x27,
  VK_DOWN = 0x28,
  VK_F1 = 0x70,
  VK_F2 = 0x71,
  VK_F3 = 0x72,
  VK_F4 = 0x73,
  VK_F8 = 0x77,
  VK_F9 = 0x78,
  VK_ACTION86 = 0x86,
  VK_APP1 = 0xC1,  // application buttons 0xC1..0xC6
  VK_APP6 = 0xC6,
  VK_LBUTTON = 0x01,  // the stylus
};

// Platform messages, in the order of the platform's own message numbers.
enum PlatMessageKind : uint16_t {
  PMSG_NONE = 0,
  PMSG_ACTIVATE,    // value: 0 deactivated, 1 activated, 2 activated by a click
  PMSG_SET_FOCUS,
  PMSG_KILL_FOCUS,
  PMSG_PAINT,
  PMSG_CLOSE,
  PMSG_KEY_DOWN,    // value: virtual key
  PMSG_KEY_UP,      // value: virtual key
  PMSG_TIMER,
  PMSG_MOUSE_MOVE,  // x, y: display pixels
  PMSG_MOUSE_DOWN,
  PMSG_MOUSE_UP,
  PMSG_DESTROY,
  PMSG_QUIT,        // ends the message loop
  PMSG_KEY_OTHER,   // a key that plays no button was let go: only the controls card takes it
};

// The game's frame: all game drawing happens in a square of this side,
// centred on the display.
enum : int { PLAT_FRAME_SIZE = 160 };

// Ranges that the button and stylus polls remove one message of.
inline bool PlatIsKeyMessage(uint16_t kind) { return kind == PMSG_KEY_DOWN || kind == PMSG_KEY_UP; }
inline bool PlatIsMouseMessage(uint16_t kind) {
  return kind == PMSG_MOUSE_MOVE || kind == PMSG_MOUSE_DOWN || kind == PMSG_MOUSE_UP;
}

struct PlatMessage {
  uint16_t kind;   // PlatMessageKind
  uint16_t value;  // key or activation value
  int16_t x, y;    // display pixels where the message happened
};

// Audio output: a stream fed by whole buffers.
struct PlatAudioSpec {
  uint32_t rate;       // Hz: 22050
  uint16_t bits;       // 8
  uint16_t channels;   // 1
  uint32_t frames;     // sample frames per buffer the stream writes; the device's own buffer matches
};

enum : uint32_t {
  PLAT_AUDIO_POLL_MS = 10,   // the mixing thread writes at most one buffer per poll
};

// The stream buffer a desktop wants: the fewest frames, as a power of two,
// that last longer than one poll of the mixing thread (256 at 22,050 Hz,
// 11.6 ms), so that three queued buffers and the device's own stay within
// about 60 ms of an effect's tick.
inline uint32_t PlatShortAudioFrames(uint32_t rate) {
  uint32_t frames = 16;
  while (uint64_t(frames) * 1000 <= uint64_t(rate) * PLAT_AUDIO_POLL_MS) frames *= 2;
  return frames;
}

// What a backend's createWindow did.
enum PlatWindowResult : uint8_t {
  PLAT_WINDOW_OPEN = 0,    // the window is there
  PLAT_WINDOW_ELSEWHERE,   // another instance runs; it was asked to raise its window
  PLAT_WINDOW_FAILED,      // no window (the backend has said why on standard error)
};

// The controls card of a first start: rows of a name and what plays it
// ("JUMP", "SPACE"), in upper case; a row with an empty name is a line of
// its own. Texts longer than the fields are cut.
enum : int { PLAT_CARD_ROWS = 11, PLAT_CARD_NAME = 8, PLAT_CARD_TEXT = 40 };
struct PlatCardRow {
  char name[PLAT_CARD_NAME];
  char text[PLAT_CARD_TEXT];
};
struct PlatCard {
  int rows;                       // rows used
  PlatCardRow row[PLAT_CARD_ROWS];
  char footer[PLAT_CARD_TEXT];    // how to go on ("PRESS ANY KEY")
};

// The backend table. Every routine is called on the GUI thread, except the
// audio routines marked "mixing thread".
struct PlatformBackend {
  const char* name;
  bool (*open)(const PlatOptions& options);   // false: no display
  void (*close)();
  PlatWindowResult (*createWindow)(const char* title);
  void (*destroyWindow)();                    // queues PMSG_QUIT
  // messages
  bool (*waitMessage)(PlatMessage* out);      // blocks; false only on a broken platform
  int (*removeMessages)(bool (*match)(uint16_t kind), int most);  // count removed
  void (*postMessage)(const PlatMessage& message);
  // input state
  bool (*keyHeld)(uint8_t vk);               // held now, or pressed since last asked
  void (*lastMessagePos)(int16_t* x, int16_t* y);
  // timer and clock
  uint32_t (*startTimer)(uint32_t periodMs);  // id, 0 when refused
  void (*stopTimer)(uint32_t id);
  uint64_t (*clock100ns)();                   // UTC since 1970 in 100 ns units
  // frame bitmap: W x H 5-6-5 pixels, rows W * 2 bytes apart
  uint16_t* (*createFrame)(int width, int height);  // null when refused
  // a window that takes 32-bit pixels (the page): the frame bitmap as W x H
  // pixels of red, green, blue and alpha bytes, made in place of
  // createFrame's; null elsewhere. Null when refused.
  uint32_t* (*createFrameRGBA)(int width, int height);
  void (*destroyFrame)();  // the one made, either kind
  void (*showFrame)(int x, int y, int width, int height);  // copy a rectangle to the window
  // audio
  bool (*openAudio)(const PlatAudioSpec& spec);  // false: no device, run silent
  void (*closeAudio)();
  void (*queueAudio)(const uint8_t* data, uint32_t bytes);  // mixing thread
  uint32_t (*queuedAudio)();                      // bytes not yet played; mixing thread
  // the stream stops (true) or starts again (false) being fed; stopped, the
  // device plays out what it holds and then rests, without a step
  void (*pauseAudio)(bool paused);
  uint32_t (*audioBufferFrames)(uint32_t rate);   // frames per stream buffer at rate, the platform's choice
  bool (*raiseThreadPriority)();                  // the calling thread above normal; false: refused; mixing thread
  // message box, modal
  void (*messageBox)(const char* title, const char* text);
  // the controls card of a first start: fills card with this backend's keys
  // (and buttons); null, or false: no card (a headless run)
  bool (*controlsCard)(PlatCard* card);
};

const PlatformBackend* PlatSdlBackend();
const PlatformBackend* PlatHeadlessBackend();
// The backend with a display of this build: SDL2 on the desktop, the page's
// own layer in a browser (engine/platform/web.h).
const PlatformBackend* PlatWindowBackend();

// The active backend, chosen once by the program entry; null before.
void PlatSelect(const PlatformBackend* backend);
const PlatformBackend* Plat();
