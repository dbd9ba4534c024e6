// SPDX-License-Identifier: GPL-3.0-or-later
// The controls card of a first start (no preferences file): after the start
// event and before the game's first tick, one card in the application's
// fonts and palette names the keys that play it; any key, click or tap puts
// it away. It is the platform's alone: the game's record and pages never see
// it, its ticks wait behind it, and what the card takes is not recorded.
#include <cstring>

#include "engine/core/core.h"
#include "engine/data/data.h"
#include "engine/events/events.h"
#include "engine/gfx/gfx.h"
#include "engine/platform/backend.h"

namespace {
// Layout inside the game's frame, frame pixels.
enum : int16_t {
  CARD_TITLE_Y = 6,
  CARD_ROWS_Y = 30,
  CARD_ROW_STEP = 10,
  CARD_NAME_X = 8,
  CARD_TEXT_X = 48,
  CARD_FOOTER_Y = 146,
};
const char* const kTitle = "CONTROLS";

bool IsTimerMessage(uint16_t kind) { return kind == PMSG_TIMER; }

int16_t TextWidth(const AppInterface* app, const char* text, uint8_t font) {
  return app->drawText(nullptr, 0, 0, text, font);
}

// Puts the card away: the game's own picture again, presses made on the
// card forgotten, recording on.
void Dismiss() {
  EvtForgetPresses();
  SysEngine()->platform->cardShown = 0;
  PlatRecordHold(false);
  GfxPresent();
}
}  // namespace

void SysCardDraw(Surface* target, const PlatCard& card) {
  const AppInterface* app = SysEngine()->app;
  if (target == nullptr || app == nullptr || app->drawText == nullptr) return;
  const int16_t ox = static_cast<int16_t>((target->width - PLAT_FRAME_SIZE) / 2);
  const int16_t oy = static_cast<int16_t>((target->height - PLAT_FRAME_SIZE) / 2);
  auto centred = [&](const char* text, uint8_t font) {
    return static_cast<int16_t>(ox + (PLAT_FRAME_SIZE - TextWidth(app, text, font)) / 2);
  };
  app->drawText(target, centred(kTitle, APP_FONT_LARGE), static_cast<int16_t>(oy + CARD_TITLE_Y), kTitle,
                APP_FONT_LARGE);
  for (int i = 0; i < card.rows && i < PLAT_CARD_ROWS; i++) {
    const PlatCardRow& row = card.row[i];
    const auto y = static_cast<int16_t>(oy + CARD_ROWS_Y + CARD_ROW_STEP * i);
    app->drawText(target, static_cast<int16_t>(ox + CARD_NAME_X), y, row.name, APP_FONT_SMALL);
    const int16_t x = row.name[0] != 0 ? CARD_TEXT_X : CARD_NAME_X;
    app->drawText(target, static_cast<int16_t>(ox + x), y, row.text, APP_FONT_SMALL);
  }
  app->drawText(target, centred(card.footer, APP_FONT_SMALL), static_cast<int16_t>(oy + CARD_FOOTER_Y), card.footer,
                APP_FONT_SMALL);
}

void SysCardShow() {
  EngineRecord* e = SysEngine();
  PlatformRecord* p = e->platform;
  if (p == nullptr || p->window == 0 || Plat() == nullptr || Plat()->controlsCard == nullptr) return;
  if (e->app == nullptr || e->app->drawText == nullptr || !PrefWasMissing()) return;
  if (EvtPending()) return;  // the start already asked to quit
  PlatCard card;
  std::memset(&card, 0, sizeof card);
  if (!Plat()->controlsCard(&card)) return;
  Surface* surface = GfxCreateSurface(static_cast<int16_t>(e->screenWidth), static_cast<int16_t>(e->screenHeight));
  if (surface == nullptr) return;
  std::memset(surface->pixels, 0, static_cast<size_t>(surface->width) * surface->height);
  SysCardDraw(surface, card);
  GfxRect whole{0, 0, surface->width, surface->height};
  GfxPresentRect(surface, &whole, 0, 0);
  GfxFreeSurface(surface);
  p->cardShown = 1;
  PlatRecordHold(true);
}

bool SysCardTakes(const PlatMessage& message) {
  switch (message.kind) {
    case PMSG_TIMER:
      Plat()->removeMessages(IsTimerMessage, 0x7FFFFFFF);
      return true;
    case PMSG_KEY_DOWN:
    case PMSG_MOUSE_DOWN:
    case PMSG_MOUSE_MOVE:
      return true;
    case PMSG_KEY_UP:
    case PMSG_KEY_OTHER:
    case PMSG_MOUSE_UP:
      Dismiss();
      return true;
    case PMSG_CLOSE:
      // closing the window at the card ends the game as anywhere, and a
      // recording says so
      Dismiss();
      PlatRecordMessage(message);
      return false;
    default:
      return false;
  }
}
