// SPDX-License-Identifier: GPL-3.0-or-later
// The routines behind the page-state words, in GameTick's order.
#include "game/draw/draw.h"
#include "game/frontend/frontend.h"
#include "game/play/play.h"

namespace {
constexpr PageTable kPages = {
    .intro = ScreenIntro,
    .menu = ScreenMainMenu,
    .hiscores = ScreenHiscores,
    .play = PlayScreenTick,
    .ending = ScreenEnding,
    .rowWipeStep = DrawContinueRowWipe,
    .columnWipeStep = DrawContinueColumnWipe,
};
}  // namespace

const PageTable* GamePages() { return &kPages; }
