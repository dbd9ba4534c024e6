// The platform layer: the services the engine relies on of the machine it
// runs on, behind one table of routines. Two backends fill it: SDL2 (a real
// window, keyboard, mouse-as-stylus, game controllers and audio) and headless
// (virtual clock, scripted input, frame and audio kept in memory).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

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
};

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

// What the program was asked to do at start.
struct PlatOptions {
  bool headless = false;
  int width = 240;            // display size in pixels
  int height = 320;
  int scale = 0;              // SDL window scale; 0 = the largest that fits
  bool fullscreen = false;
  std::string script;         // headless input script (text, not a path)
  uint32_t ticks = 0;         // headless: timer messages before a close; 0 = until the script quits
  std::string framesDir;      // headless: folder for saved frames
  std::vector<uint32_t> frameTicks;  // headless: ticks whose frame is saved as PNG
  std::string dataDir;        // overrides the user's data directory
  std::string recordPath;     // window: input is written here as a headless script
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

// The backend table. Every routine is called on the GUI thread, except the
// audio routines marked "mixing thread".
struct PlatformBackend {
  const char* name;
  bool (*open)(const PlatOptions& options);   // false: no display
  void (*close)();
  // window: false when another instance runs (it is raised instead)
  bool (*createWindow)(const char* title);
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
  void (*destroyFrame)();
  void (*showFrame)(int x, int y, int width, int height);  // copy a rectangle to the window
  // audio
  bool (*openAudio)(const PlatAudioSpec& spec);  // false: no device, run silent
  void (*closeAudio)();
  void (*queueAudio)(const uint8_t* data, uint32_t bytes);  // mixing thread
  uint32_t (*queuedAudio)();                      // bytes not yet played; mixing thread
  void (*pauseAudio)(bool paused);
  uint32_t (*audioBufferFrames)(uint32_t rate);   // frames per stream buffer at rate, the platform's choice
  // message box, modal
  void (*messageBox)(const char* title, const char* text);
};

// Removes at most `most` messages that match from a backend's queue, telling
// `removed` (when given) of each; the count.
int PlatQueueRemove(std::deque<PlatMessage>* queue, bool (*match)(uint16_t kind), int most,
                    void (*removed)(const PlatMessage& message) = nullptr);

const PlatformBackend* PlatSdlBackend();
const PlatformBackend* PlatHeadlessBackend();

// The active backend, chosen once by the program entry; null before.
void PlatSelect(const PlatformBackend* backend);
const PlatformBackend* Plat();

// Parses the command line; false with a message in error when it is wrong.
bool PlatParseOptions(int argc, char** argv, PlatOptions* options, std::string* error);

// Input recording: every input message the window takes (or a poll
// removes), as a line of a headless script keyed by the timer messages taken.
bool PlatRecordOpen(const std::string& path);  // false when the file cannot be made
void PlatRecordMessage(const PlatMessage& message);
void PlatRecordClose();

// Folders: the user's data directory for the game (created when missing),
// and the installed data directory.
std::string PlatUserDataDir();
std::string PlatInstallDataDir();
void PlatSetUserDataDir(const std::string& dir);   // tests point it at a scratch folder

// Headless inspection for tests and tools.
const uint16_t* PlatHeadlessFrame(int* width, int* height);  // the frame bitmap
uint32_t PlatHeadlessTick();                                 // timer messages so far
const std::vector<uint8_t>& PlatHeadlessAudio();             // bytes the device consumed
void PlatHeadlessAdvanceAudio(uint32_t ms);                  // consume queued audio for ms of virtual time
bool PlatSavePng(const char* path, const uint16_t* pixels, int width, int height);  // 5-6-5 -> RGB PNG
const char* PlatUsage();
bool PlatMakeDirs(const std::string& path);  // true when the folder exists afterwards

// Headless input script: what the player does, tick by tick.
//
//   # comment
//   TICK down KEY...     keys held from this tick on
//   TICK up KEY...       keys let go (a key-up message each)
//   TICK press KEY...    down at TICK, up at TICK + 1
//   TICK touch X Y       stylus down at display pixel (X, Y)
//   TICK move X Y        stylus moved (still down)
//   TICK lift            stylus lifted
//   TICK blur | focus    the window loses or gains the focus
//   TICK quit            the window is closed
//
// KEY is LEFT RIGHT UP DOWN RETURN ESCAPE SPACE F1..F9 0..9 A..Z APP1..APP6
// ACTION (key 0x86), or a number (a virtual key). Ticks count timer
// messages from 1; a line's input happens just before that tick.
enum HeadlessVerb : uint8_t {
  HS_DOWN,
  HS_UP,
  HS_TOUCH,
  HS_MOVE,
  HS_LIFT,
  HS_BLUR,
  HS_FOCUS,
  HS_QUIT,
};

struct HeadlessStep {
  uint32_t tick;
  HeadlessVerb verb;
  uint8_t key;     // HS_DOWN, HS_UP
  int16_t x, y;    // HS_TOUCH, HS_MOVE
};

// Steps sorted by tick, in script order within a tick; false with a message
// naming the line when the script is wrong.
bool HeadlessParseScript(const std::string& text, std::vector<HeadlessStep>* steps, std::string* error);
int HeadlessKeyByName(const std::string& name);  // virtual key, -1 when unknown
// True when a headless run of these options comes to an end by itself (a tick
// count, or a quit step or a released Escape in a script that parses).
bool PlatHeadlessEnds(const PlatOptions& options);

// One running game per user: a lock in the runtime directory, and a socket
// beside it through which a second start asks the first to raise its window.
bool PlatSingleInstanceTake();           // false when another instance runs (it was asked to raise)
void PlatSingleInstanceRelease();
bool PlatSingleInstanceRaiseRequested(); // true once per request that arrived
