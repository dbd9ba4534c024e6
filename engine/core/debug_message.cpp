// The debug message box.
#include "engine/core/core.h"
#include "engine/platform/platform.h"

// Shows the message box only when the low byte of show is nonzero; null text becomes an empty
// string.
void SysDebugMessage(const char* text, uint32_t show) {
  if (SysEngine()->platform == nullptr || (show & 0xFF) == 0 || Plat() == nullptr) return;
  Plat()->messageBox("TROLK: DEBUG MESSAGE", text != nullptr ? text : "");
}
