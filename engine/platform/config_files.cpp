// SPDX-License-Identifier: GPL-3.0-or-later
// The config folder and its small text files: the window's remembered view,
// scale and fullscreen choice, and the reading and replacing both files share.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/platform/backend.h"
#include "engine/platform/options.h"

namespace {
// Finds the config folder, reads and replaces small text files in it, and turns the window's
// settings into text and back. Loading reads the whole file, cuts it into trimmed lines and
// applies each NAME = VALUE over the default preferences; a bad line is reported and changes
// nothing. Saving builds the text afresh and swaps the file in whole. The controls loader uses the
// same folder, line, read and write helpers, so a change to them reaches both files.
constexpr long kConfigFileMost = 64 * 1024;  // bytes; a config file is a few lines
// The message in SetWindowValue spells this limit out as 16, so the two change together.
constexpr int kScaleMost = 16;
const char* const kWindowFile = "/window.txt";

void SetWindowValue(const std::string& name, const std::string& value, PlatWindowPrefs* out, std::string* problem) {
  if (name == "scale") {
    char* end = nullptr;
    long scale = std::strtol(value.c_str(), &end, 10);
    // strtol stops at the first character it can't use, so "3x" leaves end at the x and is
    // refused. A number too large for a long comes back as LONG_MAX and fails the upper bound.
    if (value.empty() || *end != 0 || scale < 1 || scale > kScaleMost) {
      *problem = "scale must be a number from 1 to 16, not \"" + value + "\"";
      return;
    }
    out->scale = static_cast<int>(scale);
  } else if (name == "view") {
    const uint8_t view = PlatViewOfName(value);
    if (view == PLAT_VIEW_UNSET) *problem = "view must be frame or display, not \"" + value + "\"";
    else out->view = view;
  } else if (name == "fullscreen") {
    if (value == "yes") out->fullscreen = true;
    else if (value == "no") out->fullscreen = false;
    else *problem = "fullscreen must be yes or no, not \"" + value + "\"";
  } else {
    *problem = "unknown setting \"" + name + "\"";
  }
}
}  // namespace

// The first usable variable wins, and a relative XDG_CONFIG_HOME is passed over in favour of HOME.
// The file names appended to the result bring their own slash. An empty result means there is no
// folder: loading then keeps the defaults and saving returns false.
std::string PlatConfigDir() {
  const char* forced = std::getenv("QUIB_CONFIG_DIR");
  if (forced != nullptr && forced[0] != 0) return forced;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/" + PlatProgramName();
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != 0) return std::string(home) + "/.config/" + PlatProgramName();
  return "";
}

std::string PlatTrim(const std::string& text) {
  size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// Blank lines are returned too, as empty strings, so callers can count lines for their messages.
// "a\n\nb" gives "a", "" and "b", with start moving to 2, 3 and 5; 5 is past the end and stops the
// next call.
bool PlatNextLine(const std::string& text, size_t* start, std::string* line) {
  if (*start >= text.size()) return false;
  size_t end = text.find('\n', *start);
  if (end == std::string::npos) end = text.size();
  *line = PlatTrim(text.substr(*start, end - *start));
  *start = end + 1;
  return true;
}

std::string PlatLineProblem(int line, const std::string& what) {
  std::string out = "line ";
  out += std::to_string(line);
  out += ": ";
  out += what;
  return out;
}

PlatReadResult PlatReadConfigFile(const std::string& path, std::string* text, std::string* why) {
  text->clear();
  // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO; the regular-file
  // test below then turns it away.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    // A missing file is a result of its own, with why left untouched: the window loader stays
    // silent about it and the controls loader writes its defaults.
    if (errno == ENOENT) return PLAT_READ_MISSING;
    *why = std::strerror(errno);
    return PLAT_READ_FAILED;
  }
  struct stat info;
  PlatReadResult result = PLAT_READ_OK;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    *why = "not a regular file";
    result = PLAT_READ_FAILED;
  } else if (info.st_size > kConfigFileMost) {
    *why = "larger than 64 KiB";
    result = PLAT_READ_FAILED;
  } else {
    char block[4096];
    ssize_t got = 0;
    // The size is tested again here because the file may grow after fstat. The text can pass the
    // limit by at most one block, which is enough for the test after the loop to refuse it.
    while ((got = read(fd, block, sizeof block)) > 0 && static_cast<long>(text->size()) <= kConfigFileMost) {
      text->append(block, static_cast<size_t>(got));
    }
    if (got < 0) {
      *why = std::strerror(errno);
      result = PLAT_READ_FAILED;
    } else if (static_cast<long>(text->size()) > kConfigFileMost) {
      *why = "larger than 64 KiB";
      result = PLAT_READ_FAILED;
    }
  }
  close(fd);
  if (result != PLAT_READ_OK) text->clear();
  return result;
}

