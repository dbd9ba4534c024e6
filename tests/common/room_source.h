// SPDX-License-Identifier: GPL-3.0-or-later
// A level source of one room, for the tests and benchmarks that play in a
// room of their own making.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// Level 1's source holding one room at (column, row) of the map block that
// starts at map row `row`: its 26 map rows of 32 cells in the level source's
// legend, the rooms to its left blank, then "room C,R" and the room's
// statements (each line indented).
inline std::string RoomSource(const std::vector<std::string>& map, int column, int row,
                              const std::string& statements) {
  constexpr int kColumns = 32;
  std::string border = "   +";
  for (int c = 0; c <= column; c++) border += std::string(kColumns, '-') + "+";
  border += "\n";
  std::string text = "level 1\ntiles 0 1\nmap " + std::to_string(row) + "\n" + border;
  for (size_t r = 0; r < map.size(); r++) {
    char number[8];
    std::snprintf(number, sizeof number, "%2d |", int(r));
    text += number;
    for (int c = 0; c < column; c++) text += std::string(kColumns, ' ') + "|";
    text += map[r] + "|\n";
  }
  text += border;
  return text + "room " + std::to_string(column) + "," + std::to_string(row) + "\n" + statements;
}
