// SPDX-License-Identifier: GPL-3.0-or-later
// Headless backend: no window and no audio device. A virtual clock moves
// exactly one timer period per timer message, input comes from a script,
// and the frame bitmap and the audio output stay in memory.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <mutex>

#include "engine/platform/backend.h"
#include "engine/platform/headless.h"

namespace {
// 2026-01-01 00:00:00 UTC, the virtual clock's start
constexpr uint64_t kStartSeconds = 1767225600u;
// stylus polls without a message in between that count as a busy wait
constexpr int kBusyPolls = 25;
constexpr uint32_t kIdleLimit = 100000;  // timer periods with no timer before a close

struct HeadlessState {
  PlatOptions options;
  std::vector<HeadlessStep> steps;
  size_t nextStep = 0;
  PlatInput input;
  uint64_t nowMs = 0;
  uint32_t timerPeriod = 0;   // ms, 0 when no timer runs
  uint64_t nextTimerMs = 0;
  uint32_t tick = 0;          // timer messages delivered
  uint32_t savedTick = 0;     // last tick whose frame was considered for saving
  uint32_t idle = 0;
  bool closed = false;
  bool windowOpen = false;
  int stylusPolls = 0;
  PlatTickTimes tickTimes;    // on the machine's steady clock
  std::vector<uint16_t> frame;
  int frameWidth = 0, frameHeight = 0;
  // audio, shared with the mixing thread
  std::mutex audioLock;
  bool audioOpen = false;
  PlatAudioSpec audioSpec{};
  std::deque<uint8_t> audioQueue;
  std::vector<uint8_t> audioPlayed;
  uint64_t audioRemainder = 0;  // rate * ms not yet turned into whole bytes
};

HeadlessState* gState = nullptr;
std::atomic<uint32_t> gRaisedThreads{0};  // asked from the mixing thread
std::string gTitle;  // of the last window made

void Push(uint16_t kind, uint16_t value = 0) { PlatInputPush(&gState->input, kind, value); }

void ApplyStep(const HeadlessStep& step) {
  PlatInput* in = &gState->input;
  switch (step.verb) {
    case HS_DOWN:
    case HS_UP:
      PlatInputKey(in, step.key, step.verb == HS_DOWN);
      break;
    case HS_TOUCH:
      PlatInputStylus(in, PMSG_MOUSE_DOWN, step.x, step.y);
      break;
    case HS_MOVE:
      PlatInputStylus(in, PMSG_MOUSE_MOVE, step.x, step.y);
      break;
    case HS_LIFT:
      PlatInputStylus(in, PMSG_MOUSE_UP, in->stylusX, in->stylusY);
      break;
    case HS_BLUR:
      Push(PMSG_ACTIVATE, 0);
      break;
    case HS_FOCUS:
      Push(PMSG_ACTIVATE, 1);
      break;
    case HS_QUIT:
      Push(PMSG_CLOSE);
      break;
  }
}

// The device plays rate bytes per second of virtual time.
void ConsumeAudio(uint64_t ms) {
  HeadlessState& s = *gState;
  std::lock_guard<std::mutex> hold(s.audioLock);
  if (!s.audioOpen) return;
  uint64_t total = s.audioRemainder + ms * s.audioSpec.rate;
  uint64_t bytes = total / 1000;
  s.audioRemainder = total % 1000;
  while (bytes > 0 && !s.audioQueue.empty()) {
    s.audioPlayed.push_back(s.audioQueue.front());
    s.audioQueue.pop_front();
    bytes--;
  }
}

void AdvanceTo(uint64_t ms) {
  if (ms <= gState->nowMs) return;
  uint64_t step = ms - gState->nowMs;
  gState->nowMs = ms;
  ConsumeAudio(step);
}

void ApplyStepsUpTo(uint32_t tick) {
  HeadlessState& s = *gState;
  while (s.nextStep < s.steps.size() && s.steps[s.nextStep].tick <= tick) ApplyStep(s.steps[s.nextStep++]);
}

// The frame bitmap as a tick left it, when that tick was asked for.
void SaveFrameOfTick(uint32_t tick) {
  HeadlessState& s = *gState;
  if (s.frame.empty()) return;
  for (uint32_t t : s.options.frameTicks) {
    if (t != tick) continue;
    char name[64];
    std::snprintf(name, sizeof name, "/frame-%05u.png", t);
    std::string dir = s.options.framesDir.empty() ? std::string(".") : s.options.framesDir;
    std::string path = dir + name;
    PlatMakeDirs(dir);
    if (!PlatSavePng(path.c_str(), s.frame.data(), s.frameWidth, s.frameHeight)) {
      PlatReport("cannot write %s", path.c_str());
    }
    return;
  }
}

// One period of the virtual clock: the script's input for the coming tick,
// then its timer message (or the close that ends a run of --ticks ticks).
void StepClock() {
  HeadlessState& s = *gState;
  if (s.tick != 0 && s.savedTick != s.tick) {
    SaveFrameOfTick(s.tick);
    s.savedTick = s.tick;
  }
  uint32_t period = s.timerPeriod != 0 ? s.timerPeriod : 40;
  if (s.timerPeriod == 0) s.nextTimerMs = s.nowMs + period;
  AdvanceTo(s.nextTimerMs);
  s.nextTimerMs += period;
  uint32_t coming = s.tick + 1;
  ApplyStepsUpTo(coming);
  if (s.options.ticks != 0 && s.tick >= s.options.ticks) {
    if (!s.closed) Push(PMSG_CLOSE);
    s.closed = true;
    return;
  }
  if (s.timerPeriod != 0) {
    s.tick = coming;
    Push(PMSG_TIMER);
  } else if (++s.idle > kIdleLimit && !s.closed) {
    Push(PMSG_CLOSE);
    s.closed = true;
  }
}

bool HlOpen(const PlatOptions& options) {
  std::string error;
  gState = new HeadlessState;
  gState->options = options;
  if (!HeadlessParseScript(options.script, &gState->steps, &error)) {
    PlatReport("script %s", error.c_str());
    delete gState;
    gState = nullptr;
    return false;
  }
  return true;
}

// The machine's steady clock, ms: what the ticks cost, apart from the virtual clock.
double WallMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void HlClose() {
  const PlatTickTimes& t = gState->tickTimes;
  if (gState->options.tickTimes) {
    PlatReport("%u ticks, %.4f ms a tick on average, %.3f ms at most", t.ticks,
               t.ticks != 0 ? t.totalMs / t.ticks : 0.0, t.mostMs);
  }
  delete gState;
  gState = nullptr;
}

PlatWindowResult HlCreateWindow(const char* title) {
  gTitle = title != nullptr ? title : "";
  gState->windowOpen = true;
  return PLAT_WINDOW_OPEN;
}

void HlDestroyWindow() {
  gState->windowOpen = false;
  Push(PMSG_QUIT);
}

bool HlWaitMessage(PlatMessage* out) {
  HeadlessState& s = *gState;
  if (s.options.tickTimes) PlatTickEnded(&s.tickTimes, WallMs());
  while (!PlatInputTake(&s.input, out)) StepClock();
  s.stylusPolls = 0;
  if (s.options.tickTimes) PlatTickTaken(&s.tickTimes, out->kind, WallMs());
  return true;
}

int HlRemoveMessages(bool (*match)(uint16_t kind), int most) { return PlatInputRemove(&gState->input, match, most); }

void HlPostMessage(const PlatMessage& message) { PlatInputPost(&gState->input, message); }

// A poll repeated within one tick is a busy wait: let the script's next
// stylus step happen now, or lift the stylus when the script has none.
void BusyWaitOnStylus() {
  HeadlessState& s = *gState;
  if (++s.stylusPolls < kBusyPolls) return;
  s.stylusPolls = 0;
  for (size_t i = s.nextStep; i < s.steps.size(); i++) {
    HeadlessVerb v = s.steps[i].verb;
    if (v == HS_TOUCH || v == HS_MOVE || v == HS_LIFT) {
      while (s.nextStep <= i) ApplyStep(s.steps[s.nextStep++]);
      return;
    }
  }
  s.input.held[VK_LBUTTON] = false;
  s.input.pressedSince[VK_LBUTTON] = false;
}

// Held now, or pressed since the key was last asked.
bool HlKeyHeld(uint8_t vk) {
  PlatInput* in = &gState->input;
  if (vk == VK_LBUTTON && in->held[VK_LBUTTON]) BusyWaitOnStylus();
  return PlatInputAsk(in, vk, in->held[vk]);
}

void HlLastMessagePos(int16_t* x, int16_t* y) { PlatInputLastPos(&gState->input, x, y); }

uint32_t HlStartTimer(uint32_t periodMs) {
  if (periodMs == 0) return 0;
  gState->timerPeriod = periodMs;
  gState->nextTimerMs = gState->nowMs + periodMs;
  return 1;
}

void HlStopTimer(uint32_t) { gState->timerPeriod = 0; }

uint64_t HlClock100ns() { return PlatVirtualClock100ns(kStartSeconds, gState->nowMs); }

uint16_t* HlCreateFrame(int width, int height) {
  gState->frameWidth = width;
  gState->frameHeight = height;
  gState->frame.assign(static_cast<size_t>(width) * height, 0);
  return gState->frame.data();
}

void HlDestroyFrame() {
  gState->frame.clear();
  gState->frameWidth = 0;
  gState->frameHeight = 0;
}

void HlShowFrame(int, int, int, int) {}

bool HlOpenAudio(const PlatAudioSpec& spec) {
  std::lock_guard<std::mutex> hold(gState->audioLock);
  gState->audioOpen = true;
  gState->audioSpec = spec;
  gState->audioQueue.clear();
  gState->audioPlayed.clear();
  return true;
}

void HlCloseAudio() {
  std::lock_guard<std::mutex> hold(gState->audioLock);
  gState->audioOpen = false;
  gState->audioQueue.clear();
}

void HlQueueAudio(const uint8_t* data, uint32_t bytes) {
  std::lock_guard<std::mutex> hold(gState->audioLock);
  if (!gState->audioOpen) return;
  gState->audioQueue.insert(gState->audioQueue.end(), data, data + bytes);
}

uint32_t HlQueuedAudio() {
  std::lock_guard<std::mutex> hold(gState->audioLock);
  return static_cast<uint32_t>(gState->audioQueue.size());
}

// The headless device plays what it holds either way, byte for byte.
void HlPauseAudio(bool) {}

// The desktop's buffer, so that the virtual clock measures the desktop's delay.
uint32_t HlAudioBufferFrames(uint32_t rate) { return PlatShortAudioFrames(rate); }

bool HlRaiseThreadPriority() {
  gRaisedThreads.fetch_add(1, std::memory_order_relaxed);
  return true;
}

// No box to show: SysDebugMessage has put its text on standard error already.
void HlMessageBox(const char*, const char*) {}

const PlatformBackend kHeadless = {
    .name = "headless",
    .open = HlOpen,
    .close = HlClose,
    .createWindow = HlCreateWindow,
    .destroyWindow = HlDestroyWindow,
    .waitMessage = HlWaitMessage,
    .removeMessages = HlRemoveMessages,
    .postMessage = HlPostMessage,
    .keyHeld = HlKeyHeld,
    .lastMessagePos = HlLastMessagePos,
    .startTimer = HlStartTimer,
    .stopTimer = HlStopTimer,
    .clock100ns = HlClock100ns,
    .createFrame = HlCreateFrame,
    .destroyFrame = HlDestroyFrame,
    .showFrame = HlShowFrame,
    .openAudio = HlOpenAudio,
    .closeAudio = HlCloseAudio,
    .queueAudio = HlQueueAudio,
    .queuedAudio = HlQueuedAudio,
    .pauseAudio = HlPauseAudio,
    .audioBufferFrames = HlAudioBufferFrames,
    .raiseThreadPriority = HlRaiseThreadPriority,
    .messageBox = HlMessageBox,
    .controlsCard = nullptr,  // no card: a headless run is the same wherever it runs
};
}  // namespace

const PlatformBackend* PlatHeadlessBackend() { return &kHeadless; }

const uint16_t* PlatHeadlessFrame(int* width, int* height) {
  if (gState == nullptr || gState->frame.empty()) return nullptr;
  *width = gState->frameWidth;
  *height = gState->frameHeight;
  return gState->frame.data();
}

uint32_t PlatHeadlessTick() { return gState != nullptr ? gState->tick : 0; }

const std::vector<uint8_t>& PlatHeadlessAudio() {
  static const std::vector<uint8_t> kNone;
  return gState != nullptr ? gState->audioPlayed : kNone;
}

uint32_t PlatHeadlessRaisedThreads() { return gRaisedThreads.load(std::memory_order_relaxed); }

void PlatHeadlessAdvanceAudio(uint32_t ms) {
  if (gState != nullptr) AdvanceTo(gState->nowMs + ms);
}

const char* PlatHeadlessTitle() { return gTitle.c_str(); }
