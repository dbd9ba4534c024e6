// SPDX-License-Identifier: GPL-3.0-or-later
// What the front-end pages draw, pinned by a few frames of chosen moments:
// the play field as palette indices, compared exactly with indexed PNGs in
// tests/game/frames/. QUIB_WRITE_FRAMES=1 writes them afresh instead.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/game/page_fixture.h"
#include "tools/quibpack/quibpack.h"

namespace {
std::string FramePath(const char* name) { return std::string(QUIB_SOURCE_DIR "/tests/game/frames/") + name + ".png"; }

// Succeeds only when libpng wrote the whole image and the file also closed without error, so a
// failed final flush counts as a failure.
bool WriteIndexedPng(const std::string& path, const std::vector<uint8_t>& pixels, const uint8_t* rgb) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  bool ok = false;
  // libpng reports an error by jumping back here with a nonzero value; the block is then skipped,
  // ok stays false, and the cleanup below still runs.
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_set_IHDR(png, info, 160, 160, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color palette[256];
    // rgb must hold 768 bytes, three per entry: entry 2 takes bytes 6, 7 and 8.
    for (int i = 0; i < 256; i++) palette[i] = png_color{rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]};
    png_set_PLTE(png, info, palette, 256);
    png_write_info(png, info);
    for (int y = 0; y < 160; y++) png_write_row(png, const_cast<png_bytep>(pixels.data() + y * 160));
    png_write_end(png, nullptr);
    ok = true;
  }
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0 && ok;
}

class PageFrames : public PageRig {
 protected:
  // Compares palette indices only, so a change of colours alone in the palette does not fail it.
  // In write mode nothing is compared.
  void Check(const char* name) {
    std::vector<uint8_t> frame = Frame();
    std::string path = FramePath(name);
    const char* write = std::getenv("QUIB_WRITE_FRAMES");
    if (write != nullptr && std::string(write) == "1") {
      const uint8_t* rgb = nullptr;
      uint32_t size = 0;
      ASSERT_TRUE(ResPackFind(ResBuiltinPack(), 1000, &rgb, &size));
      ASSERT_TRUE(WriteIndexedPng(path, frame, rgb)) << path;
      return;
    }
    IndexedImage image;
    std::string error;
    ASSERT_TRUE(PngReadIndexed(path, &image, &error)) << error;
    ASSERT_EQ(image.width, 160);
    ASSERT_EQ(image.height, 160);
    // Counted rather than asserted per pixel, so a changed frame gives one failure with its
    // extent.
    int differ = 0;
    for (size_t i = 0; i < frame.size(); i++) differ += frame[i] != image.pixels[i];
    EXPECT_EQ(differ, 0) << name << ": pixels that differ";
  }
  // t is in hundredths of a second since popupStart. A tick adds 4, so the limit of 2500 ticks
  // spans 10000, beyond the latest moment asked for.
  void SceneUntil(uint32_t t) {
    ASSERT_TRUE(TickUntil([&] { return SysGetTime() - rec->popupStart >= t; }, 2500));
  }
};
}  // namespace

TEST_F(PageFrames, IntroScene) {
  ASSERT_TRUE(TickUntil([&] { return rec->introState == INTRO_SCENE; }));
  SceneUntil(3000);  // GROMP at the bridge, speaking
  Check("intro-scene");
}

TEST_F(PageFrames, MainMenuWithItsBlinkingLine) {
  StartMenu();
  Press(BTN_UP);
  Press(BTN_UP);
  // Bit 16 of the clock flips every 16 hundredths, or four ticks; waiting for it fixes the blink's
  // phase before the frame is taken.
  ASSERT_TRUE(TickUntil([&] { return (SysGetTime() & 16) != 0; }, 20));
  Check("main-menu");
}

TEST_F(PageFrames, NameEntryAndTable) {
  rec->introState = 0;
  rec->score = 4500;
  rec->hiscoreState = HISCORE_GAME_OVER;
  ASSERT_TRUE(TickUntil([&] { return rec->hiscoreState == HISCORE_NAME_ENTRY; }, 60));
  Press(BTN_UP);
  Press(BTN_UP);
  Press(BTN_RIGHT);
  Check("name-entry");
  Hold(BTN_JUMP);
  Ticks(6);
  Check("hiscore-table");
}

TEST_F(PageFrames, EndingFireAndClosingPicture) {
  rec->introState = 0;
  rec->endingState = ENDING_OPEN;
  ASSERT_TRUE(TickUntil([&] { return rec->endingState == ENDING_SCENE; }, 60));
  SceneUntil(5400);  // GROMP in flames
  Check("ending-fire");
  // Also measured from popupStart, not from the frame before: 2100 hundredths later while
  // popupStart stays the same.
  SceneUntil(7500);
  Check("ending-closing");
}
