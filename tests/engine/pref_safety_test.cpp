// SPDX-License-Identifier: GPL-3.0-or-later
// The player's saved state against damaged files and folders in a bad state:
// each case runs the real program headless in a scratch data folder and
// compares the files before and after, and what the player was told.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Puts damaged, blocked or odd save files in front of the built program and checks what it leaves
// behind. A row of the case table arranges a Scratch folder, RunQuib starts the program in a child
// process and collects its exit status and standard error, and the row's check then reads the
// folder again. The starting image comes from GoodImage, which the program makes itself and which
// then gets a known score, so a kept save can be told from a fresh one. Arrange must run before
// the program, as it stores the bytes and inode that the check compares.
constexpr uid_t kNobody = 65534;
constexpr size_t kRecordSize = 33700;
constexpr size_t kMarkOffset = 33695;
constexpr size_t kTopScoreOffset = 8;  // int16, the best hiscore
constexpr uint16_t kPlayerScore = 12345;  // not one of the default table's
constexpr unsigned kAlarmSeconds = 60;  // a run that hangs is killed, not waited for
const char* const kPrefName = "Quib-preferences.dat";

using Bytes = std::vector<uint8_t>;

Bytes ReadBytes(const std::string& path) {
  Bytes bytes;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return bytes;
  for (int c = std::fgetc(f); c != EOF; c = std::fgetc(f)) bytes.push_back(uint8_t(c));
  std::fclose(f);
  return bytes;
}

void WriteBytes(const std::string& path, const Bytes& bytes, mode_t mode = 0600) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode);
  ASSERT_GE(fd, 0) << path;
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size())) << path;
  // open reduces the mode by the umask, and ignores it for a file that already exists, so the
  // exact mode is set again here. Mode 0000 works too, because permission bits are not checked
  // again on a descriptor that is already open.
  fchmod(fd, mode);
  close(fd);
}

bool ValidImage(const Bytes& image) {
  // The size test comes first, so a short or empty image is refused before the two marks are
  // indexed.
  return image.size() == kRecordSize && image[kMarkOffset] == 1 && image[kMarkOffset + 1] == 0;
}

// A saved image that still holds the player's hiscore, not a fresh table.
bool HoldsPlayerScore(const Bytes& image) {
  // The score is stored low byte first: 12345 is 0x3039, so byte 8 must be 0x39 and byte 9 must be
  // 0x30.
  return ValidImage(image) && image[kTopScoreOffset] == (kPlayerScore & 0xFF) &&
         image[kTopScoreOffset + 1] == (kPlayerScore >> 8);
}

struct Outcome {
  int status = -1;  // wait status
  std::string err;  // standard error
};

// The program the cases run. Run as nobody, it must be reachable by nobody,
// which the build folder need not be (a checkout in a private folder): as
// root the program is copied once into a folder of /tmp that anyone may read.
const std::string& ProgramPath() {
  static std::string path;
  if (!path.empty()) return path;
  path = QUIB_PROGRAM_PATH;
  if (geteuid() != 0) return path;
  // mkdtemp writes the real name over the X's. The array is static so that the exit handler below,
  // which captures nothing, can still name the folder.
  static char folder[] = "/tmp/quib-safety-program-XXXXXX";
  if (mkdtemp(folder) == nullptr) return path;
  std::error_code error;
  const std::string copy = std::string(folder) + "/quib";
  if (chmod(folder, 0755) != 0 || !fs::copy_file(QUIB_PROGRAM_PATH, copy, error) || chmod(copy.c_str(), 0755) != 0) {
    return path;
  }
  // Runs when the test process exits normally. Forked children leave by _exit or exec, so they do
  // not run this handler and delete the copy under the parent.
  std::atexit([] { fs::remove_all(folder); });
  path = copy;
  return path;
}

