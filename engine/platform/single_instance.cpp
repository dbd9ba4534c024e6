// SPDX-License-Identifier: GPL-3.0-or-later
// Single instance through a lock file and a local socket; the hang-up signal.
#include <fcntl.h>
#include <signal.h>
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
std::string gLockPath;  // removed at release when it lies outside the runtime folder
volatile sig_atomic_t gHangup = 0;

// The runtime folder, or the data folder when there is none (then the lock
// file is ours to remove).
std::string RuntimeDir(bool* fallback) {
  const char* dir = std::getenv("XDG_RUNTIME_DIR");
  *fallback = !(dir != nullptr && dir[0] == '/');
  return *fallback ? PlatUserDataDir() : std::string(dir);
}

bool FillAddress(sockaddr_un* address, const std::string& path) {
  std::memset(address, 0, sizeof *address);
  address->sun_family = AF_UNIX;
  // The path must leave room for its ending zero, which the copy below includes.
  if (path.size() >= sizeof address->sun_path) return false;
  std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
  return true;
}

// True when the first instance took the request.
bool AskFirstToRaise(const std::string& path) {
  sockaddr_un address;
  if (!FillAddress(&address, path)) return false;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  bool asked = false;
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    const char request[] = "raise\n";
    asked = write(fd, request, sizeof request - 1) == ssize_t(sizeof request - 1);
  }
  close(fd);
  return asked;
}

void OnHangup(int) { gHangup = 1; }

void Listen(const std::string& path) {
  sockaddr_un address;
  if (!FillAddress(&address, path)) return;
  // bind fails on an existing path, so a socket file left by an earlier run has to go first. Only
  // the lock holder gets here.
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
  bool fallback = false;
  std::string dir = RuntimeDir(&fallback);
  std::string lockPath = dir + "/" + PlatProgramName() + ".lock";
  gSocketPath = dir + "/" + PlatProgramName() + ".sock";
  int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return true;  // no lock to be had: run anyway
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    if (AskFirstToRaise(gSocketPath)) PlatReport("already running: its window is brought to the front");
    else PlatReport("already running (%s is locked), and its window cannot be raised", lockPath.c_str());
    return false;
  }
  gLockFd = fd;
  gLockPath = fallback ? lockPath : "";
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
    if (!gLockPath.empty()) unlink(gLockPath.c_str());  // removed while held: no stale file is left behind
    close(gLockFd);
    gLockFd = -1;
    gLockPath.clear();
  }
}

bool PlatSingleInstanceRaiseRequested() {
  if (gListenFd < 0) return false;
  // The listening socket is non-blocking, so this returns at once when nobody has connected. The
  // connection itself is the request; its text is not read.
  int client = accept4(gListenFd, nullptr, nullptr, SOCK_CLOEXEC);
  if (client < 0) return false;
  close(client);
  return true;
}

void PlatHangupCatch() {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = OnHangup;
  sigemptyset(&action.sa_mask);
  sigaction(SIGHUP, &action, nullptr);
}

bool PlatHangupTaken() {
  if (gHangup == 0) return false;
  gHangup = 0;
  return true;
}
