// SPDX-License-Identifier: GPL-3.0-or-later
// The window's view: the game's frame (or the whole display) at a whole
// scale, centred in what the window gives it, and the mouse mapped back to
// display pixels; the SDL window made at that size (dummy video driver) and
// its choice of view remembered.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/platform/backend.h"
#include "tests/common/scratch.h"
#include "tests/common/sdl_events.h"
#include "tests/engine/engine_fixture.h"

namespace {

TEST(WindowView, TheFrameIsTheMiddle160PixelsAndASmallDisplayIsShownWhole) {
  struct Case {
    uint8_t view;
    int width, height;
    PlatViewRect area;
  } cases[] = {
      {PLAT_VIEW_FRAME, 240, 320, {40, 80, 160, 160}},  {PLAT_VIEW_DISPLAY, 240, 320, {0, 0, 240, 320}},
      {PLAT_VIEW_FRAME, 176, 220, {8, 30, 160, 160}},   {PLAT_VIEW_FRAME, 160, 160, {0, 0, 160, 160}},
      {PLAT_VIEW_FRAME, 241, 321, {40, 80, 160, 160}},
  };
  for (const Case& c : cases) {
    const PlatViewRect a = PlatViewArea(c.view, c.width, c.height);
    EXPECT_EQ(a.x, c.area.x) << c.width << "x" << c.height;
    EXPECT_EQ(a.y, c.area.y) << c.width << "x" << c.height;
    EXPECT_EQ(a.w, c.area.w) << c.width << "x" << c.height;
    EXPECT_EQ(a.h, c.area.h) << c.width << "x" << c.height;
  }
}

TEST(WindowView, TheLargestWholeScaleFitsAndPointsMapBackAtEveryScale) {
  const PlatViewRect frame = PlatViewArea(PLAT_VIEW_FRAME, 240, 320);
  const PlatViewRect display = PlatViewArea(PLAT_VIEW_DISPLAY, 240, 320);
  // the desktops' usable room, less the window's own frame and title bar
  EXPECT_EQ(PlatViewFitScale(frame, 1280 - 16, 1024 - 48), 6);
  EXPECT_EQ(PlatViewFitScale(display, 1280 - 16, 1024 - 48), 3);
  EXPECT_EQ(PlatViewFitScale(frame, 1920 - 16, 1032 - 48), 6);
  EXPECT_EQ(PlatViewFitScale(frame, 1366 - 16, 728 - 48), 4);
  EXPECT_EQ(PlatViewFitScale(frame, 100, 100), 1) << "never below 1";
  struct Case {
    const PlatViewRect* area;
    int scale, outW, outH;  // output pixels
    int px, py;             // an output pixel
    bool inside;
    int16_t x, y;           // the display pixel
  } cases[] = {
      {&frame, 1, 160, 160, 0, 0, true, 40, 80},         {&frame, 1, 160, 160, 159, 159, true, 199, 239},
      {&frame, 1, 160, 160, 160, 20, false, -1, -1},     {&frame, 3, 480, 480, 2, 5, true, 40, 81},
      {&frame, 3, 480, 480, 479, 479, true, 199, 239},   {&frame, 5, 800, 800, 400, 400, true, 120, 160},
      {&frame, 6, 960, 960, 959, 0, true, 199, 80},      {&display, 2, 480, 640, 479, 639, true, 239, 319},
      {&display, 3, 720, 960, 390, 510, true, 130, 170},
      // fullscreen 1920 x 1080: the frame at 6, 960 x 960, with bars of 480 and 60 pixels
      {&frame, 6, 1920, 1080, 480, 60, true, 40, 80},    {&frame, 6, 1920, 1080, 479, 500, false, -1, -1},
      {&frame, 6, 1920, 1080, 1439, 1019, true, 199, 239}, {&frame, 6, 1920, 1080, 1440, 1019, false, -1, -1},
      {&frame, 6, 1920, 1080, 700, 59, false, -1, -1},
  };
  for (const Case& c : cases) {
    const PlatViewRect placed = PlatViewPlace(*c.area, c.scale, c.outW, c.outH);
    EXPECT_EQ(placed.w, c.area->w * c.scale);
    int16_t x = 0, y = 0;
    EXPECT_EQ(PlatViewToDisplay(*c.area, placed, c.px, c.py, &x, &y), c.inside) << c.px << "," << c.py;
    EXPECT_EQ(x, c.x) << "scale " << c.scale << " at " << c.px << "," << c.py;
    EXPECT_EQ(y, c.y) << "scale " << c.scale << " at " << c.px << "," << c.py;
  }
}

// The SDL backend's window on the dummy video driver (a 1024 x 768 screen),
// with a scratch config folder and runtime directory.
class DesktopWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  void TearDown() override {
    if (open_) Close();
  }

