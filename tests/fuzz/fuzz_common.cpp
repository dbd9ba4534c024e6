// SPDX-License-Identifier: GPL-3.0-or-later
// The target table, and what the targets share.

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "tests/fuzz/fuzz.h"

namespace {
// Builds the table of fuzz targets from targets.def and gives the targets a failure check and a
// scratch folder for inputs. FuzzWriteFile gets the folder through FuzzScratchFolder, which
// creates it on the first call. Failures in either go to FuzzCheck, which ends the process.
constexpr FuzzTarget kTargets[] = {
#define QUIB_FUZZ_TARGET(name_, entry_, what_) {.name = #name_, .entry = entry_},
#include "tests/fuzz/targets.def"
#undef QUIB_FUZZ_TARGET
};

// The process's scratch folder, removed at exit.
struct InputFolder {
  std::string path;
  InputFolder() {
    std::error_code error;
    std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) base = "/tmp";
    std::string pattern = (base / "quib-fuzz-XXXXXX").string();
    // mkdtemp writes the real name into pattern; on failure path stays empty, which
    // FuzzScratchFolder checks for.
    if (mkdtemp(pattern.data()) != nullptr) path = pattern;
  }
  ~InputFolder() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
};
}  // namespace

const FuzzTarget* FuzzTargets(int* count) {
  *count = int(sizeof kTargets / sizeof kTargets[0]);
  return kTargets;
}

void FuzzCheck(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  // abort runs no destructors, so the scratch folder and the input files in it stay on disk after
  // a failed check.
  std::abort();
}

const std::string& FuzzScratchFolder() {
  static InputFolder folder;
  FuzzCheck(!folder.path.empty(), "no scratch folder");
  return folder.path;
}

std::string FuzzWriteFile(const std::string& name, const uint8_t* data, size_t size) {
  const std::string path = FuzzScratchFolder() + "/" + name;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  FuzzCheck(file != nullptr, "cannot write the input file");
  FuzzCheck(size == 0 || std::fwrite(data, 1, size, file) == size, "cannot write the input file");
  std::fclose(file);
  return path;
}
