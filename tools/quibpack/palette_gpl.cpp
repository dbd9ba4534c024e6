// SPDX-License-Identifier: GPL-3.0-or-later
// GIMP palette reader: "GIMP Palette", optional "Name:" and "Columns:" lines,
// '#' comments, then one "R G B [name]" line per colour.
#include <cstdio>
#include <sstream>

#include "tools/quibpack/quibpack.h"

namespace {

// Turns the palette text into a flat run of R, G, B bytes, three per colour in file order. Each
// line passes through Trimmed first, so CR LF endings and indented numbers do not affect the
// checks. Errors in a colour line carry the line number, which counts skipped lines as well. A
// failure after the file has been read leaves rgb with the colours collected up to then.
std::string Trimmed(std::string line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
  size_t start = line.find_first_not_of(" \t");
  return start == std::string::npos ? "" : line.substr(start);
}

}  // namespace

bool PaletteReadGpl(const std::string& path, std::vector<uint8_t>* rgb, std::string* error) {
  std::vector<uint8_t> bytes;
  if (!FileRead(path, &bytes)) return (*error = path + ": cannot be read", false);
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  std::string line;
  int lineNumber = 0;
  rgb->clear();
  while (std::getline(in, line)) {
    lineNumber++;
    line = Trimmed(line);
    if (lineNumber == 1) {
      if (line != "GIMP Palette") return (*error = path + ": first line is not \"GIMP Palette\"", false);
      continue;
    }
    // Must come before the number parsing, which would reject these lines.
    if (line.empty() || line[0] == '#' || line.rfind("Name:", 0) == 0 || line.rfind("Columns:", 0) == 0) continue;
    int r = -1, g = -1, b = -1;
    // Scanning stops after the third number, so a colour name after it is ignored: "255 128 0
    // Orange" gives 255, 128, 0.
    if (std::sscanf(line.c_str(), "%d %d %d", &r, &g, &b) != 3 || r < 0 || r > 255 || g < 0 || g > 255 || b < 0 ||
        b > 255) {
      return (*error = path + ":" + std::to_string(lineNumber) + ": expected \"R G B\" with values 0..255, found \"" +
                       line + "\"",
              false);
    }
    rgb->push_back(uint8_t(r));
    rgb->push_back(uint8_t(g));
    rgb->push_back(uint8_t(b));
  }
  // 256 colours of 3 bytes make 768; a file with 255 colours arrives here with 765 and is reported
  // as 255.
  if (rgb->size() != 768) {
    return (*error = path + ": " + std::to_string(rgb->size() / 3) + " colours, expected exactly 256", false);
  }
  return true;
}
