// SPDX-License-Identifier: GPL-3.0-or-later
// The level source legend: one character per map cell.
//
//   .        0 empty                    |  235 pole         :  236 rope
//   0..9     225..234 scenery           [  237 ladder, left half
//   ]        238 ladder, right half     ;  239 hazard, not drawn
//   *  240 flames     %  241 lava       ~  242 water        @  243 deep water
//   ^  244 spikes     >  245 belt right <  246 belt left
//   #  247   &  248   $  249  solid filler, not drawn
//   -  250   =  251   platform, tiles 3 and 4 of tile set level - 1
//   (  252   )  253   platform, tiles 3 and 4 of tile set level
//   {  254   }  255   platform, tiles 3 and 4 of tile set level + 1
//   A..O     tiles 0..14 of the room's upper tile set (A..K drawn, L..O not)
//   a..o     tiles 0..14 of the room's lower tile set
//   P..Z, p..z  whatever code the room's "extra" line gives them
//
// Set 0 has no tile 14: its codes are 1..14 for tiles 0..13. Set s >= 1
// has codes 15 * s .. 15 * s + 14.
#include "game/levelsource/levelsource.h"

namespace {

struct FixedCell {
  char c;
  uint8_t code;
};

constexpr FixedCell kFixed[] = {
    {'.', TILE_EMPTY},        {'0', 225},
    {'1', 226},               {'2', 227},
    {'3', 228},               {'4', 229},
    {'5', 230},               {'6', 231},
    {'7', 232},               {'8', 233},
    {'9', TILE_SCENERY_LAST}, {'|', TILE_POLE},
    {':', TILE_ROPE},         {'[', TILE_LADDER_LEFT},
    {']', TILE_LADDER_RIGHT}, {';', TILE_HAZARD_FIRST},
    {'*', TILE_FLAMES},       {'%', TILE_LAVA},
    {'~', TILE_WATER},        {'@', TILE_DEEP_WATER},
    {'^', TILE_SPIKES},       {'>', TILE_BELT_RIGHT},
    {'<', TILE_BELT_LEFT},    {'#', TILE_FILLER_FIRST},
    {'&', 248},               {'$', TILE_FILLER_LAST},
    {'-', TILE_PLATFORM_FIRST}, {'=', 251},
    {'(', 252},               {')', 253},
    {'{', 254},               {'}', TILE_PLATFORM_LAST},
};

// The code of tile t of set s; -1 where the set has no such tile.
int SetCode(int set, int tile) {
  if (set < 0 || set >= TILE_SETS || tile < 0 || tile >= TILE_SET_CODES) return -1;
  if (set == 0) return tile + 1 <= int(TILE_SET_CODES) - 1 ? tile + 1 : -1;
  return TILE_SET_CODES * set + tile;
}

}  // namespace

char LevelFixedChar(int code) {
  for (const FixedCell& cell : kFixed) {
    if (cell.code == code) return cell.c;
  }
  return 0;
}

int LevelCellCode(char c, int upper, int lower, const int extra[128]) {
  for (const FixedCell& cell : kFixed) {
    if (cell.c == c) return cell.code;
  }
  if (c >= 'A' && c <= 'O') return SetCode(upper, c - 'A');
  if (c >= 'a' && c <= 'o') return SetCode(lower, c - 'a');
  if ((c >= 'P' && c <= 'Z') || (c >= 'p' && c <= 'z')) return extra[int(c)];
  return -1;
}