// Runs "quib --headless --ticks 5 --data-dir DIR" in cwd, as nobody when asked.
Outcome RunQuib(const std::string& cwd, const std::string& dataDir, bool unprivileged) {
  int pipeFds[2];
  Outcome outcome;
  // Asked for before the fork, so the copy is made by the parent and remembered there; a child
  // would make its own and lose the path on exit.
  const std::string program = ProgramPath();
  if (pipe(pipeFds) != 0) return outcome;
  const pid_t child = fork();
  if (child == 0) {
    close(pipeFds[0]);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(pipeFds[1], 2);
    // The alarm outlives exec. When it ends the program, the wait status shows a signal and not an
    // exit, which the test reports as killed or hung.
    alarm(kAlarmSeconds);
    if (chdir(cwd.c_str()) != 0) _exit(125);
    // Groups go first and the uid last, because once setuid has dropped root the process may no
    // longer change the other two.
    if (unprivileged && geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
      _exit(126);
    }
    execl(program.c_str(), "quib", "--headless", "--ticks", "5", "--data-dir", dataDir.c_str(), nullptr);
    _exit(127);
  }
  // With the parent's write end still open, read would not return 0 after the child ends, and the
  // loop below would wait forever.
  close(pipeFds[1]);
  char chunk[4096];
  // Standard error is drained before waitpid: a child that fills the pipe blocks in its write, and
  // a parent already waiting for it would never empty it.
  for (ssize_t got = read(pipeFds[0], chunk, sizeof chunk); got > 0; got = read(pipeFds[0], chunk, sizeof chunk)) {
    outcome.err.append(chunk, size_t(got));
  }
  close(pipeFds[0]);
  waitpid(child, &outcome.status, 0);
  return outcome;
}

// Whether runs can be made without the rights of root, which reads and
// writes through every permission bit.
bool CanRunUnprivileged() {
  if (geteuid() != 0) return true;
  const pid_t child = fork();
  if (child == 0) _exit(setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0 ? 0 : 1);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Hands a file to the user the program runs as (nobody, when the tests run as root).
bool GiveToRunner(const std::string& path) { return geteuid() != 0 || chown(path.c_str(), kNobody, kNobody) == 0; }

// Mounts made by the cases stay inside this test process.
bool PrivateMounts() {
  // The unshare alone is not enough: mounts may still be shared with the old namespace, so
  // everything under / is made private as well. The result is kept, and later cases do not unshare
  // again.
  static const bool made = unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  return made;
}

// A player's image: a first start's, made by the program itself, with a
// hiscore of the player's own.
const Bytes& GoodImage() {
  static Bytes image;
  if (image.empty()) {
    char pattern[] = "/tmp/quib-safety-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return image;
    RunQuib(pattern, std::string(pattern) + "/data", false);
    image = ReadBytes(std::string(pattern) + "/data/" + kPrefName);
    fs::remove_all(pattern);
    if (ValidImage(image)) {
      image[kTopScoreOffset] = kPlayerScore & 0xFF;
      image[kTopScoreOffset + 1] = kPlayerScore >> 8;
    }
  }
  return image;
}

// The scratch folder of one case: root holds the data folder "data".
struct Scratch {
  std::string root, data, pref, mounted;
  std::string dataDir;  // what --data-dir names; data unless a case changes it
  Bytes before;         // the bytes the case compares after the run
  ino_t inodeBefore = 0;

  Scratch() {
    char pattern[] = "/tmp/quib-safety-XXXXXX";
    root = mkdtemp(pattern) != nullptr ? pattern : "";
    chmod(root.c_str(), 0755);
    data = root + "/data";
    pref = data + "/" + kPrefName;
    dataDir = data;
    fs::create_directory(data);
  }
  ~Scratch() {
    // The mount comes off first, so that the removal works on the plain folder below it and not on
    // a file system that may be read-only. The chmod then undoes a 0500 set by a case.
    if (!mounted.empty()) umount2(mounted.c_str(), MNT_DETACH);
    std::error_code ignored;
    chmod(data.c_str(), 0755);
    if (!root.empty()) fs::remove_all(root, ignored);
  }
  void Mount(const char* options) {
    ASSERT_EQ(mount("quib-test", data.c_str(), "tmpfs", 0, options), 0) << std::strerror(errno);
    mounted = data;
  }
  std::vector<std::string> Names(const std::string& prefix) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(data)) {
      const std::string name = entry.path().filename().string();
      if (name.compare(0, prefix.size(), prefix) == 0) names.push_back(name);
    }
    // Directory order is unspecified. Sorted names put the time-stamped copies oldest first, which
    // front() and back() in the checks rely on.
    std::sort(names.begin(), names.end());
    return names;
  }
};

enum Need { NEED_NOTHING, NEED_UNPRIVILEGED, NEED_MOUNT };

struct SafetyCase {
  // Also the test's name in googletest, so it must be unique and free of spaces and punctuation.
  const char* name;
  Need need;
  bool unprivileged;  // the program runs as nobody
  void (*arrange)(Scratch& s);
  // Order does not matter. An empty list is itself a demand: the program must then print no
  // "quib:" message.
  std::vector<const char*> told;  // what standard error must say
  void (*check)(const Scratch& s);
};

void ExpectUnchanged(const Scratch& s) { EXPECT_EQ(ReadBytes(s.pref), s.before); }

