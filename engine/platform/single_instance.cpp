// Single instance through a lock file and a local socket.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/platform/backend.h"
#include "engine/platform/options.h"

namespace {
int gLockFd = -1;
int gListenFd = -1;
std::string gSocketPath;

std::string RuntimeDir() {
  const char* dir = std::getenv("XDG_RUNTIME_DIR");
  if (dir != nullptr && dir[0] == '/') return dir;
  return PlatUserDataDir();
}

bool FillAddress(sockaddr_un* address, const std::string& path) {
  std::memset(address, 0, sizeof *address);
  address->sun_family = AF_UNIX;
  if (path.size() >= sizeof address->sun_path) return false;
  std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
  return true;
}

void AskFirstToRaise(const std::string& path) {
  sockaddr_un address;
  if (!FillAddress(&address, path)) return;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    const char request[] = "raise\n";
    ssize_t sent = write(fd, request, sizeof request - 1);
    (void)sent;
  }
  close(fd);
}

void Listen(const std::string& path) {
  sockaddr_un address;
  if (!FillAddress(&address, path)) return;
  unlink(path.c_str());
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 4) != 0) {
    close(fd);
    return;
  }
  gListenFd = fd;
}
}  // namespace

bool PlatSingleInstanceTake() {
  std::string dir = RuntimeDir();
  std::string lockPath = dir + "/" + PlatProgramName() + ".lock";
  gSocketPath = dir + "/" + PlatProgramName() + ".sock";
  int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return true;  // no lock to be had: run anyway
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    AskFirstToRaise(gSocketPath);
    return false;
  }
  gLockFd = fd;
  Listen(gSocketPath);
  return true;
}

void PlatSingleInstanceRelease() {
  if (gListenFd >= 0) {
    close(gListenFd);
    unlink(gSocketPath.c_str());
    gListenFd = -1;
  }
  if (gLockFd >= 0) {
    close(gLockFd);
    gLockFd = -1;
  }
}

bool PlatSingleInstanceRaiseRequested() {
  if (gListenFd < 0) return false;
  int client = accept4(gListenFd, nullptr, nullptr, SOCK_CLOEXEC);
  if (client < 0) return false;
  close(client);
  return true;
}
