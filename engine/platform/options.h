// What the program is asked to do at start: its options, the command line
// that gives them, and the folders it keeps its files in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the program was asked to do at start.
struct PlatOptions {
  bool headless = false;
  int width = 240;            // display size in pixels
  int height = 320;
  int scale = 0;              // SDL window scale; 0 = the largest that fits
  bool fullscreen = false;
  std::string script;         // headless input script (text, not a path)
  uint32_t ticks = 0;         // headless: timer messages before a close; 0 = until the script quits
  std::string framesDir;      // headless: folder for saved frames
  std::vector<uint32_t> frameTicks;  // headless: ticks whose frame is saved as PNG
  std::string dataDir;        // overrides the user's data directory
  std::string recordPath;     // window: input is written here as a headless script
};

// Parses the command line; false with a message in error when it is wrong.
bool PlatParseOptions(int argc, char** argv, PlatOptions* options, std::string* error);
const char* PlatUsage();  // the --help text

// Folders: the user's data directory for the game (created when missing),
// and the installed data directory.
std::string PlatUserDataDir();
std::string PlatInstallDataDir();
void PlatSetUserDataDir(const std::string& dir);   // tests point it at a scratch folder
bool PlatMakeDirs(const std::string& path);  // true when the folder exists afterwards
