// SPDX-License-Identifier: GPL-3.0-or-later
// The page's save: a browser ends a page (reload, tab closed, phone app
// switched away) without the message loop's regular end, so the page writes
// the preferences image when it is hidden, between two messages.
#include <emscripten/emscripten.h>

#include "engine/core/core.h"
#include "engine/data/data.h"
#include "engine/platform/web.h"

// 1 when the image was written; 0 when the program is not waiting in its loop.
extern "C" EMSCRIPTEN_KEEPALIVE int SysWebSave() {
  if (SysEngine()->app == nullptr || !PlatWebWaiting()) return 0;
  PrefSave();
  return 1;
}
