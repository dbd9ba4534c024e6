// SPDX-License-Identifier: GPL-3.0-or-later
// Preferences housekeeping: following a symbolic link to the real file,
// keeping a damaged file aside before it is replaced, and clearing the
// temporary files of interrupted saves.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "engine/data/data.h"

namespace {

enum : int { PREF_TEMP_SUFFIX = 6, PREF_REJECTED_TRIES = 10, PREF_COPY_CHUNK = 8192 };

std::string ErrorText(const char* what, int error) { return std::string(what) + ": " + std::strerror(error); }

// Copies the open file into a new file at path; 0, or the errno value of the failure.
int CopyInto(std::FILE* from, const std::string& path) {
  // O_EXCL makes the open fail with EEXIST when the name is taken, so an earlier copy is never
  // written over; PrefKeepRejected takes that value as its cue to try another name.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, PREF_NEW_FILE_MODE);
  if (fd < 0) return errno;
  uint8_t chunk[PREF_COPY_CHUNK];
  bool ok = true;
  for (size_t got = std::fread(chunk, 1, sizeof chunk, from); ok && got > 0;
       got = std::fread(chunk, 1, sizeof chunk, from)) {
    ok = DataWriteAll(fd, chunk, got);
  }
  int error = errno;
  if (ok && std::ferror(from)) ok = false, error = EIO;
  if (ok && fsync(fd) != 0) ok = false, error = errno;
  // The descriptor is closed whatever happened before, but its error counts only when everything
  // earlier succeeded, so the first failure is the one returned.
  if (close(fd) != 0 && ok) ok = false, error = errno;
  if (ok) return 0;
  // A partial copy must not stay, or PruneRejected would count it among the newest ones and push
  // out a complete one.
  unlink(path.c_str());
  // Zero means success to the caller, so a failure without an errno value is returned as EIO.
  return error != 0 ? error : EIO;
}

// Keeps the file at source under the name path: a second link to it where the
// folder allows (it costs no space, however large the file; the save then
// puts a new file in its place), else a copy. 0, or the errno value.
int KeepAs(std::FILE* from, const std::string& source, const std::string& path) {
  if (link(source.c_str(), path.c_str()) == 0) return 0;
  if (errno == EEXIST) return EEXIST;
  return CopyInto(from, path);
}

// A new copy name; the time is the real one, so names sort by age.
std::string RejectedName(const std::string& name, int attempt) {
  const std::time_t now = std::time(nullptr);
  std::tm utc {};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
  std::string result = name + ".rejected-" + stamp;
  // Copies made within the same second differ by this suffix: attempt 0 has none, attempt 1 ends
  // in "-2".
  if (attempt > 0) result += "-" + std::to_string(attempt + 1);
  return result;
}

// A folder that cannot be opened gives an empty list, so the callers then remove nothing. The
// names are collected before any unlink, so the folder does not change while it is being read.
std::vector<std::string> NamesIn(const std::string& dir) {
  std::vector<std::string> names;
  DIR* folder = opendir(dir.c_str());
  if (folder == nullptr) return names;
  for (dirent* entry = readdir(folder); entry != nullptr; entry = readdir(folder)) names.push_back(entry->d_name);
  closedir(folder);
  return names;
}

void PruneRejected(const std::string& dir, const std::string& name) {
  const std::string prefix = name + ".rejected-";
  std::vector<std::string> copies;
  for (const std::string& entry : NamesIn(dir)) {
    if (entry.compare(0, prefix.size(), prefix) == 0) copies.push_back(entry);
  }
  std::sort(copies.begin(), copies.end());
  // The sum on the left avoids the unsigned wrap that copies.size() minus the limit would have
  // with fewer than five copies. With seven copies, indexes 0 and 1 go, the oldest by name.
  for (size_t i = 0; i + PREF_REJECTED_KEEP < copies.size(); i++) unlink((dir + "/" + copies[i]).c_str());
}

bool IsTemporaryOf(const std::string& entry, const std::string& name) {
  const std::string prefix = "." + name + ".";
  // The length must fit exactly: for "a.dat" the prefix ".a.dat." has 7 characters, so only
  // entries of 13 pass, matching the six characters mkostemp fills in for WriteTemporary.
  if (entry.size() != prefix.size() + PREF_TEMP_SUFFIX || entry.compare(0, prefix.size(), prefix) != 0) return false;
  return std::all_of(entry.begin() + long(prefix.size()), entry.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

}  // namespace

bool PrefResolveLinks(const std::string& path, std::string* target, std::string* reason) {
  std::string current = path;
  for (uint32_t depth = 0; depth < PREF_LINK_DEPTH; depth++) {
    struct stat info {};
    // lstat looks at the link itself where stat would follow it. A path that does not exist also
    // ends the chain here and counts as success.
    if (lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      *target = current;  // a missing end of a link is made by the save
      return true;
    }
    char link[4096];
    // readlink adds no terminator, so one byte of the buffer is held back for the zero stored
    // below.
    const ssize_t length = readlink(current.c_str(), link, sizeof link - 1);
    if (length < 0) {
      *reason = ErrorText(current.c_str(), errno);
      return false;
    }
    link[length] = 0;
    // A relative link counts from the folder holding the link, not from the current directory:
    // "/u/p.dat" pointing to "../x/p.dat" becomes "/u/../x/p.dat".
    current = link[0] == '/' ? std::string(link) : DataFolderOf(current) + "/" + link;
  }
  *reason = ErrorText(path.c_str(), ELOOP);
  return false;
}

bool PrefKeepRejected(const std::string& dir, const std::string& name, const std::string& source,
                      std::string* kept, std::string* reason) {
  kept->clear();
  DataOpenResult result = DATA_OPEN_OK;
  int error = 0;
  std::FILE* from = DataOpenInput(source, &result, &error);
  if (result == DATA_OPEN_MISSING) return true;
  if (from == nullptr) {
    *reason = source + ": " + DataOpenReason(result, error);
    return false;
  }
  bool ok = false;
  for (int attempt = 0; attempt < PREF_REJECTED_TRIES && !ok; attempt++) {
    const std::string copy = dir + "/" + RejectedName(name, attempt);
    std::rewind(from);
    const int failure = KeepAs(from, source, copy);
    ok = failure == 0;
    if (ok) *kept = copy;
    else *reason = ErrorText(copy.c_str(), failure);
    if (failure != 0 && failure != EEXIST) break;
  }
  std::fclose(from);
  if (ok) PruneRejected(dir, name);
  return ok;
}

void PrefRemoveStaleTemporaries(const std::string& dir, const std::string& name) {
  const std::time_t now = std::time(nullptr);
  for (const std::string& entry : NamesIn(dir)) {
    if (!IsTemporaryOf(entry, name)) continue;
    const std::string path = dir + "/" + entry;
    struct stat info {};
    // lstat keeps a symbolic link with a matching name from being judged by its target; links and
    // folders are passed over.
    if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    if (now - info.st_mtime < static_cast<std::time_t>(PREF_STALE_SECONDS)) continue;  // perhaps another run's save under way
    if (unlink(path.c_str()) == 0) DataReport("removed " + path + ", left by an interrupted save", false);
  }
}
