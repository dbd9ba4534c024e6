// The program's passage from entry to exit: the command line, the backend,
// and the engine's fixed order of steps.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/core.h"
#include "engine/data/data.h"
#include "engine/events/events.h"
#include "engine/platform/headless.h"
#include "engine/platform/options.h"

// Carries a run from parsed options to exit: SysRunProgram parses, SysRunOptions opens and selects
// a backend, and SysMain starts the modules, runs the loop and undoes each stage in reverse.
// Preferences are loaded after the application is created and saved before it is destroyed.
// SysMain returns 0 even when a stage fails, so the exit code reflects only the options and the
// backend's open.
int SysMain(const AppInterface* app, int width, int height) {
  EngineRecord* e = SysEngine();
  std::memset(e, 0, sizeof *e);
  e->app = app;
  if (!SysCreatePlatform()) return 0;
  e->screenWidth = static_cast<uint16_t>(width);
  e->screenHeight = static_cast<uint16_t>(height);
  e->displayDepth = 16;
  e->hasStylus = e->screenWidth > 176 ? 1 : 0;
  if (SysCreateWindow()) {
    if (SysInitModules()) {
      if (app != nullptr && app->create()) {
        PrefLoad();
        SysRunLoop();
        PrefSave();
      }
      // Runs even when create returned false, so destroy must cope with a partly created
      // application.
      if (app != nullptr) app->destroy();
    }
    // Also runs after a failed start-up, since the steps that succeeded still need taking down.
    SysShutdownModules();
  }
  SysFreePlatform();
  e->app = nullptr;
  return 0;
}

int SysRunOptions(const AppInterface* app, const PlatOptions& options) {
  if (options.headless && !PlatHeadlessEnds(options)) {
    std::fprintf(stderr, "quib: a headless run needs --ticks N or a quit in its script\n");
    return SYS_EXIT_USAGE;
  }
  const PlatformBackend* backend = options.headless ? PlatHeadlessBackend() : PlatWindowBackend();
  if (!options.dataDir.empty()) PlatSetUserDataDir(options.dataDir);
  // Stands unless the backend opens.
  int code = SYS_EXIT_NO_DISPLAY;
  if (backend->open(options)) {
    PlatSelect(backend);
    SysMain(app, options.width, options.height);
    PlatSelect(nullptr);
    backend->close();
    code = SYS_EXIT_OK;
  }
  // Resets the directory override, so a later run in the same process does not inherit it.
  if (!options.dataDir.empty()) PlatSetUserDataDir("");
  return code;
}

int SysRunProgram(const AppInterface* app, int argc, char** argv) {
  PlatOptions options;
  std::string error;
  if (!PlatParseOptions(argc, argv, &options, &error)) {
    // Help arrives as a failed parse whose error is the usage text.
    const bool help = error == PlatUsage();
    std::fprintf(help ? stdout : stderr, "%s%s", error.c_str(), help || error.back() == '\n' ? "" : "\n");
    return help ? SYS_EXIT_OK : SYS_EXIT_USAGE;
  }
  return SysRunOptions(app, options);
}
