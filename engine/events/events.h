// SPDX-License-Identifier: GPL-3.0-or-later
// Events: the window and its message loop, the event queue, button and
// stylus input, the frame timer, the clock and the random generator.
#pragma once

#include <cstdint>

#include "engine/api/api.h"
#include "engine/platform/platform.h"

enum : uint16_t { EVT_QUEUE_SLOTS = 128 };

// Window and message loop.
PlatWindowResult SysCreateWindow();         // PLAT_WINDOW_OPEN, or why there is none
void SysDestroyWindow();
uint32_t SysWindowProc(const PlatMessage& message);  // 0 when handled
void SysRunLoop();                          // returns on the platform quit message

// Event queue.
bool EvtQueueInit();                        // false when the buffer cannot be allocated
void EvtQueueShutdown();
bool EvtPost(const Event* event);           // false: the queue was full and the event dropped
bool EvtPending();
void EvtNext(Event* out);                   // callers ask EvtPending first
bool EvtDispatch(const Event* event);       // the game's answer

// Input.
bool EvtTranslateKey(uint16_t key, Event* out);  // false: no event for this key
bool EvtMakeStylusEvent(Event* out);             // false: no stylus event, or off the display
void EvtGrabButtons();
void EvtReleaseButtons();

// The controls card of a first start (controls_card.cpp).
void SysCardShow();                               // after the start event; nothing unless it is a first start
bool SysCardTakes(const PlatMessage& message);    // while the card shows: true when the message was the card's
void SysCardDraw(Surface* target, const PlatCard& card);  // the card on a display-sized surface, in its frame
// Asks every polled key and the stylus once, so that a press the game did
// not see leaves no "pressed since asked" latch behind.
void EvtForgetPresses();

// Clock base: 100 ns units since 1970.
uint64_t SysClockBase();
void SysStopTimer();
