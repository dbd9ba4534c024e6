// SPDX-License-Identifier: GPL-3.0-or-later
// Files of outside input (the preferences file, numbered data files) opened
// for reading, and the notes the data layer gives the player about them.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/api/api.h"
#include "engine/data/data.h"
#include "engine/platform/platform.h"

std::FILE* DataOpenInput(const std::string& path, DataOpenResult* result, int* error) {
  *error = 0;
  // without O_NONBLOCK a FIFO in the file's place waits for a writer forever
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    *error = errno;
    // a folder on the way that is a file: the file is not there either
    *result = errno == ENOENT || errno == ENOTDIR ? DATA_OPEN_MISSING : DATA_OPEN_FAILED;
    return nullptr;
  }
  struct stat info {};
  const bool known = fstat(fd, &info) == 0;
  if (!known || !S_ISREG(info.st_mode)) {
    *error = known ? 0 : errno;
    *result = known ? DATA_OPEN_NOT_REGULAR : DATA_OPEN_FAILED;
    close(fd);
    return nullptr;
  }
  std::FILE* file = fdopen(fd, "rb");
  if (file == nullptr) {
    *error = errno;
    *result = DATA_OPEN_FAILED;
    close(fd);
    return nullptr;
  }
  *result = DATA_OPEN_OK;
  return file;
}

std::string DataOpenReason(DataOpenResult result, int error) {
  if (result == DATA_OPEN_NOT_REGULAR) return "not a regular file";
  return std::strerror(error);
}

void DataReport(const std::string& text, bool box) { SysDebugMessage(text.c_str(), box ? 1 : 0); }

bool DataWriteAll(int fd, const uint8_t* bytes, size_t size) {
  while (size > 0) {
    const ssize_t done = write(fd, bytes, size);
    if (done < 0 && errno == EINTR) continue;
    if (done == 0) errno = EIO;
    if (done <= 0) return false;
    bytes += done;
    size -= size_t(done);
  }
  return true;
}

std::string DataFolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}