  // The window of these options; false when SDL cannot start here.
  bool Open(const PlatOptions& options) {
    SysStartup startup;
    startup.modules = SYS_MODULE_MEMORY | SYS_MODULE_KEYS;
    startup.backend = PlatSdlBackend();
    startup.options = &options;
    if (!SysStartModules(startup)) return false;
    open_ = Plat()->createWindow("Quib") == PLAT_WINDOW_OPEN;
    return open_;
  }
  void Close() {
    Plat()->destroyWindow();
    Drain();
    SysStopModules();
    open_ = false;
  }
  // The backend's window (SDL numbers windows from 1).
  static SDL_Window* TheWindow() {
    for (Uint32 id = 1; id < 16; id++) {
      if (SDL_Window* found = SDL_GetWindowFromID(id)) return found;
    }
    return nullptr;
  }
  static void Size(int* w, int* h) {
    *w = *h = 0;
    if (SDL_Window* window = TheWindow()) SDL_GetWindowSize(window, w, h);
  }
  static bool Any(uint16_t) { return true; }
  static void Drain() { Plat()->removeMessages(Any, 1000); }
  // Where a click at window point (x, y) meets the display.
  static PlatMessage Click(int x, int y) {
    SdlPushMouse(x, y, true);
    SdlPushMouse(x, y, false);
    PlatMessage m{};
    do {
      Plat()->waitMessage(&m);
    } while (m.kind != PMSG_MOUSE_DOWN);
    Drain();
    return m;
  }
  std::string ReadConfig(const char* name) const {
    std::ifstream in(config_.folder.path + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  void WriteConfig(const char* name, const std::string& text) const {
    std::ofstream(config_.folder.path + "/" + name, std::ios::binary) << text;
  }

  ScratchConfigDir config_;
  ScratchDir runtime_{"quib-runtime"};
  EnvSet runtimeDir_{"XDG_RUNTIME_DIR", runtime_.path.c_str()};
  bool open_ = false;
};

TEST_F(DesktopWindow, TheWindowHoldsTheViewAtItsScaleAndAClickMeetsTheDisplayPixelUnderIt) {
  struct Case {
    uint8_t view;
    int scale;
    int w, h;  // the window
    int cx, cy;
    int16_t x, y;  // the click's display pixel
  } cases[] = {
      {PLAT_VIEW_UNSET, 0, 640, 640, 0, 0, 40, 80},  // the frame at the largest scale: 4 on 768 lines
      {PLAT_VIEW_FRAME, 0, 640, 640, 639, 639, 199, 239},
      {PLAT_VIEW_FRAME, 2, 320, 320, 101, 1, 90, 80},
      {PLAT_VIEW_FRAME, 1, 160, 160, 90, 90, 130, 170},
      {PLAT_VIEW_DISPLAY, 0, 480, 640, 479, 639, 239, 319},
      {PLAT_VIEW_DISPLAY, 1, 240, 320, 130, 170, 130, 170},
  };
  for (const Case& c : cases) {
    PlatOptions options;
    options.view = c.view;
    options.scale = c.scale;
    if (!Open(options)) GTEST_SKIP() << "SDL2 cannot open a window here";
    int w = 0, h = 0;
    Size(&w, &h);
    EXPECT_EQ(w, c.w) << int(c.view) << " at " << c.scale;
    EXPECT_EQ(h, c.h) << int(c.view) << " at " << c.scale;
    const PlatMessage m = Click(c.cx, c.cy);
    EXPECT_EQ(m.x, c.x) << int(c.view) << " at " << c.scale;
    EXPECT_EQ(m.y, c.y) << int(c.view) << " at " << c.scale;
    Close();
  }
}

TEST_F(DesktopWindow, ALargerWindowAndFullscreenCentreTheViewAndAClickBesideItTouchesNothing) {
  PlatOptions options;
  options.scale = 2;
  if (!Open(options)) GTEST_SKIP() << "SDL2 cannot open a window here";
  SDL_SetWindowSize(TheWindow(), 700, 500);
  Drain();
  // 700 x 500 holds the frame at 3, 480 x 480, from (110, 10)
  PlatMessage m = Click(110, 10);
  EXPECT_EQ(m.x, 40);
  EXPECT_EQ(m.y, 80);
  m = Click(589, 489);
  EXPECT_EQ(m.x, 199);
  EXPECT_EQ(m.y, 239);
  m = Click(50, 250);
  EXPECT_EQ(m.x, -1) << "beside the picture";
  EXPECT_EQ(m.y, -1);
  // fullscreen on the 1024 x 768 screen: the frame at 4, 640 x 640, from (192, 64)
  SdlPushKey(SDL_SCANCODE_F11, true);
  SdlPushKey(SDL_SCANCODE_F11, false);
  Drain();
  int w = 0, h = 0;
  Size(&w, &h);
  EXPECT_EQ(w, 1024);
  EXPECT_EQ(h, 768);
  m = Click(192, 64);
  EXPECT_EQ(m.x, 40);
  EXPECT_EQ(m.y, 80);
  m = Click(831, 703);
  EXPECT_EQ(m.x, 199);
  EXPECT_EQ(m.y, 239);
}

TEST_F(DesktopWindow, TheViewIsRememberedWithItsScaleAndTheCommandLineWinsForItsRun) {
  WriteConfig("window.txt", "view = display\nscale = 1\n");
  if (!Open(PlatOptions())) GTEST_SKIP() << "SDL2 cannot open a window here";
  int w = 0, h = 0;
  Size(&w, &h);
  EXPECT_EQ(w, 240);
  EXPECT_EQ(h, 320);
  Close();
  EXPECT_NE(ReadConfig("window.txt").find("view = display\n"), std::string::npos) << ReadConfig("window.txt");

  // the frame asked for: the display's remembered scale is not the frame's
  PlatOptions frame;
  frame.view = PLAT_VIEW_FRAME;
  ASSERT_TRUE(Open(frame));
  Size(&w, &h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 640);
  Close();
  EXPECT_NE(ReadConfig("window.txt").find("scale = 4\n"), std::string::npos) << ReadConfig("window.txt");
  EXPECT_NE(ReadConfig("window.txt").find("view = frame\n"), std::string::npos) << ReadConfig("window.txt");

  // a file of an older game, with no view: its scale was the whole display's
  WriteConfig("window.txt", "scale = 1\nfullscreen = no\n");
  ASSERT_TRUE(Open(PlatOptions()));
  Size(&w, &h);
  EXPECT_EQ(w, 640) << "the frame, at the largest scale";
  Close();
}

}  // namespace
