// SPDX-License-Identifier: GPL-3.0-or-later
// The subtitle lines of the two story scenes, made from assets/text/story.txt
// by the build (tools/storygen).
#include "game/frontend/frontend.h"

namespace {
#include "story_lines.inc"
}  // namespace

// The count comes from the table's own size, so a new row is passed on without other edits. count
// is written unchecked and must not be null.
const StoryLine* ScreenIntroLines(int* count) {
  *count = static_cast<int>(sizeof kIntroLines / sizeof kIntroLines[0]);
  // The table has static storage, so the pointer stays valid and the caller has nothing to free.
  return kIntroLines;
}

const StoryLine* ScreenEndingLines(int* count) {
  *count = static_cast<int>(sizeof kEndingLines / sizeof kEndingLines[0]);
  return kEndingLines;
}
