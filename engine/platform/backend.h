// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers shared by the backends: the input core, the clocks, input
// recording, PNG frames, the single-instance lock and the level of the audio
// stream.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "engine/platform/platform.h"

// The input core, one in each backend's state: what the backend hears of
// the keys and the stylus becomes messages in its queue and key state here,
// and the engine's polls and message waits read it back.
struct PlatInput {
  std::deque<PlatMessage> queue;  // messages not yet taken, oldest first
  bool held[256] = {};            // virtual key (VK_LBUTTON: the stylus) down, as the backend last heard
  bool pressedSince[256] = {};    // went down since the key was last asked
  bool pressTaken = false;        // the message last taken is the stylus's press (its latch outlasts one poll)
  int16_t stylusX = 0, stylusY = 0;  // display pixels where the stylus was last seen
  int16_t lastX = 0, lastY = 0;      // where the last message taken happened
};

// A message at the stylus position.
void PlatInputPush(PlatInput* in, uint16_t kind, uint16_t value = 0);
void PlatInputPost(PlatInput* in, const PlatMessage& message);  // a message as it is
// A key went down or up: its state, its latch, and PMSG_KEY_DOWN or PMSG_KEY_UP.
void PlatInputKey(PlatInput* in, uint8_t vk, bool down);
// The stylus seen at (x, y), with no message.
void PlatInputStylusAt(PlatInput* in, int16_t x, int16_t y);
// The stylus at (x, y) with a message: PMSG_MOUSE_DOWN holds it (and sets
// its latch), PMSG_MOUSE_UP lets go, PMSG_MOUSE_MOVE only moves.
void PlatInputStylus(PlatInput* in, uint16_t kind, int16_t x, int16_t y);
// Held now (heldNow, the backend's answer), or pressed since the key was
// last asked, as the handheld's key state says: a tap between two polls is
// not lost. Clears the latch, except on the first poll of the stylus after
// its press's message is taken (the window's stylus event): a tap let go
// before the next tick is still read by that tick's poll.
bool PlatInputAsk(PlatInput* in, uint8_t vk, bool heldNow);
// The oldest message, which becomes the last message's position; false when
// the queue is empty.
bool PlatInputTake(PlatInput* in, PlatMessage* out);
// Removes at most `most` messages that match, telling `tell` (when given) of
// each; the count.
int PlatInputRemove(PlatInput* in, bool (*match)(uint16_t kind), int most,
                    void (*tell)(const PlatMessage& message) = nullptr);
void PlatInputLastPos(const PlatInput* in, int16_t* x, int16_t* y);

// How long the timer messages take to handle: from the taking of one to the
// next wait for a message, in ms of the backend's own clock.
struct PlatTickTimes {
  double startMs = -1;   // when the timer message being handled was taken; -1 when none
  uint32_t ticks = 0;    // timer messages handled
  double totalMs = 0;    // their time in all
  double mostMs = 0;     // the longest
};
// A message was taken at nowMs: a timer message starts a tick.
void PlatTickTaken(PlatTickTimes* times, uint16_t kind, double nowMs);
// The wait for the next message begins at nowMs: the tick's time when one
// was being handled (counted), else -1.
double PlatTickEnded(PlatTickTimes* times, double nowMs);

// Clocks in the backend table's unit, 100 ns since 1970 (UTC).
enum : uint64_t { PLAT_CLOCK_PER_SECOND = 10000000u, PLAT_CLOCK_PER_MS = 10000u };
uint64_t PlatRealClock100ns();                                  // the machine's clock
uint64_t PlatVirtualClock100ns(uint64_t startSeconds, uint64_t ms);  // ms after a start

// Input recording: every input message the window takes (or a poll
// removes), as a line of a headless script keyed by the timer messages taken.
bool PlatRecordOpen(const std::string& path);  // false when the file cannot be made
void PlatRecordMessage(const PlatMessage& message);
void PlatRecordClose();
// While held, nothing is recorded and timer messages are not counted: input
// the controls card takes never reaches the game, so a replay has none of it.
void PlatRecordHold(bool held);

