// The routines behind the page-state words, in GameTick's order.
#include "game/draw/draw.h"
#include "game/frontend/frontend.h"
#include "game/play/play.h"

namespace {
constexpr PageTable kPages = {
    ScreenIntro,
    ScreenMainMenu,
    ScreenHiscores,
    PlayScreenTick,
    ScreenEnding,
    DrawContinueRowWipe,     // row wipe step
    DrawContinueColumnWipe,  // column wipe step
};
}  // namespace

const PageTable* GamePages() { return &kPages; }
