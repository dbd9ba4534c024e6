// SPDX-License-Identifier: GPL-3.0-or-later
// SDL2 backend: one window showing the game's frame (or the whole display)
// at an integer scale, the keyboard and game controllers as the handheld's
// buttons, the left mouse button as the stylus, an SDL timer, and a queued
// SDL audio device.
#include <SDL.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "engine/platform/backend.h"
#include "engine/platform/options.h"

namespace {
struct SdlState {
  PlatOptions options;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  uint32_t timerEvent = 0;   // registered SDL event type of timer ticks
  SDL_TimerID timer = 0;
  PlatInput input;  // held[] is unused: SDL's own key state is asked
  uint16_t* frame = nullptr;
  int frameWidth = 0, frameHeight = 0;
  uint8_t view = PLAT_VIEW_FRAME;
  PlatViewRect area{};  // the part of the display the window shows
  int scale = 1;
  bool fullscreen = false;
  SDL_AudioDeviceID audio = 0;
  PlatAudioLevel level;   // the 8-bit mono stream on its way to the speaker
  bool leveled = false;   // the stream is 8-bit mono
  SDL_GameController* pads[4] = {};
  PlatControls controls;  // the controls file, read at open
};

// Null outside SdlOpen and SdlClose. The functions below use it without a check, so none of them
// may run before a successful open or after the close.
SdlState* gSdl = nullptr;

constexpr int kCloseWaitMs = 200;  // the longest a closing device plays out what it holds

// Keys outside the controls file: F5 to F7, which make key events of their
// own; letters give their capitals (name entry) unless a game button has them.
struct KeyMap {
  SDL_Scancode scancode;
  uint8_t vk;
};
constexpr KeyMap kTypingKeys[] = {
    {SDL_SCANCODE_F5, VK_F1 + 4}, {SDL_SCANCODE_F6, VK_F1 + 5}, {SDL_SCANCODE_F7, VK_F1 + 6},
};

// Gives the virtual key of a physical key, or -1 when it has none. The controls file is asked
// first, so a letter bound to a game button no longer types.
int VkOfScancode(SDL_Scancode code) {
  if (code < 0 || code >= PLAT_KEY_CODES) return -1;
  uint8_t control = gSdl->controls.key[code];
  if (control != CONTROL_NONE) return PlatControlKey(control);
  for (const KeyMap& k : kTypingKeys) {
    if (k.scancode == code) return k.vk;
  }
  // The scancode is a position on the keyboard; the keycode follows the user's layout, so letters
  // are the ones printed on the keys. For example 'q' (113) becomes 113 - 97 + 65 = 81, 'Q'.
  SDL_Keycode sym = SDL_GetKeyFromScancode(code);
  if (sym >= 'a' && sym <= 'z') return static_cast<int>(sym - 'a' + 'A');
  return -1;
}

// The range check comes first because the button number indexes controls.pad, and SdlKeyDown asks
// about every button SDL knows.
int VkOfPad(uint8_t button) {
  if (button >= PLAT_PAD_BUTTONS || gSdl->controls.pad[button] == CONTROL_NONE) return -1;
  return PlatControlKey(gSdl->controls.pad[button]);
}

void Push(uint16_t kind, uint16_t value = 0) { PlatInputPush(&gSdl->input, kind, value); }

// Room the window's frame and title bar take on the desktop.
constexpr int kFrameMarginW = 16;
constexpr int kFrameMarginH = 48;

int LargestScale() {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 2;
  return PlatViewFitScale(gSdl->area, usable.w - kFrameMarginW, usable.h - kFrameMarginH);
}

void ApplyScale(int scale) {
  if (scale < 1 || scale > LargestScale()) return;
  gSdl->scale = scale;
  if (!gSdl->fullscreen) SDL_SetWindowSize(gSdl->window, gSdl->area.w * scale, gSdl->area.h * scale);
}

// Where the view lands in the renderer's output: centred, at the largest
// whole scale that fits (the window's own size, or the screen in fullscreen).
PlatViewRect Placed() {
  int outW = 0, outH = 0;
  if (SDL_GetRendererOutputSize(gSdl->renderer, &outW, &outH) != 0) return PlatViewRect{};
  return PlatViewPlace(gSdl->area, PlatViewFitScale(gSdl->area, outW, outH), outW, outH);
}

// A window point as display pixels; (-1, -1) outside the picture, where the
// stylus touches nothing.
void MouseToDisplay(int wx, int wy, int16_t* x, int16_t* y) {
  int winW = 0, winH = 0, outW = 0, outH = 0;
  SDL_GetWindowSize(gSdl->window, &winW, &winH);
  if (gSdl->renderer == nullptr || SDL_GetRendererOutputSize(gSdl->renderer, &outW, &outH) != 0 || winW <= 0 ||
      winH <= 0) {
    outW = winW;
    outH = winH;
  }
  // a high-density display has more output pixels than window points
  const int px = winW > 0 ? wx * outW / winW : wx;
  const int py = winH > 0 ? wy * outH / winH : wy;
  PlatViewToDisplay(gSdl->area, Placed(), px, py, x, y);
}

// The flag flips before ApplyScale is called, since ApplyScale resizes the window only when the
// flag is off. The paint message asks the game to draw again at the new size.
void ToggleFullscreen() {
  gSdl->fullscreen = !gSdl->fullscreen;
  SDL_SetWindowFullscreen(gSdl->window, gSdl->fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  if (!gSdl->fullscreen) ApplyScale(gSdl->scale);
  Push(PMSG_PAINT);
}

void SaveScreenshot() {
  if (gSdl->frame == nullptr) return;
  std::string dir = PlatUserDataDir() + "/screenshots";
  PlatMakeDirs(dir);
  char stamp[32];
  std::time_t now = std::time(nullptr);
  std::tm parts{};
  gmtime_r(&now, &parts);
  std::strftime(stamp, sizeof stamp, "-%Y%m%d-%H%M%S.png", &parts);
  std::string path = dir + "/" + PlatProgramName() + stamp;
  if (PlatSavePng(path.c_str(), gSdl->frame, gSdl->frameWidth, gSdl->frameHeight)) {
    std::printf("%s: screenshot saved as %s\n", PlatProgramName(), path.c_str());
  } else {
    PlatReport("cannot save a screenshot in %s", dir.c_str());
  }
}

// Window keys of this backend, never seen by the game; true when taken.
bool HandleWindowKey(const SDL_KeyboardEvent& key) {
  SDL_Keycode sym = key.keysym.sym;
  bool alt = (key.keysym.mod & KMOD_ALT) != 0;
  if (sym == SDLK_F11 || (alt && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER))) {
    // Press and release are both taken, but only the first press acts; otherwise holding the key
    // would flip the mode with every repeat.
    if (key.type == SDL_KEYDOWN && key.repeat == 0) ToggleFullscreen();
    return true;
  }
  if (sym == SDLK_F12) {
    if (key.type == SDL_KEYDOWN && key.repeat == 0) SaveScreenshot();
    return true;
  }
  if (sym == SDLK_PAGEUP || sym == SDLK_PAGEDOWN) {
    // Repeats count here, so holding the key keeps stepping the scale until ApplyScale refuses.
    if (key.type == SDL_KEYDOWN) ApplyScale(gSdl->scale + (sym == SDLK_PAGEUP ? 1 : -1));
    return true;
  }
  return false;
}

// A controller plugged in (or there at start); one already open is left be,
// and one past the four slots is not played.
void OpenPad(int index) {
  // The index is only a place in SDL's current device list, while the instance id stays with the
  // controller as long as it is connected. Comparing ids makes a second call for the same
  // controller harmless, which OpenControllers relies on.
  SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
  for (SDL_GameController* pad : gSdl->pads) {
    if (pad != nullptr && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == id) return;
  }
  for (SDL_GameController*& pad : gSdl->pads) {
    if (pad == nullptr) {
      pad = SDL_GameControllerOpen(index);
      return;
    }
  }
}

// Takes an instance id, unlike OpenPad. Clearing the slot makes it free for the next controller.
void ClosePad(SDL_JoystickID id) {
  for (SDL_GameController*& pad : gSdl->pads) {
    if (pad != nullptr && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == id) {
      SDL_GameControllerClose(pad);
      pad = nullptr;
    }
  }
}

void Translate(const SDL_Event& ev) {
  switch (ev.type) {
    case SDL_QUIT:
      Push(PMSG_CLOSE);
      break;
    case SDL_WINDOWEVENT:
      switch (ev.window.event) {
        case SDL_WINDOWEVENT_CLOSE: Push(PMSG_CLOSE); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: Push(PMSG_ACTIVATE, 1); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: Push(PMSG_ACTIVATE, 0); break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED: Push(PMSG_PAINT); break;
        default: break;
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (HandleWindowKey(ev.key)) break;
      int vk = VkOfScancode(ev.key.keysym.scancode);
      if (vk >= 0) PlatInputKey(&gSdl->input, static_cast<uint8_t>(vk), ev.type == SDL_KEYDOWN);
      else if (ev.type == SDL_KEYUP) Push(PMSG_KEY_OTHER);
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      int vk = VkOfPad(ev.cbutton.button);
      if (vk >= 0) PlatInputKey(&gSdl->input, static_cast<uint8_t>(vk), ev.type == SDL_CONTROLLERBUTTONDOWN);
      break;
    }
    case SDL_CONTROLLERDEVICEADDED: OpenPad(ev.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: ClosePad(ev.cdevice.which); break;
    case SDL_MOUSEMOTION: {
      int16_t x = -1, y = -1;
      MouseToDisplay(ev.motion.x, ev.motion.y, &x, &y);
      if ((ev.motion.state & SDL_BUTTON_LMASK) != 0) PlatInputStylus(&gSdl->input, PMSG_MOUSE_MOVE, x, y);
      else PlatInputStylusAt(&gSdl->input, x, y);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (ev.button.button != SDL_BUTTON_LEFT) break;
      int16_t x = -1, y = -1;
      MouseToDisplay(ev.button.x, ev.button.y, &x, &y);
      PlatInputStylus(&gSdl->input, ev.type == SDL_MOUSEBUTTONDOWN ? PMSG_MOUSE_DOWN : PMSG_MOUSE_UP, x, y);
      break;
    }
    default:
      if (ev.type == gSdl->timerEvent) Push(PMSG_TIMER);
      break;
  }
}

// Empties SDL's event queue into ours without waiting. SDL_PollEvent also refreshes the keyboard,
// mouse and controller state that SdlKeyDown reads.
void PumpAll() {
  SDL_Event ev;
  while (SDL_PollEvent(&ev) != 0) Translate(ev);
}

// SDL calls this on its timer thread. It therefore touches only SDL's own queue, which takes
// pushes from other threads, and leaves gSdl->queue to Translate. Returning the interval keeps the
// timer running; 0 would end it.
uint32_t TimerTick(uint32_t interval, void*) {
  SDL_Event ev;
  SDL_zero(ev);
  ev.type = gSdl->timerEvent;
  SDL_PushEvent(&ev);
  return interval;
}

// Game controllers: SDL's own database (built into Debian's libsdl2, with
// SDL_GAMECONTROLLERCONFIG and SDL_GAMECONTROLLERCONFIG_FILE on top), then
// the player's gamecontrollerdb.txt in the config folder. Controllers
// connected at start arrive as added events, like those plugged in later;
// those that only the player's file names are opened here.
void OpenControllers() {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    PlatReport("no game controllers: %s", SDL_GetError());
    return;
  }
  std::string dir = PlatConfigDir();
  std::string db = dir + "/gamecontrollerdb.txt";
  struct stat info;
  if (dir.empty() || stat(db.c_str(), &info) != 0) return;
  if (SDL_GameControllerAddMappingsFromFile(db.c_str()) < 0) {
    PlatReport("cannot read %s: %s", db.c_str(), SDL_GetError());
    return;
  }
  for (int i = 0; i < SDL_NumJoysticks(); i++) {
    if (SDL_IsGameController(i)) OpenPad(i);
  }
}

// SDL falls back to its offscreen driver when no display answers, and a game
// would run there unseen: only a driver asked for by name may draw nowhere.
bool SdlDrawsSomewhere() {
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (driver == nullptr) return false;
  const bool unseen = SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0;
  return !unseen || (asked != nullptr && SDL_strcasecmp(asked, driver) == 0);
}

bool SdlOpen(const PlatOptions& options) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
    PlatReport("cannot open a display: %s", SDL_GetError());
    return false;
  }
  if (!SdlDrawsSomewhere()) {
    PlatReport("cannot open a display: neither DISPLAY nor WAYLAND_DISPLAY names one");
    SDL_Quit();
    return false;
  }
  PlatHangupCatch();  // SDL makes SIGINT and SIGTERM a quit; a closed terminal quits the same way
  gSdl = new SdlState;
  gSdl->options = options;
  PlatControlsLoad(&gSdl->controls);
  OpenControllers();
  gSdl->timerEvent = SDL_RegisterEvents(1);
  if (!options.recordPath.empty() && !PlatRecordOpen(options.recordPath)) {
    PlatReport("cannot write %s", options.recordPath.c_str());
  }
  return true;
}

