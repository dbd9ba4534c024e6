// SPDX-License-Identifier: GPL-3.0-or-later
// Scratch folders for tests, in the system's temporary folder (TMPDIR when
// set), removed by their owner.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

// A new empty folder "<temp>/<prefix>-XXXXXX"; "" when none can be made.
inline std::string ScratchMake(const char* prefix) {
  std::error_code error;
  std::filesystem::path base = std::filesystem::temp_directory_path(error);
  if (error) base = "/tmp";
  std::string pattern = (base / (std::string(prefix) + "-XXXXXX")).string();
  return mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

// Removes a folder made by ScratchMake and everything in it.
inline void ScratchRemove(const std::string& path) {
  std::error_code ignored;
  if (!path.empty()) std::filesystem::remove_all(path, ignored);
}

// A scratch folder for the lifetime of the object.
struct ScratchDir {
  std::string path;
  explicit ScratchDir(const char* prefix = "quib-test") : path(ScratchMake(prefix)) {}
  ~ScratchDir() { ScratchRemove(path); }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
};

// QUIB_CONFIG_DIR at a scratch folder for the lifetime of the object; the
// value before comes back afterwards.
struct ScratchConfigDir {
  ScratchDir folder{"quib-config"};
  std::string before;
  bool had = false;
  ScratchConfigDir() {
    const char* old = std::getenv("QUIB_CONFIG_DIR");
    had = old != nullptr;
    if (had) before = old;
    setenv("QUIB_CONFIG_DIR", folder.path.c_str(), 1);
  }
  ~ScratchConfigDir() {
    if (had) setenv("QUIB_CONFIG_DIR", before.c_str(), 1);
    else unsetenv("QUIB_CONFIG_DIR");
  }
  ScratchConfigDir(const ScratchConfigDir&) = delete;
  ScratchConfigDir& operator=(const ScratchConfigDir&) = delete;
};

// An environment variable set (or unset, for null) for a scope, and put back afterwards.
class EnvSet {
 public:
  EnvSet(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    if (old != nullptr) old_ = old;
    if (value != nullptr) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~EnvSet() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }
  EnvSet(const EnvSet&) = delete;
  EnvSet& operator=(const EnvSet&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};
