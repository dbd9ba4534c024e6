// The routines behind the page-state words, in GameTick's order.
#include "game/draw/draw.h"
#include "game/frontend/frontend.h"

namespace {
constexpr PageTable kPages = {
    nullptr,  // intro story
    nullptr,  // main menu
    nullptr,  // hiscore table
    nullptr,  // play
    nullptr,  // ending story
    DrawContinueRowWipe,     // row wipe step
    DrawContinueColumnWipe,  // column wipe step
};
}  // namespace

const PageTable* GamePages() { return &kPages; }