// Controllers are closed while SDL is still up. The window and the frame have their own destroy
// functions, which need gSdl, so those calls come before this one.
void SdlClose() {
  for (SDL_GameController* pad : gSdl->pads) {
    if (pad != nullptr) SDL_GameControllerClose(pad);
  }
  PlatRecordClose();
  delete gSdl;
  gSdl = nullptr;
  SDL_Quit();
}

PlatWindowResult SdlCreateWindow(const char* title) {
  if (!PlatSingleInstanceTake()) return PLAT_WINDOW_ELSEWHERE;
  SdlState& s = *gSdl;
  // the command line first, then what the window was when the game last ended
  const PlatWindowPrefs remembered = PlatWindowPrefsLoad();
  s.view = s.options.view != PLAT_VIEW_UNSET ? s.options.view
           : remembered.view != PLAT_VIEW_UNSET ? remembered.view
                                                : uint8_t(PLAT_VIEW_FRAME);
  s.area = PlatViewArea(s.view, s.options.width, s.options.height);
  const int largest = LargestScale();
  // a remembered scale belongs to the view it was chosen in (a file without a
  // view is from before the frame view: its scale was the whole display's)
  const uint8_t rememberedView = remembered.view != PLAT_VIEW_UNSET ? remembered.view : uint8_t(PLAT_VIEW_DISPLAY);
  const int kept = s.view == rememberedView ? remembered.scale : 0;
  s.scale = s.options.scale != 0 ? s.options.scale : kept != 0 ? kept : largest;
  if (s.options.scale == 0 && s.scale > largest) s.scale = largest;
  s.window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.area.w * s.scale,
                              s.area.h * s.scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (s.window == nullptr) {
    PlatReport("cannot open a window: %s", SDL_GetError());
    PlatSingleInstanceRelease();
    return PLAT_WINDOW_FAILED;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  s.renderer = SDL_CreateRenderer(s.window, -1, 0);
  if (s.renderer == nullptr) {
    PlatReport("cannot draw in the window: %s", SDL_GetError());
    SDL_DestroyWindow(s.window);
    s.window = nullptr;
    PlatSingleInstanceRelease();
    return PLAT_WINDOW_FAILED;
  }
  if (s.options.fullscreen || remembered.fullscreen) ToggleFullscreen();
  SDL_RaiseWindow(s.window);
  return PLAT_WINDOW_OPEN;
}

void SdlDestroyWindow() {
  SdlState& s = *gSdl;
  if (s.window != nullptr) PlatWindowPrefsSave(PlatWindowPrefs{s.scale, s.fullscreen, s.view});
  if (s.texture != nullptr) SDL_DestroyTexture(s.texture);
  if (s.renderer != nullptr) SDL_DestroyRenderer(s.renderer);
  if (s.window != nullptr) SDL_DestroyWindow(s.window);
  s.texture = nullptr;
  s.renderer = nullptr;
  s.window = nullptr;
  PlatSingleInstanceRelease();
  Push(PMSG_QUIT);
}

bool SdlWaitMessage(PlatMessage* out) {
  SdlState& s = *gSdl;
  while (s.input.queue.empty()) {
    SDL_Event ev;
    if (SDL_WaitEventTimeout(&ev, 100) != 0) Translate(ev);
    if (PlatHangupTaken()) Push(PMSG_CLOSE);
    if (PlatSingleInstanceRaiseRequested() && s.window != nullptr) {
      SDL_RestoreWindow(s.window);
      SDL_RaiseWindow(s.window);
    }
  }
  PlatInputTake(&s.input, out);
  PlatRecordMessage(*out);
  return true;
}

// Input messages a poll takes away are input all the same: they are recorded.
void RecordRemoved(const PlatMessage& message) {
  if (message.kind != PMSG_TIMER) PlatRecordMessage(message);
}

int SdlRemoveMessages(bool (*match)(uint16_t kind), int most) {
  PumpAll();
  return PlatInputRemove(&gSdl->input, match, most, RecordRemoved);
}

void SdlPostMessage(const PlatMessage& message) { PlatInputPost(&gSdl->input, message); }

// Reads the state of this moment from SDL, so it is only as fresh as the last pump; SdlKeyHeld
// pumps before calling it. Several keys and buttons may share one virtual key, so all are searched
// until one is down.
bool SdlKeyDown(uint8_t vk) {
  if (vk == VK_LBUTTON) return (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK) != 0;
  int count = 0;
  const Uint8* state = SDL_GetKeyboardState(&count);
  for (int code = 0; code < count && code < PLAT_KEY_CODES; code++) {
    if (state[code] != 0 && VkOfScancode(static_cast<SDL_Scancode>(code)) == vk) return true;
  }
  for (SDL_GameController* pad : gSdl->pads) {
    if (pad == nullptr) continue;
    for (int button = 0; button < SDL_CONTROLLER_BUTTON_MAX; button++) {
      if (VkOfPad(static_cast<uint8_t>(button)) == vk &&
          SDL_GameControllerGetButton(pad, static_cast<SDL_GameControllerButton>(button)) != 0) {
        return true;
      }
    }
  }
  return false;
}

bool SdlKeyHeld(uint8_t vk) {
  PumpAll();
  return PlatInputAsk(&gSdl->input, vk, SdlKeyDown(vk));
}

void SdlLastMessagePos(int16_t* x, int16_t* y) { PlatInputLastPos(&gSdl->input, x, y); }

// Returns 0 when no timer runs, for a zero period as well as for a failure in SDL. SdlStopTimer
// accepts that 0.
uint32_t SdlStartTimer(uint32_t periodMs) {
  if (periodMs == 0) return 0;
  gSdl->timer = SDL_AddTimer(periodMs, TimerTick, nullptr);
  return gSdl->timer != 0 ? static_cast<uint32_t>(gSdl->timer) : 0;
}

void SdlStopTimer(uint32_t id) {
  if (id != 0) SDL_RemoveTimer(static_cast<SDL_TimerID>(id));
  gSdl->timer = 0;
}

// Makes the bitmap the game draws into and a texture of the same size for showing it. The bitmap
// stays owned here, is freed by SdlDestroyFrame, and does not start out cleared. On failure
// nothing is left allocated.
uint16_t* SdlCreateFrame(int width, int height) {
  SdlState& s = *gSdl;
  if (s.renderer == nullptr) return nullptr;
  s.texture = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, width, height);
  if (s.texture == nullptr) return nullptr;
  s.frame = new (std::nothrow) uint16_t[static_cast<size_t>(width) * height];
  if (s.frame == nullptr) {
    SDL_DestroyTexture(s.texture);
    s.texture = nullptr;
    return nullptr;
  }
  s.frameWidth = width;
  s.frameHeight = height;
  return s.frame;
}

