// SPDX-License-Identifier: GPL-3.0-or-later
// The preferences file "<name>-preferences.dat", or the name the application
// gives, in the user's data directory: the byte image of the game's record,
// read once at start and written once at exit. Writing goes to a temporary file in the same folder that is
// flushed to disk and then renamed over the old one, so the previous file
// survives a crash or a full disk. A file that could not be read is never
// written over, and a damaged one is kept aside before it is replaced.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/core.h"
#include "engine/data/data.h"
#include "engine/platform/options.h"

namespace {

// What this run's read found; decides what the save may do.
enum PrefReadResult : int {
  PREF_READ_NONE = 0,   // no file (a first start) or a good one: the save replaces it
  PREF_READ_REFUSED,    // could not be read: the save leaves it alone
  PREF_READ_REJECTED,   // damaged: the save keeps it aside first
};

struct PrefState {
  PrefReadResult read = PREF_READ_NONE;
  std::string reason;  // why it was refused
  bool missing = false;  // there was no file: a first start
};
PrefState gPref;

std::string PrefFileName() { return SysAppPrefsName(); }

std::string BaseOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ErrorText(const std::string& what, int error) { return what + ": " + std::strerror(error); }

// Makes the rename itself durable; failure here loses nothing already written.
void SyncFolder(const std::string& dir) {
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// Writes size bytes to a new temporary file ".<name>.XXXXXX" in dir with the
// given permission bits; its path on success, "" with reason on failure.
std::string WriteTemporary(const std::string& dir, const std::string& name, const void* block, uint16_t size,
                           mode_t mode, std::string* reason) {
  std::string path = dir + "/." + name + ".XXXXXX";
  const int fd = mkostemp(path.data(), O_CLOEXEC);
  if (fd < 0) {
    *reason = ErrorText("cannot create a temporary file in " + dir, errno);
    return "";
  }
  const char* step = nullptr;  // the step that failed
  int error = 0;
  if (fchmod(fd, mode) != 0) step = "cannot set the permissions of ", error = errno;
  if (step == nullptr && !DataWriteAll(fd, static_cast<const uint8_t*>(block), size)) step = "cannot write ", error = errno;
  if (step == nullptr && fsync(fd) != 0) step = "cannot flush ", error = errno;
  if (close(fd) != 0 && step == nullptr) step = "cannot write ", error = errno;
  if (step != nullptr) {
    *reason = ErrorText(step + path, error);
    unlink(path.c_str());
    return "";
  }
  return path;
}

void Refuse(const std::string& path, const std::string& reason) {
  gPref.read = PREF_READ_REFUSED;
  gPref.reason = reason;
  DataReport("cannot read the preferences file " + path + ": " + reason +
                 "; starting without the saved hiscores and game, and the file will not be written at exit",
             false);
}

void Reject(const std::string& path, const std::string& reason) {
  gPref.read = PREF_READ_REJECTED;
  DataReport("the preferences file " + path + " is damaged (" + reason + "); it is kept aside before the save replaces it",
             false);
}

// The checks of a file that was read: how much it held against the image.
void CheckRead(const std::string& path, const uint8_t* image, uint16_t size, size_t got, bool longer) {
  if (got < size) {
    Reject(path, "cut short: " + std::to_string(got) + " of " + std::to_string(size) + " bytes");
  } else if (longer) {
    Reject(path, "longer than " + std::to_string(size) + " bytes");
  } else if (!SysAppPrefsValid(image, size)) {
    Reject(path, "layout check failed");
  }
}

void SaveFailed(const std::string& path, const std::string& reason) {
  DataReport("progress not saved to " + path + ": " + reason, true);
}

}  // namespace

void PrefLoad() {
  gPref = PrefState{};
  const uint16_t size = SysAppPrefsSize();
  void* block = SysAppPrefsImage();
  if (size == 0 || block == nullptr) return;
  const std::string dir = PlatUserDataDir();
  const std::string name = PrefFileName();
  const std::string path = dir + "/" + name;
  PrefRemoveStaleTemporaries(dir, name);
  DataOpenResult result = DATA_OPEN_OK;
  int error = 0;
  std::FILE* file = DataOpenInput(path, &result, &error);
  if (file == nullptr) {
    SysFill(block, size, 0);
    gPref.missing = result == DATA_OPEN_MISSING;
    if (result != DATA_OPEN_MISSING) Refuse(path, DataOpenReason(result, error));
    return;
  }
  // a short file fills only its own bytes; the rest keeps what the game put there
  const size_t got = std::fread(block, 1, size, file);
  const bool failed = std::ferror(file) != 0;
  const int readError = errno;
  const bool longer = !failed && got == size && std::fgetc(file) != EOF;
  std::fclose(file);
  if (failed) {
    SysFill(block, size, 0);
    Refuse(path, std::strerror(readError != 0 ? readError : EIO));
    return;
  }
  CheckRead(path, static_cast<const uint8_t*>(block), size, got, longer);
}

bool PrefWasMissing() { return gPref.missing; }

void PrefSave() {
  const PrefState state = gPref;
  gPref = PrefState{};
  const uint16_t size = SysAppPrefsSize();
  const void* block = SysAppPrefsImage();
  if (size == 0 || block == nullptr) return;
  const std::string dir = PlatUserDataDir();
  const std::string name = PrefFileName();
  const std::string path = dir + "/" + name;
  if (state.read == PREF_READ_REFUSED) {
    SaveFailed(path, "the file could not be read at start (" + state.reason + ") and is left as it is");
    return;
  }
  std::string target, reason;
  if (!PrefResolveLinks(path, &target, &reason)) return SaveFailed(path, reason);
  if (state.read == PREF_READ_REJECTED) {
    std::string kept;
    if (!PrefKeepRejected(dir, name, target, &kept, &reason)) {
      return SaveFailed(path, "cannot keep the damaged file aside: " + reason);
    }
    if (!kept.empty()) DataReport("the damaged preferences file is kept as " + kept, false);
  }
  struct stat info {};
  const mode_t mode = stat(target.c_str(), &info) == 0 && S_ISREG(info.st_mode) ? info.st_mode & 07777
                                                                                : mode_t(PREF_NEW_FILE_MODE);
  const std::string folder = DataFolderOf(target);
  const std::string temporary = WriteTemporary(folder, BaseOf(target), block, size, mode, &reason);
  if (temporary.empty()) return SaveFailed(path, reason);
  if (std::rename(temporary.c_str(), target.c_str()) != 0) {
    const int error = errno;
    unlink(temporary.c_str());
    return SaveFailed(path, ErrorText("cannot replace " + target, error));
  }
  SyncFolder(folder);
}
