// The program entry: options, the platform backend, then the engine.
#include <cstdio>
#include <string>

#include "engine/core/core.h"
#include "engine/platform/platform.h"

// Parses the options, picks the headless or the windowed backend, and runs the engine between that
// backend's open and close. Refused options end with 2, a backend that cannot open with 1.
int main(int argc, char** argv) {
  PlatOptions options;
  std::string error;
  if (!PlatParseOptions(argc, argv, &options, &error)) {
    // A request for help also comes back as a failed parse, with the usage text as its error; it
    // goes to stdout and exits with 0.
    bool help = error == PlatUsage();
    std::fprintf(help ? stdout : stderr, "%s%s", error.c_str(), help || error.back() == '\n' ? "" : "\n");
    return help ? 0 : 2;
  }
  if (options.headless && !PlatHeadlessEnds(options)) {
    std::fprintf(stderr, "quib: a headless run needs --ticks N or a quit in its script\n");
    return 2;
  }
  if (!options.dataDir.empty()) PlatSetUserDataDir(options.dataDir);
  const PlatformBackend* backend = options.headless ? PlatHeadlessBackend() : PlatSdlBackend();
  if (!backend->open(options)) return 1;
  PlatSelect(backend);
  SysMain(options.width, options.height);
  // Deselected before closing, so the closed backend is no longer the selected one.
  PlatSelect(nullptr);
  backend->close();
  return 0;
}
