// The preferences file "<name>-preferences.dat" in the user's data directory:
// the byte image of the game's record, read once at start and written once
// at exit. Writing goes to a temporary file in the same folder that is
// flushed to disk and then renamed over the old one, so the previous file
// survives a crash or a full disk.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/core.h"
#include "engine/data/data.h"
#include "engine/platform/options.h"

namespace {

std::string PrefFileName() {
  char name[64];
  std::snprintf(name, sizeof name, "%s-preferences.dat", SysAppName());
  return name;
}

// Makes the rename itself durable; failure here loses nothing already written.
void SyncFolder(const std::string& dir) {
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// Writes size bytes to a new temporary file; its path on success, "" on failure.
std::string WriteTemporary(const std::string& dir, const std::string& name, const void* block, uint16_t size) {
  std::string path = dir + "/." + name + ".XXXXXX";
  const int fd = mkstemp(path.data());
  if (fd < 0) return "";
  std::FILE* file = fdopen(fd, "wb");
  if (file == nullptr) {
    close(fd);
    unlink(path.c_str());
    return "";
  }
  bool ok = std::fwrite(block, 1, size, file) == size;
  ok = std::fflush(file) == 0 && ok;
  ok = ok && fsync(fileno(file)) == 0;
  ok = std::fclose(file) == 0 && ok;
  if (!ok) {
    unlink(path.c_str());
    return "";
  }
  return path;
}

}  // namespace

void PrefLoad() {
  const uint16_t size = SysAppPrefsSize();
  void* block = SysAppPrefsImage();
  if (size == 0 || block == nullptr) return;
  const std::string path = PlatUserDataDir() + "/" + PrefFileName();
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    SysFill(block, size, 0);
    return;
  }
  // a short file fills only its own bytes; the rest keeps what the game put there
  (void)std::fread(block, 1, size, file);
  std::fclose(file);
}

void PrefSave() {
  const uint16_t size = SysAppPrefsSize();
  const void* block = SysAppPrefsImage();
  if (size == 0 || block == nullptr) return;
  const std::string dir = PlatUserDataDir();
  const std::string name = PrefFileName();
  const std::string temporary = WriteTemporary(dir, name, block, size);
  if (temporary.empty()) return;
  if (std::rename(temporary.c_str(), (dir + "/" + name).c_str()) != 0) {
    unlink(temporary.c_str());
    return;
  }
  SyncFolder(dir);
}
