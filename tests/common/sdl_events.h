// SPDX-License-Identifier: GPL-3.0-or-later
// Window events as a player makes them, pushed onto SDL's queue. SDL's own
// key and button state does not follow pushed events: a backend sees them
// only as messages and "pressed since asked" latches.
#pragma once

#include <SDL.h>

#include <cstdint>

inline void SdlPushKey(SDL_Scancode code, bool down) {
  SDL_Event ev;
  SDL_zero(ev);
  ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  ev.key.keysym.scancode = code;
  ev.key.keysym.sym = SDL_GetKeyFromScancode(code);
  SDL_PushEvent(&ev);
}

inline void SdlPushPad(SDL_GameControllerButton button, bool down) {
  SDL_Event ev;
  SDL_zero(ev);
  ev.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  ev.cbutton.button = uint8_t(button);
  ev.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
  SDL_PushEvent(&ev);
}

inline void SdlPushQuit() {
  SDL_Event ev;
  SDL_zero(ev);
  ev.type = SDL_QUIT;
  SDL_PushEvent(&ev);
}

inline void SdlPushMouse(int x, int y, bool down) {
  SDL_Event ev;
  SDL_zero(ev);
  ev.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  ev.button.button = SDL_BUTTON_LEFT;
  ev.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  ev.button.x = x;
  ev.button.y = y;
  SDL_PushEvent(&ev);
}

// The window's close button (or Alt+F4, which the window manager turns into one).
inline void SdlPushWindowClose() {
  SDL_Event ev;
  SDL_zero(ev);
  ev.type = SDL_WINDOWEVENT;
  ev.window.event = SDL_WINDOWEVENT_CLOSE;
  SDL_PushEvent(&ev);
}
