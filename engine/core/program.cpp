// SPDX-License-Identifier: GPL-3.0-or-later
// The program's passage from entry to exit: the command line, the backend,
// and the engine's fixed order of steps.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/data/data.h"
#include "engine/events/events.h"
#include "engine/platform/headless.h"
#include "engine/platform/options.h"

namespace {
void NameProgram(const AppInterface* app) {
  if (app != nullptr && app->getName != nullptr) PlatSetProgramName(app->getName());
}

const AppCommandOption* CommandOptionsOf(const AppInterface* app) {
  return app != nullptr ? app->commandOptions : nullptr;
}

// The application's own command-line options handed over; false (told on
// standard error) when it refuses them.
bool HandOver(const AppInterface* app, const PlatOptions& options) {
  if (app == nullptr || app->takeCommandOptions == nullptr) return true;
  std::vector<AppCommandGiven> given;
  for (const PlatCommandOption& o : options.commandOptions) {
    given.push_back(AppCommandGiven{o.name.c_str(), o.flag ? nullptr : o.value.c_str()});
  }
  static const AppCommandGiven kNone{nullptr, nullptr};  // none given: still not the null of a run's end
  const char* refused = app->takeCommandOptions(given.empty() ? &kNone : given.data(), int(given.size()));
  if (refused == nullptr) return true;
  std::fprintf(stderr, "%s\n", refused);
  return false;
}

// The application's options that are on: the options file's (a window
// run's only: a headless run is the same wherever it runs), then the command
// line's. False with the reason told for an option the command line names wrongly.
bool AppOptionsOf(const AppInterface* app, const PlatOptions& options, uint32_t* mask) {
  *mask = 0;
  const AppOption* table = app != nullptr ? app->options : nullptr;
  if (!options.headless) PlatAppOptionsLoad(table, mask);
  std::string error;
  if (PlatAppOptionsApply(options.appOptions, table, mask, &error)) return true;
  PlatReport("%s", error.c_str());
  return false;
}
}  // namespace

int SysMain(const AppInterface* app, int width, int height, uint32_t options) {
  if (!SysStartRecord(app, width, height)) {
    PlatReport("no memory to start");
    return SYS_EXIT_START;
  }
  SysEngine()->appOptions = options;
  int code = SYS_EXIT_OK;
  const PlatWindowResult window = SysCreateWindow();
  if (window == PLAT_WINDOW_FAILED) {
    PlatReport("no window: the game does not start");
    code = SYS_EXIT_NO_WINDOW;
  }
  if (window == PLAT_WINDOW_OPEN) {
    if (!SysInitModules()) {
      code = SYS_EXIT_START;  // the step that failed has said which
    } else if (app != nullptr) {
      if (app->create()) {
        PrefLoad();
        SysRunLoop();
        PrefSave();
      } else {
        PlatReport("the game could not be created");
        code = SYS_EXIT_START;
      }
      app->destroy();
    }
    SysShutdownModules();
  }
  SysFreePlatform();
  SysEngine()->app = nullptr;
  return code;
}

int SysRunBackend(const AppInterface* app, const PlatformBackend* backend, const PlatOptions& options) {
  NameProgram(app);  // the backend's open reads the program's folders already
  uint32_t appOptions = 0;
  if (!AppOptionsOf(app, options, &appOptions)) return SYS_EXIT_USAGE;
  if (!options.dataDir.empty()) PlatSetUserDataDir(options.dataDir);
  int code = SYS_EXIT_NO_DISPLAY;
  // the application's options may read the folders, which are known now
  if (!HandOver(app, options)) {
    code = SYS_EXIT_USAGE;
  } else if (backend->open(options)) {
    PlatSelect(backend);
    code = SysMain(app, options.width, options.height, appOptions);
    PlatSelect(nullptr);
    backend->close();
  } else {
    PlatReport("no display: the game does not start");
  }
  if (app != nullptr && app->takeCommandOptions != nullptr) app->takeCommandOptions(nullptr, 0);
  if (!options.dataDir.empty()) PlatSetUserDataDir("");
  return code;
}

int SysRunOptions(const AppInterface* app, const PlatOptions& options) {
  if (options.headless && !PlatHeadlessEnds(options)) {
    PlatReport("a headless run needs --ticks N or a quit in its script");
    return SYS_EXIT_USAGE;
  }
  if (!options.headless) return SysRunBackend(app, PlatWindowBackend(), options);
  // a headless run never reads or replaces the player's own files: without a
  // folder named for it, it runs in a scratch folder of its own
  if (!options.dataDir.empty() || PlatUserDataDirGiven()) return SysRunBackend(app, PlatHeadlessBackend(), options);
  PlatOptions scratch = options;
  scratch.dataDir = PlatScratchDirMake();
  if (scratch.dataDir.empty()) {
    PlatReport("no scratch folder for a headless run; give it --data-dir");
    return SYS_EXIT_START;
  }
  const int code = SysRunBackend(app, PlatHeadlessBackend(), scratch);
  PlatScratchDirRemove(scratch.dataDir);
  return code;
}

int SysRunProgram(const AppInterface* app, int argc, char** argv) {
  NameProgram(app);  // for the usage text
  PlatOptions options;
  std::string error;
  if (!PlatParseOptions(argc, argv, &options, &error, CommandOptionsOf(app))) {
    const bool help = error == PlatUsage(CommandOptionsOf(app)) || error == PlatVersion();
    std::fprintf(help ? stdout : stderr, "%s%s", error.c_str(), help || error.back() == '\n' ? "" : "\n");
    return help ? SYS_EXIT_OK : SYS_EXIT_USAGE;
  }
  return SysRunOptions(app, options);
}