bool PlatWriteConfigFile(const std::string& path, const std::string& text) {
  size_t slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0 && !PlatMakeDirs(path.substr(0, slash))) return false;
  // Written beside the target and renamed over it, so a write that fails halfway leaves the old
  // file as it was.
  std::string temp = path + ".new";
  FILE* out = std::fopen(temp.c_str(), "wb");
  if (out == nullptr) return false;
  bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  // fclose comes first in the expression so that it runs even after a short write; it also
  // flushes, so a full disk may show only here.
  written = std::fclose(out) == 0 && written;
  if (written && std::rename(temp.c_str(), path.c_str()) == 0) return true;
  std::remove(temp.c_str());
  return false;
}

void PlatWindowPrefsParse(const std::string& text, PlatWindowPrefs* out, std::vector<std::string>* problems) {
  size_t start = 0;
  std::string row;
  for (int line = 1; PlatNextLine(text, &start, &row); line++) {
    if (row.empty() || row[0] == '#') continue;
    size_t equals = row.find('=');
    std::string problem;
    if (equals == std::string::npos) problem = "expected NAME = VALUE";
    else SetWindowValue(PlatTrim(row.substr(0, equals)), PlatTrim(row.substr(equals + 1)), out, &problem);
    if (!problem.empty()) problems->push_back(PlatLineProblem(line, problem));
  }
}

PlatWindowPrefs PlatWindowPrefsLoad() {
  PlatWindowPrefs prefs;
  std::string dir = PlatConfigDir();
  if (dir.empty()) return prefs;
  std::string path = dir + kWindowFile;
  std::string text;
  std::string why;
  PlatReadResult read = PlatReadConfigFile(path, &text, &why);
  if (read == PLAT_READ_FAILED) {
    PlatReport("cannot read %s (%s); the window starts at its usual size", path.c_str(),
                 why.c_str());
  }
  if (read != PLAT_READ_OK) return prefs;
  std::vector<std::string> problems;
  PlatWindowPrefsParse(text, &prefs, &problems);
  for (const std::string& p : problems) PlatReport("%s: %s (ignored)", path.c_str(), p.c_str());
  return prefs;
}

bool PlatWindowPrefsSave(const PlatWindowPrefs& prefs) {
  std::string dir = PlatConfigDir();
  if (dir.empty()) return false;
  std::string text = "# The window of Quib as it was when the game last ended.\n";
  text += "scale = " + std::to_string(prefs.scale) + "\n";
  text += prefs.fullscreen ? "fullscreen = yes\n" : "fullscreen = no\n";
  // An unset view gets no line, so the next load leaves the view as PlatWindowPrefs starts it.
  if (prefs.view != PLAT_VIEW_UNSET) {
    text += "# view: frame (the game's 160 x 160 frame) or display (the whole handheld display)\n";
    text += std::string("view = ") + PlatViewName(prefs.view) + "\n";
  }
  std::string path = dir + kWindowFile;
  if (PlatWriteConfigFile(path, text)) return true;
  PlatReport("cannot write %s: %s", path.c_str(), std::strerror(errno));
  return false;
}