void SdlDestroyFrame() {
  SdlState& s = *gSdl;
  if (s.texture != nullptr) SDL_DestroyTexture(s.texture);
  delete[] s.frame;
  s.texture = nullptr;
  s.frame = nullptr;
}

void SdlShowFrame(int x, int y, int width, int height) {
  SdlState& s = *gSdl;
  if (s.texture == nullptr || s.frame == nullptr) return;
  SDL_Rect rect{x, y, width, height};
  SDL_Rect whole{0, 0, s.frameWidth, s.frameHeight};
  if (!SDL_IntersectRect(&rect, &whole, &rect)) return;
  const uint16_t* first = s.frame + static_cast<size_t>(rect.y) * s.frameWidth + rect.x;
  SDL_UpdateTexture(s.texture, &rect, first, s.frameWidth * 2);
  // the view's part of the display only: what the game draws outside its
  // frame is cut at the frame's edge
  const SDL_Rect area{s.area.x, s.area.y, s.area.w, s.area.h};
  const PlatViewRect placed = Placed();
  const SDL_Rect to{placed.x, placed.y, placed.w, placed.h};
  SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
  SDL_RenderClear(s.renderer);
  SDL_RenderCopy(s.renderer, s.texture, &area, &to);
  SDL_RenderPresent(s.renderer);
}

