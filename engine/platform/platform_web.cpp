// SPDX-License-Identifier: GPL-3.0-or-later
// Web page backend (WebAssembly build): the page's own layer in JavaScript
// (web/page.js) puts the frame bitmap (RGBA bytes, as a canvas takes them)
// into a <canvas>, plays the audio stream through Web Audio, turns keys,
// pointers and touches (and its on-screen buttons) into input records, and
// keeps the preferences file in IndexedDB. This side feeds the page's input records to the input core
// (engine/platform/backend.h), keeps the timer, and gives the page back to
// the browser whenever it waits.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <new>

#include "engine/platform/backend.h"
#include "engine/platform/options.h"
#include "engine/platform/web.h"

namespace {

// Input records from the page: kind, value, x, y (int16 each).
enum WebInputKind : int16_t {
  WEB_KEY_DOWN = 1,   // value: virtual key
  WEB_KEY_UP = 2,
  WEB_STYLUS_DOWN = 3,  // x, y: display pixels
  WEB_STYLUS_MOVE = 4,
  WEB_STYLUS_UP = 5,
  WEB_HIDDEN = 6,     // the page was hidden
  WEB_SHOWN = 7,
  WEB_KEY_OTHER = 8,  // a key that plays no button was let go
};
constexpr int kRecordWords = 4;
constexpr int kInputMax = PLAT_WEB_INPUT_MAX;

struct WebState {
  PlatOptions options;
  PlatInput input;
  uint32_t timerPeriod = 0;     // ms; 0 when no timer runs
  double nextTimerMs = 0;       // when the next timer message is due (page clock, ms)
  uint32_t timersGiven = 0;     // timer messages so far
  // a stepped timer's virtual clock: seconds at its start (-1: the real
  // clock), ms since, and when the next timer message is due
  double stepSeconds = -1;
  uint64_t stepNowMs = 0, stepNextMs = 0;
  int stylusPolls = 0;          // stylus polls since the last message was taken
  PlatTickTimes tickTimes;      // on the page's clock
  bool waiting = false;         // the message wait sleeps: between two messages
  uint32_t* frame = nullptr;    // the frame bitmap: RGBA bytes, which the page puts into its canvas as they are
  int frameWidth = 0, frameHeight = 0;
  PlatAudioLevel level;             // the stream on its way to the speaker
  PlatWebPass audioPass = nullptr;  // the mixing pass; null when none runs
  void* audioPassData = nullptr;
  int16_t records[kInputMax * kRecordWords] = {};  // input records as the page hands them over
};

WebState* gWeb = nullptr;

// The page's layer (web/page.js) as Module.quib.
EM_JS(int, web_open, (int width, int height), { return Module.quib.open(width, height) ? 1 : 0; });
EM_JS(void, web_close, (), { Module.quib.closed(); });
EM_JS(void, web_set_title, (const char* title), { Module.quib.setTitle(UTF8ToString(title)); });
EM_JS(int, web_take_input, (int16_t* out, int most), { return Module.quib.takeInput(out, most); });
EM_JS(void, web_show_frame, (const uint32_t* pixels, int frameWidth, int frameHeight, int x, int y, int width,
                             int height),
      { Module.quib.showFrame(pixels, frameWidth, frameHeight, x, y, width, height); });
EM_JS(void, web_frame_gone, (), { Module.quib.frameGone(); });
EM_JS(void, web_tick_time, (double ms), { Module.quib.tickTime(ms); });
EM_JS(double, web_step_clock, (), { return Module.quib.stepClock(); });
EM_JS(int, web_step_limit, (), { return Module.quib.stepLimit(); });
EM_JS(void, web_step_settled, (int ticks), { Module.quib.stepSettled(ticks); });
EM_JS(int, web_audio_open, (int rate, int frames), { return Module.quib.audioOpen(rate, frames) ? 1 : 0; });
EM_JS(void, web_audio_close, (), { Module.quib.audioClose(); });
EM_JS(void, web_audio_queue, (const uint8_t* data, int bytes), { Module.quib.audioQueue(data, bytes); });
EM_JS(int, web_audio_queued, (), { return Module.quib.audioQueued(); });
EM_JS(void, web_audio_pause, (int paused), { Module.quib.audioPause(paused !== 0); });
EM_JS(int, web_card, (), { return Module.quib.card(); });
EM_JS(void, web_message_box, (const char* title, const char* text),
      { Module.quib.messageBox(UTF8ToString(title), UTF8ToString(text)); });

void Push(uint16_t kind, uint16_t value = 0) { PlatInputPush(&gWeb->input, kind, value); }

void Apply(int16_t kind, int16_t value, int16_t x, int16_t y) {
  PlatInput* in = &gWeb->input;
  const uint8_t vk = static_cast<uint8_t>(value);
  switch (kind) {
    case WEB_KEY_DOWN:
    case WEB_KEY_UP:
      // the browser's repeats, and a release of a key not held, change nothing
      if (in->held[vk] != (kind == WEB_KEY_DOWN)) PlatInputKey(in, vk, kind == WEB_KEY_DOWN);
      break;
    case WEB_STYLUS_DOWN:
      PlatInputStylus(in, PMSG_MOUSE_DOWN, x, y);
      break;
    case WEB_STYLUS_MOVE:
      if (in->held[VK_LBUTTON]) PlatInputStylus(in, PMSG_MOUSE_MOVE, x, y);
      else PlatInputStylusAt(in, x, y);
      break;
    case WEB_STYLUS_UP:
      PlatInputStylus(in, PMSG_MOUSE_UP, x, y);
      break;
    case WEB_HIDDEN:
      Push(PMSG_ACTIVATE, 0);
      break;
    case WEB_SHOWN:
      Push(PMSG_ACTIVATE, 1);
      break;
    case WEB_KEY_OTHER:
      Push(PMSG_KEY_OTHER);
      break;
    default:
      break;  // unknown records are dropped
  }
}

// Everything the page has gathered since the last call. The page's events
// (and its poll of the game controllers) run only while the program sleeps,
// so the message wait takes them, and so does a poll that sleeps; the other
// polls within a message would find nothing new.
void TakeInput() {
  WebState& s = *gWeb;
  for (;;) {
    const int count = web_take_input(s.records, kInputMax);
    for (int i = 0; i < count && i < kInputMax; i++) {
      const int16_t* r = s.records + i * kRecordWords;
      Apply(r[0], r[1], r[2], r[3]);
    }
    if (count < kInputMax) return;
  }
}

// One timer message once a period has passed; a page held up (hidden, busy)
// catches up with a single message, as the window drops waiting ones anyway.
// A page that steps the timer (a test playing a script) gives its limit
// instead: timer messages come at once, up to that many, each a period
// later on the virtual clock, and each once the queue is empty (a second
// one queued would be dropped as the first is handled).
void CheckTimer(double now, int stepLimit) {
  WebState& s = *gWeb;
  if (s.timerPeriod == 0) return;
  if (stepLimit >= 0) {
    if (s.input.queue.empty() && s.timersGiven < static_cast<uint32_t>(stepLimit)) {
      Push(PMSG_TIMER);
      s.timersGiven++;
      s.stepNowMs = s.stepNextMs;
      s.stepNextMs += s.timerPeriod;
    }
    return;
  }
  if (now < s.nextTimerMs) return;
  Push(PMSG_TIMER);
  s.timersGiven++;
  s.nextTimerMs += s.timerPeriod;
  if (s.nextTimerMs <= now) s.nextTimerMs = now + s.timerPeriod;
}

void RunAudioPass() {
  if (gWeb->audioPass != nullptr) gWeb->audioPass(gWeb->audioPassData);
}

bool WebOpen(const PlatOptions& options) {
  if (web_open(options.width, options.height) == 0) {
    PlatReport("the page has no canvas");
    return false;
  }
  gWeb = new WebState;
  gWeb->options = options;
  gWeb->stepSeconds = web_step_clock();
  return true;
}

void WebClose() {
  delete gWeb;
  gWeb = nullptr;
  web_close();
}

PlatWindowResult WebCreateWindow(const char* title) {
  web_set_title(title != nullptr ? title : "");
  return PLAT_WINDOW_OPEN;
}

void WebDestroyWindow() { Push(PMSG_QUIT); }

// Takes the page's input, the timer and the audio pass until a message is
// there, sleeping (the page runs meanwhile) at most PLAT_WEB_WAIT_MS at a time.
bool WebWaitMessage(PlatMessage* out) {
  WebState& s = *gWeb;
  const double tickMs = PlatTickEnded(&s.tickTimes, emscripten_get_now());
  if (tickMs >= 0) web_tick_time(tickMs);  // how long the page took for a tick
  for (;;) {
    TakeInput();
    const double now = emscripten_get_now();
    const int stepLimit = web_step_limit();
    CheckTimer(now, stepLimit);
    RunAudioPass();
    if (!s.input.queue.empty()) break;
    double wait = PLAT_WEB_WAIT_MS;
    if (stepLimit >= 0) {
      web_step_settled(static_cast<int>(s.timersGiven));  // all given has been handled
      wait = 1;
    } else if (s.timerPeriod != 0 && s.nextTimerMs - now < wait) {
      wait = s.nextTimerMs - now;
    }
    s.waiting = true;
    emscripten_sleep(wait < 1 ? 1u : static_cast<unsigned>(wait));
    s.waiting = false;
  }
  PlatInputTake(&s.input, out);
  s.stylusPolls = 0;
  PlatTickTaken(&s.tickTimes, out->kind, emscripten_get_now());
  return true;
}

int WebRemoveMessages(bool (*match)(uint16_t kind), int most) {
  return PlatInputRemove(&gWeb->input, match, most);
}

void WebPostMessage(const PlatMessage& message) { PlatInputPost(&gWeb->input, message); }

// Held now, or pressed since the key was last asked. A stylus asked again and
// again within one message is a busy wait for its lift: the page gets a
// moment to deliver it.
bool WebKeyHeld(uint8_t vk) {
  WebState& s = *gWeb;
  if (vk == VK_LBUTTON && s.input.held[VK_LBUTTON] && ++s.stylusPolls > 1) {
    emscripten_sleep(PLAT_WEB_POLL_SLEEP_MS);
    TakeInput();
    RunAudioPass();
  }
  return PlatInputAsk(&s.input, vk, s.input.held[vk]);
}

void WebLastMessagePos(int16_t* x, int16_t* y) { PlatInputLastPos(&gWeb->input, x, y); }

uint32_t WebStartTimer(uint32_t periodMs) {
  if (periodMs == 0) return 0;
  gWeb->timerPeriod = periodMs;
  gWeb->nextTimerMs = emscripten_get_now() + periodMs;
  gWeb->stepNextMs = gWeb->stepNowMs + periodMs;
  return 1;
}

void WebStopTimer(uint32_t) { gWeb->timerPeriod = 0; }

uint64_t WebClock100ns() {
  if (gWeb->stepSeconds >= 0) return PlatVirtualClock100ns(static_cast<uint64_t>(gWeb->stepSeconds), gWeb->stepNowMs);
  return PlatRealClock100ns();
}

uint32_t* WebCreateFrame(int width, int height) {
  WebState& s = *gWeb;
  s.frame = new (std::nothrow) uint32_t[static_cast<size_t>(width) * height]();
  if (s.frame == nullptr) return nullptr;
  s.frameWidth = width;
  s.frameHeight = height;
  return s.frame;
}

void WebDestroyFrame() {
  web_frame_gone();
  delete[] gWeb->frame;
  gWeb->frame = nullptr;
  gWeb->frameWidth = gWeb->frameHeight = 0;
}

void WebShowFrame(int x, int y, int width, int height) {
  WebState& s = *gWeb;
  if (s.frame == nullptr) return;
  // clipped to the bitmap
  if (x < 0) width += x, x = 0;
  if (y < 0) height += y, y = 0;
  if (x + width > s.frameWidth) width = s.frameWidth - x;
  if (y + height > s.frameHeight) height = s.frameHeight - y;
  if (width <= 0 || height <= 0) return;
  web_show_frame(s.frame, s.frameWidth, s.frameHeight, x, y, width, height);
}

bool WebOpenAudio(const PlatAudioSpec& spec) {
  if (spec.bits != 8 || spec.channels != 1) return false;  // the page plays the game's 8-bit mono stream
  PlatLevelReset(&gWeb->level);
  return web_audio_open(static_cast<int>(spec.rate), static_cast<int>(spec.frames)) != 0;
}

void WebCloseAudio() { web_audio_close(); }

void WebPutAudio(const uint8_t* data, uint32_t bytes) { web_audio_queue(data, static_cast<int>(bytes)); }

void WebQueueAudio(const uint8_t* data, uint32_t bytes) { PlatLevelQueue(&gWeb->level, data, bytes, WebPutAudio); }

uint32_t WebQueuedAudio() {
  const int queued = web_audio_queued();
  return queued > 0 ? static_cast<uint32_t>(queued) : 0;
}

// Stopped, the page plays what it holds and then the ramp down to silence.
void WebPauseAudio(bool paused) {
  if (paused) PlatLevelStop(&gWeb->level, WebPutAudio);
  web_audio_pause(paused ? 1 : 0);
}

uint32_t WebAudioBufferFrames(uint32_t) { return PLAT_WEB_AUDIO_FRAMES; }

bool WebRaiseThreadPriority() { return false; }  // the page's one thread

void WebMessageBox(const char* title, const char* text) { web_message_box(title, text); }

// The page's keys are the desktop's defaults; a touch screen has its buttons.
bool WebControlsCard(PlatCard* card) {
  const bool touch = web_card() != 0;
  PlatCardAdd(card, "move", "arrow keys");
  PlatCardAdd(card, "jump", "space");
  PlatCardAdd(card, "action", "return");
  PlatCardAdd(card, "fire", "1");
  PlatCardAdd(card, "menu", "escape");
  if (touch) {
    PlatCardAdd(card, "", "");
    PlatCardAdd(card, "", "buttons on the screen");
    PlatCardAdd(card, "", "the pad to move   jump   fire   ok");
    PlatCardAdd(card, "", "menu at the top");
    PlatCardAdd(card, "", "touch the picture for the stylus");
    PlatCardFooter(card, "tap or press a key");
  } else {
    PlatCardAdd(card, "stylus", "mouse button");
    PlatCardAdd(card, "", "");
    PlatCardAdd(card, "", "or a game controller");
    PlatCardFooter(card, "press any key");
  }
  return true;
}

const PlatformBackend kWeb = {
    .name = "web",
    .open = WebOpen,
    .close = WebClose,
    .createWindow = WebCreateWindow,
    .destroyWindow = WebDestroyWindow,
    .waitMessage = WebWaitMessage,
    .removeMessages = WebRemoveMessages,
    .postMessage = WebPostMessage,
    .keyHeld = WebKeyHeld,
    .lastMessagePos = WebLastMessagePos,
    .startTimer = WebStartTimer,
    .stopTimer = WebStopTimer,
    .clock100ns = WebClock100ns,
    .createFrameRGBA = WebCreateFrame,
    .destroyFrame = WebDestroyFrame,
    .showFrame = WebShowFrame,
    .openAudio = WebOpenAudio,
    .closeAudio = WebCloseAudio,
    .queueAudio = WebQueueAudio,
    .queuedAudio = WebQueuedAudio,
    .pauseAudio = WebPauseAudio,
    .audioBufferFrames = WebAudioBufferFrames,
    .raiseThreadPriority = WebRaiseThreadPriority,
    .messageBox = WebMessageBox,
    .controlsCard = WebControlsCard,
};

}  // namespace

const PlatformBackend* PlatWindowBackend() { return &kWeb; }

void PlatWebSetAudioPass(PlatWebPass pass, void* data) {
  if (gWeb == nullptr) return;
  gWeb->audioPass = pass;
  gWeb->audioPassData = data;
}

bool PlatWebWaiting() { return gWeb != nullptr && gWeb->waiting; }