bool PlatSavePng(const char* path, const uint16_t* pixels, int width, int height);  // 5-6-5 -> RGB PNG

// One running game per user: a lock in the runtime directory, and a socket
// beside it through which a second start asks the first to raise its window.
bool PlatSingleInstanceTake();           // false when another instance runs (it was asked to raise; told on stderr)
void PlatSingleInstanceRelease();
bool PlatSingleInstanceRaiseRequested(); // true once per request that arrived
// SIGHUP (the terminal closed) caught, and taken once as a request to quit.
void PlatHangupCatch();
bool PlatHangupTaken();  // true once after each SIGHUP

// Line by line through a config file's text.
std::string PlatTrim(const std::string& text);  // without surrounding blanks
bool PlatNextLine(const std::string& text, size_t* start, std::string* line);  // trimmed; false at the end
std::string PlatLineProblem(int line, const std::string& what);  // "line N: what"

// The audio stream's level on its way to a speaker (8-bit unsigned bytes):
// shifted so that its mean sits at the device's silence (128), the shift
// moving a level at a time; a start, a return after a stop or the end of a
// silence meets the level the device is at, and a stop ends on a ramp.
struct PlatAudioLevel {
  int32_t shift = 0;      // levels added to the mixer's bytes
  int32_t mean = 0;       // the bytes' slow mean, in 1/65536 levels
  int32_t slewWait = 0;   // samples until the shift may move again
  int32_t sameRun = 0;    // bytes in a row equal to lastIn
  uint8_t lastIn = 0;     // the mixer's last byte
  uint8_t last = 128;     // the last byte handed to the device
  uint8_t resting = 1;    // the device rests at silence: the next byte is met there
};
void PlatLevelReset(PlatAudioLevel* level);  // the device opens at rest
void PlatLevelFeed(PlatAudioLevel* level, const uint8_t* in, uint8_t* out, uint32_t count);
// The ramp from the last byte down to silence, at most `most` bytes, into
// out; the count (0 when the device already rests). The device then rests.
uint32_t PlatLevelTail(PlatAudioLevel* level, uint8_t* out, uint32_t most);
enum : uint32_t {
  PLAT_LEVEL_TAIL_MOST = 512,  // bytes of the longest ramp
  PLAT_LEVEL_PIECE = 512,      // bytes fed through the level at a time
};
// The backends' use: the stream's bytes through the level, handed on to the
// device by `put` a piece at a time; and, as the stream stops being fed, the
// ramp down to silence after what the device holds.
using PlatAudioPut = void (*)(const uint8_t* data, uint32_t bytes);
void PlatLevelQueue(PlatAudioLevel* level, const uint8_t* data, uint32_t bytes, PlatAudioPut put);
void PlatLevelStop(PlatAudioLevel* level, PlatAudioPut put);

// The window's view (window_view.cpp): the part of the display a window
// shows, at a whole scale, centred in what the window has to give.
struct PlatViewRect {
  int x, y, w, h;  // pixels
};
// The game's frame centred on a width x height display (the whole display
// when it is no larger), or the whole display.
PlatViewRect PlatViewArea(uint8_t view, int width, int height);  // view: PLAT_VIEW_FRAME or PLAT_VIEW_DISPLAY
// The largest whole scale at which area fits into roomW x roomH pixels; at least 1.
int PlatViewFitScale(const PlatViewRect& area, int roomW, int roomH);
// area at scale, centred in an outW x outH output (output pixels).
PlatViewRect PlatViewPlace(const PlatViewRect& area, int scale, int outW, int outH);
// An output pixel as a display pixel; false (and -1, -1) when it lies
// outside what is shown.
bool PlatViewToDisplay(const PlatViewRect& area, const PlatViewRect& placed, int px, int py, int16_t* x, int16_t* y);

// The controls card: a row of name and text (upper-cased and cut to fit);
// false when the card is full.
bool PlatCardAdd(PlatCard* card, const char* name, const std::string& text);
void PlatCardFooter(PlatCard* card, const char* text);
