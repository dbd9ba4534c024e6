// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up faults a user meets: no display, a second start, a closed
// terminal, a lock left behind, a headless run near the player's files.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "engine/platform/backend.h"
#include "tests/common/scratch.h"
#include "tests/engine/engine_fixture.h"

namespace fs = std::filesystem;

namespace {

TEST(StartupFaults, NoDisplayIsSaidAndExitsOne) {
  EnvSet display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr), driver("SDL_VIDEODRIVER", nullptr);
  EnvSet audio("SDL_AUDIODRIVER", "dummy");
  ScratchDataDir data;
  FakeReset();
  testing::internal::CaptureStderr();
  const int code = SysRunBackend(FakeApp(), PlatSdlBackend(), PlatOptions{});
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(code, SYS_EXIT_NO_DISPLAY);
  EXPECT_TRUE(Fake().calls.empty());
  EXPECT_NE(said.find("cannot open a display"), std::string::npos) << said;
}

// Without XDG_RUNTIME_DIR the lock lies in the data folder: a second start
// is told the game runs, and the first one's end leaves no file behind.
TEST(StartupFaults, ASecondStartIsToldAndTheLockGoesWithTheFirst) {
  EnvSet runtime("XDG_RUNTIME_DIR", nullptr);
  ScratchDataDir data;
  PlatSetProgramName("quib");
  ASSERT_TRUE(PlatSingleInstanceTake());
  EXPECT_TRUE(fs::exists(data.path + "/quib.lock"));
  testing::internal::CaptureStderr();
  EXPECT_FALSE(PlatSingleInstanceTake());
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("quib: already running"), std::string::npos) << said;
  PlatSingleInstanceRelease();
  EXPECT_FALSE(fs::exists(data.path + "/quib.lock"));
  EXPECT_FALSE(fs::exists(data.path + "/quib.sock"));
}

TEST(StartupFaults, AHangupIsTakenOnceAsAQuit) {
  PlatHangupCatch();
  EXPECT_FALSE(PlatHangupTaken());
  ASSERT_EQ(raise(SIGHUP), 0);  // caught: the test goes on
  EXPECT_TRUE(PlatHangupTaken());
  EXPECT_FALSE(PlatHangupTaken());
  signal(SIGHUP, SIG_DFL);
}

// The real program at a window (SDL's dummy driver) closed by SIGHUP saves
// as a quit does.
TEST(StartupFaults, TheProgramSavesOnHangup) {
  ScratchDir data("quib-hangup"), runtime("quib-hangup-runtime");
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("XDG_RUNTIME_DIR", runtime.path.c_str(), 1);
    setenv("QUIB_CONFIG_DIR", runtime.path.c_str(), 1);
    execl(QUIB_PROGRAM_PATH, QUIB_PROGRAM_PATH, "--data-dir", data.path.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  const std::string prefs = data.path + "/Quib-preferences.dat";
  const std::string lock = runtime.path + "/quib.lock";
  for (int i = 0; i < 200 && !fs::exists(lock); i++) std::this_thread::sleep_for(std::chrono::milliseconds(25));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // into its message loop
  EXPECT_FALSE(fs::exists(prefs));
  kill(pid, SIGHUP);
  int status = 0;
  pid_t done = 0;
  for (int i = 0; i < 400 && done == 0; i++) {
    done = waitpid(pid, &status, WNOHANG);
    if (done == 0) std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  if (done == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    FAIL() << "the program did not end on SIGHUP";
  }
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  ASSERT_TRUE(fs::exists(prefs));
  EXPECT_EQ(fs::file_size(prefs), 33700u);
}

// A headless run that names no data folder reads and writes none of the
// player's: his data folder stays as it was.
TEST(StartupFaults, AHeadlessRunLeavesThePlayersFilesAlone) {
  ScratchDir home("quib-home");
  EnvSet xdg("XDG_DATA_HOME", home.path.c_str()), forced("QUIB_DATA_DIR", nullptr);
  PlatSetUserDataDir("");
  FakeReset();
  Fake().prefs.assign(64, 0x5A);
  EXPECT_EQ(SysRunOptions(FakeApp(), EngineRun{"", 3}.Options()), SYS_EXIT_OK);
  EXPECT_FALSE(Fake().calls.empty());
  EXPECT_FALSE(fs::exists(home.path + "/quib/Quib-preferences.dat"));
}

}  // namespace