void ExpectNoTemporary(const Scratch& s) { EXPECT_TRUE(s.Names(std::string(".") + kPrefName).empty()); }

void ExpectKeptAside(const Scratch& s) {
  EXPECT_TRUE(ValidImage(ReadBytes(s.pref)));
  const std::vector<std::string> kept = s.Names(std::string(kPrefName) + ".rejected-");
  ASSERT_FALSE(kept.empty());
  // back() is the newest copy, because the planted names of the year 2000 sort ahead of one
  // stamped now.
  EXPECT_EQ(ReadBytes(s.data + "/" + kept.back()), s.before);
}

// Uses lstat, so a symbolic link is seen as a link; the mode stays 0 if the path does not exist.
mode_t ModeOf(const std::string& path) {
  struct stat info {};
  lstat(path.c_str(), &info);
  return info.st_mode;
}

// Uses stat, so for a link this is the target's inode.
ino_t InodeOf(const std::string& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  return info.st_ino;
}

const std::vector<SafetyCase>& Cases() {
  static const std::vector<SafetyCase> cases = {
      {"FirstStartMakesAPrivateFile", NEED_NOTHING, false, [](Scratch&) {}, {},
       [](const Scratch& s) {
         EXPECT_TRUE(ValidImage(ReadBytes(s.pref)));
         EXPECT_EQ(ModeOf(s.pref) & 07777, 0600u);
       }},
      {"UnreadableFileIsLeftAlone", NEED_UNPRIVILEGED, true,
       [](Scratch& s) {
         s.before = GoodImage();
         WriteBytes(s.pref, s.before, 0000);  // in a folder the program may write
         // The folder is handed over so that replacing the file would be allowed. Its survival
         // then shows that the program held back, not that the system stopped it.
         ASSERT_TRUE(GiveToRunner(s.data));
       },
       {"cannot read the preferences file", "Permission denied", "will not be written at exit",
        "progress not saved to"},
       [](const Scratch& s) {
         EXPECT_EQ(ModeOf(s.pref) & 07777, 0u);
         // The mode is checked before it is changed; without the rights of root, ReadBytes could
         // not open a file with mode 0000.
         chmod(s.pref.c_str(), 0600);
         ExpectUnchanged(s);
         ExpectNoTemporary(s);
       }},
      {"LinkLoopIsLeftAlone", NEED_NOTHING, false,
       [](Scratch& s) { ASSERT_EQ(symlink(kPrefName, s.pref.c_str()), 0); },
       {"cannot read the preferences file", "Too many levels of symbolic links", "progress not saved to"},
       [](const Scratch& s) {
         EXPECT_TRUE(S_ISLNK(ModeOf(s.pref)));
         std::error_code error;
         EXPECT_EQ(fs::read_symlink(s.pref, error).string(), kPrefName);
       }},
      {"ShortFileIsKeptAside", NEED_NOTHING, false,
       [](Scratch& s) {
         // Both calls return the same static vector, so the two iterators belong together.
         s.before = Bytes(GoodImage().begin(), GoodImage().begin() + 100);
         WriteBytes(s.pref, s.before);
       },
       {"is damaged (cut short: 100 of 33700 bytes)", "the damaged preferences file is kept as"}, ExpectKeptAside},
      {"HugeSparseFileIsKeptAsideWithoutACopy", NEED_NOTHING, false,
       [](Scratch& s) {
         WriteBytes(s.pref, GoodImage());
         ASSERT_EQ(truncate(s.pref.c_str(), 300L << 20), 0);  // 300 MB, nearly all of it holes
         s.inodeBefore = InodeOf(s.pref);
       },
       {"is damaged (longer than 33700 bytes)", "the damaged preferences file is kept as"},
       [](const Scratch& s) {
         EXPECT_TRUE(ValidImage(ReadBytes(s.pref)));
         const std::vector<std::string> kept = s.Names(std::string(kPrefName) + ".rejected-");
         ASSERT_EQ(kept.size(), 1u);
         struct stat info {};
         ASSERT_EQ(stat((s.data + "/" + kept.front()).c_str(), &info), 0);
         EXPECT_EQ(info.st_ino, s.inodeBefore);  // the same file under a second name, not a copy
         EXPECT_EQ(info.st_size, 300L << 20);
         // st_blocks counts units of 512 bytes, so the limit of 1 MiB is 2048 units. A copy with
         // its holes written out would take 300 times that.
         EXPECT_LT(info.st_blocks * 512L, 1L << 20);
       }},
      {"FailedLayoutIsKeptAsideAndCopiesAreBounded", NEED_NOTHING, false,
       [](Scratch& s) {
         s.before = GoodImage();
         s.before[kMarkOffset] = 0;
         WriteBytes(s.pref, s.before);
         for (int i = 0; i < 5; i++) {
           WriteBytes(s.pref + ".rejected-20000101-00000" + std::to_string(i), {uint8_t(i)});
         }
       },
       {"is damaged (layout check failed)", "the damaged preferences file is kept as"},
       [](const Scratch& s) {
         ExpectKeptAside(s);
         const std::vector<std::string> kept = s.Names(std::string(kPrefName) + ".rejected-");
         EXPECT_EQ(kept.size(), 5u);
         EXPECT_EQ(kept.front(), std::string(kPrefName) + ".rejected-20000101-000001");  // the oldest went
       }},
      {"FullDiskIsReported", NEED_MOUNT, false,
       [](Scratch& s) {
         // Mounted before anything is written, as the mount hides the folder below. With 4 KiB
         // pages the image takes 36 KiB of the 64, which leaves too little for a second one.
         s.Mount("size=64k");
         s.before = GoodImage();
         WriteBytes(s.pref, s.before);
         std::FILE* filler = std::fopen((s.data + "/filler").c_str(), "wb");
         ASSERT_NE(filler, nullptr);
         // Flushing after each byte ends the loop at the first write that the full file system
         // refuses.
         while (std::fputc(0, filler) != EOF && std::fflush(filler) == 0) {
         }
         std::fclose(filler);
       },
       {"progress not saved to", "No space left on device"},
       [](const Scratch& s) {
         ExpectUnchanged(s);
         ExpectNoTemporary(s);
       }},
      {"ReadOnlyFileSystemIsReported", NEED_MOUNT, false,
       [](Scratch& s) {
         s.Mount("size=256k");
         s.before = GoodImage();
         WriteBytes(s.pref, s.before);
         // Remounted last, since the image has to be written first. Root passes permission bits,
         // but a read-only mount stops it too.
         ASSERT_EQ(mount(nullptr, s.data.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0) << std::strerror(errno);
       },
       {"progress not saved to", "Read-only file system"}, ExpectUnchanged},
      {"ReadOnlyFolderIsReported", NEED_UNPRIVILEGED, true,
       [](Scratch& s) {
         s.before = GoodImage();
         WriteBytes(s.pref, s.before, 0600);
         ASSERT_TRUE(GiveToRunner(s.pref));
         ASSERT_TRUE(GiveToRunner(s.data));
         // 0500 lets the runner list and enter the folder but create nothing in it. Set last, or
         // WriteBytes would fail when the tests do not run as root.
         ASSERT_EQ(chmod(s.data.c_str(), 0500), 0);
       },
       {"progress not saved to", "cannot create a temporary file", "Permission denied"}, ExpectUnchanged},
      {"DataFolderThatIsAFileIsReported", NEED_NOTHING, false,
       [](Scratch& s) {
         s.dataDir = s.root + "/not-a-folder";
         s.before = {1, 2, 3};
         WriteBytes(s.dataDir, s.before);
       },
       {"progress not saved to", "Not a directory"},
       [](const Scratch& s) { EXPECT_EQ(ReadBytes(s.dataDir), s.before); }},
      {"PreferencesPathThatIsAFolderIsReported", NEED_NOTHING, false,
       [](Scratch& s) {
         fs::create_directory(s.pref);
         WriteBytes(s.pref + "/inside", {7});
       },
       {"the preferences file", "not a regular file", "progress not saved to"},
       [](const Scratch& s) {
         EXPECT_TRUE(fs::is_directory(s.pref));
         EXPECT_EQ(ReadBytes(s.pref + "/inside"), Bytes{7});
       }},
      {"FifoInPlaceOfThePreferencesFileDoesNotHang", NEED_NOTHING, false,
       [](Scratch& s) { ASSERT_EQ(mkfifo(s.pref.c_str(), 0600), 0); },
       {"cannot read the preferences file", "not a regular file", "progress not saved to"},
       [](const Scratch& s) { EXPECT_TRUE(S_ISFIFO(ModeOf(s.pref))); }},
      {"FifoInPlaceOfADataFileDoesNotHang", NEED_NOTHING, false,
       [](Scratch& s) {
         s.before = GoodImage();
         WriteBytes(s.pref, s.before);
         // Opening a FIFO for reading normally waits for a writer, and none comes here. A program
         // that waited would be ended by the alarm.
         ASSERT_EQ(mkfifo((s.data + "/xxxx03f2.bin").c_str(), 0600), 0);  // an asset not built in
       },
       {"xxxx03f2.bin skipped: not a regular file"},
       [](const Scratch& s) {
         EXPECT_TRUE(HoldsPlayerScore(ReadBytes(s.pref)));
         EXPECT_TRUE(S_ISFIFO(ModeOf(s.data + "/xxxx03f2.bin")));
       }},
      {"StaleTemporariesAreRemoved", NEED_NOTHING, false,
       [](Scratch& s) {
         s.before = GoodImage();
         WriteBytes(s.pref, s.before);
         const std::string stale = s.data + "/." + kPrefName + ".AbC123";
         WriteBytes(stale, {1});
         // 7200 seconds puts both times two hours back. The second file keeps the present time,
         // and that must save it.
         const timespec old[2] = {{std::time(nullptr) - 7200, 0}, {std::time(nullptr) - 7200, 0}};
         ASSERT_EQ(utimensat(AT_FDCWD, stale.c_str(), old, 0), 0);
         WriteBytes(s.data + "/." + kPrefName + ".Fresh1", {2});  // perhaps another run's save under way
       },
       {"/.Quib-preferences.dat.AbC123, left by an interrupted save"},
       [](const Scratch& s) {
         EXPECT_TRUE(HoldsPlayerScore(ReadBytes(s.pref)));
         EXPECT_EQ(s.Names(std::string(".") + kPrefName), std::vector<std::string>{".Quib-preferences.dat.Fresh1"});
       }},
      {"LinkIsWrittenThroughAndPermissionsKept", NEED_NOTHING, false,
       [](Scratch& s) {
         fs::create_directory(s.root + "/elsewhere");
         s.before = GoodImage();
         // 0644 differs from the 0600 of a first save, so permissions lost on the way would show.
         WriteBytes(s.root + "/elsewhere/real.dat", s.before, 0644);
         ASSERT_EQ(symlink("../elsewhere/real.dat", s.pref.c_str()), 0);
         s.inodeBefore = InodeOf(s.pref);
       },
       {},
       [](const Scratch& s) {
         const std::string real = s.root + "/elsewhere/real.dat";
         std::error_code error;
         EXPECT_EQ(fs::read_symlink(s.pref, error).string(), "../elsewhere/real.dat");
         EXPECT_TRUE(HoldsPlayerScore(ReadBytes(real)));
         EXPECT_EQ(ModeOf(real) & 07777, 0644u);
         EXPECT_NE(InodeOf(real), s.inodeBefore);  // replaced, not rewritten in place
         EXPECT_EQ(std::distance(fs::directory_iterator(s.root + "/elsewhere"), fs::directory_iterator()), 1);
       }},
  };
  return cases;
}

void PrintTo(const SafetyCase& c, std::ostream* out) { *out << c.name; }

class PrefSafety : public ::testing::TestWithParam<SafetyCase> {};

}  // namespace