bool SdlOpenAudio(const PlatAudioSpec& spec) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    PlatReport("cannot open the audio device: %s", SDL_GetError());
    return false;
  }
  SDL_AudioSpec want;
  SDL_zero(want);
  want.freq = static_cast<int>(spec.rate);
  want.format = spec.bits == 8 ? AUDIO_U8 : AUDIO_S16SYS;
  want.channels = static_cast<Uint8>(spec.channels);
  want.samples = static_cast<Uint16>(spec.frames);  // the device's buffer matches the stream's
  SDL_AudioSpec have;
  gSdl->audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (gSdl->audio == 0) {
    PlatReport("cannot open the audio device: %s", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  SDL_PauseAudioDevice(gSdl->audio, 0);
  PlatLevelReset(&gSdl->level);
  gSdl->leveled = spec.bits == 8 && spec.channels == 1;
  return true;
}

void SdlPutAudio(const uint8_t* data, uint32_t bytes) { SDL_QueueAudio(gSdl->audio, data, bytes); }

void SdlCloseAudio() {
  if (gSdl->audio != 0) {
    // what the device holds plays out down to silence before it closes
    if (gSdl->leveled) PlatLevelStop(&gSdl->level, SdlPutAudio);
    for (int waited = 0; waited < kCloseWaitMs && SDL_GetQueuedAudioSize(gSdl->audio) > 0; waited++) SDL_Delay(1);
    SDL_CloseAudioDevice(gSdl->audio);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  gSdl->audio = 0;
}

void SdlQueueAudio(const uint8_t* data, uint32_t bytes) {
  if (gSdl->audio == 0) return;
  if (gSdl->leveled) {
    PlatLevelQueue(&gSdl->level, data, bytes, SdlPutAudio);
  } else {
    SDL_QueueAudio(gSdl->audio, data, bytes);
  }
}

// Bytes still waiting in SDL's queue, not counting what has already been handed to the device.
uint32_t SdlQueuedAudio() { return gSdl->audio != 0 ? SDL_GetQueuedAudioSize(gSdl->audio) : 0; }

// The device plays on either way: stopped, it plays what it holds and then
// the ramp down to silence.
void SdlPauseAudio(bool paused) {
  if (gSdl->audio != 0 && paused && gSdl->leveled) PlatLevelStop(&gSdl->level, SdlPutAudio);
}

uint32_t SdlAudioBufferFrames(uint32_t rate) { return PlatShortAudioFrames(rate); }

// SDL lowers the thread's nice value, through RealtimeKit where the user
// may not; refused without either.
bool SdlRaiseThreadPriority() { return SDL_SetThreadPriority(SDL_THREAD_PRIORITY_HIGH) == 0; }

void SdlMessageBox(const char* title, const char* text) {
  // Before the window is made the pointer is null, and SDL then shows the box without a parent.
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title, text, gSdl->window);
}

bool SdlControlsCard(PlatCard* card) {
  PlatControlsCard(gSdl->controls, card);
  return true;
}

const PlatformBackend kSdl = {
    .name = "sdl2",
    .open = SdlOpen,
    .close = SdlClose,
    .createWindow = SdlCreateWindow,
    .destroyWindow = SdlDestroyWindow,
    .waitMessage = SdlWaitMessage,
    .removeMessages = SdlRemoveMessages,
    .postMessage = SdlPostMessage,
    .keyHeld = SdlKeyHeld,
    .lastMessagePos = SdlLastMessagePos,
    .startTimer = SdlStartTimer,
    .stopTimer = SdlStopTimer,
    .clock100ns = PlatRealClock100ns,
    .createFrame = SdlCreateFrame,
    .destroyFrame = SdlDestroyFrame,
    .showFrame = SdlShowFrame,
    .openAudio = SdlOpenAudio,
    .closeAudio = SdlCloseAudio,
    .queueAudio = SdlQueueAudio,
    .queuedAudio = SdlQueuedAudio,
    .pauseAudio = SdlPauseAudio,
    .audioBufferFrames = SdlAudioBufferFrames,
    .raiseThreadPriority = SdlRaiseThreadPriority,
    .messageBox = SdlMessageBox,
    .controlsCard = SdlControlsCard,
};
}  // namespace

const PlatformBackend* PlatSdlBackend() { return &kSdl; }
// The web backend defines a function of the same name, so a program links one of the two.
const PlatformBackend* PlatWindowBackend() { return &kSdl; }
