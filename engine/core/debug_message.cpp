// SPDX-License-Identifier: GPL-3.0-or-later
// The debug message: a line on standard error, and the message box when it
// is asked for.
#include "engine/core/core.h"
#include "engine/platform/options.h"
#include "engine/platform/platform.h"

void SysDebugMessage(const char* text, uint32_t show) {
  const char* said = text != nullptr ? text : "";
  PlatReport("%s", said);
  if (SysEngine()->platform == nullptr || (show & 0xFF) == 0 || Plat() == nullptr) return;
  Plat()->messageBox("TROLK: DEBUG MESSAGE", said);
}