TEST_P(PrefSafety, SavedStateSurvivesAndThePlayerIsTold) {
  const SafetyCase& c = GetParam();
  ASSERT_TRUE(HoldsPlayerScore(GoodImage())) << "a first start made no preferences file";
  if (c.need == NEED_UNPRIVILEGED && !CanRunUnprivileged()) {
    GTEST_SKIP() << "running as root and cannot switch to uid " << kNobody << ": permission checks do not apply";
  }
  if (c.need == NEED_MOUNT && !PrivateMounts()) {
    GTEST_SKIP() << "cannot mount a scratch file system here: " << std::strerror(errno);
  }
  Scratch s;
  ASSERT_FALSE(s.root.empty());
  c.arrange(s);
  // An ASSERT in arrange returns from the lambda or helper only, so the failure has to be looked
  // for here.
  if (HasFatalFailure()) return;
  const Outcome outcome = RunQuib(s.root, s.dataDir, c.unprivileged);
  ASSERT_TRUE(WIFEXITED(outcome.status)) << "killed or hung; stderr:\n" << outcome.err;
  // A save that failed is told on standard error but does not change the exit code.
  EXPECT_EQ(WEXITSTATUS(outcome.status), 0) << outcome.err;
  for (const char* words : c.told) {
    EXPECT_NE(outcome.err.find(words), std::string::npos) << words << "\n" << outcome.err;
  }
  if (c.told.empty()) {
    EXPECT_EQ(outcome.err.find("quib:"), std::string::npos) << outcome.err;
  }
  c.check(s);
}

INSTANTIATE_TEST_SUITE_P(Cases, PrefSafety, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<SafetyCase>& info) { return std::string(info.param.name); });
