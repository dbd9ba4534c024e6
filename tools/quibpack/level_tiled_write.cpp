// SPDX-License-Identifier: GPL-3.0-or-later
// A level as a Tiled map (.tmx): one tile layer of cell codes (tile id =
// cell code, gid = code + 1, code 0 no tile) over a tileset drawn from the
// game's own tiles, and one object layer with a rectangle per room (its
// record as properties) and the items, doors, gates, switches and enemies
// with their record fields as properties.
#include <cstring>

#include "tools/quibpack/quibpack.h"

namespace {

// Produces the two halves of a Tiled export: the tileset picture and the map text. Both rest on
// one numbering: the tile drawn at sheet position n stands for cell code n, and the map writes n +
// 1 because its tileset starts at gid 1, so neither side can be renumbered alone. LevelTiledWrite
// checks the model first, then appends the cell layer and the objects to one string. The object
// ids come from a running counter, whose final value is patched into the header at the end.
std::string Num(int v) { return std::to_string(v); }

// Indented by four spaces for an object's properties; the map's own property sits one level higher
// and drops one of them.
std::string Prop(const char* name, int value) {
  return std::string("    <property name=\"") + name + "\" type=\"int\" value=\"" + Num(value) + "\"/>\n";
}

// The drawn size of an object in pixels.
void ItemSize(int type, int* w, int* h) {
  *w = 10;
  *h = 15;
  if (type == ITEM_TORCH || type == ITEM_LAMP || type == ITEM_MAP || (type >= ITEM_KEY_FIRST && type <= ITEM_KEY_LAST)) {
    *w = 15;
  }
  // Indexed from ITEM_WEAPON_KNIFE, so the weapon range up to ITEM_WEAPON_LAST must not outgrow
  // these five widths.
  const int weapons[] = {16, 14, 28, 21, 14};
  if (type >= ITEM_WEAPON_KNIFE && type <= ITEM_WEAPON_LAST) {
    *w = weapons[type - ITEM_WEAPON_KNIFE];
    *h = 10;
  }
}

void DoorSize(int type, int* w, int* h) {
  *w = 10;
  *h = 25;
  if (type == DOOR_SWITCH_SMALL) *w = *h = 11;
  if (type == DOOR_SWITCH_LARGE) *w = *h = 15;
}

// Tells an unused record slot: a single non-zero byte is enough to make the slot count as used.
bool AllZero(const void* p, size_t n) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  for (size_t i = 0; i < n; i++) {
    if (b[i] != 0) return false;
  }
  return true;
}

// A raw 5-pixel-wide tile sheet's tile t into the sheet at tile id.
void CopyTile(const std::vector<uint8_t>* sheet, int t, IndexedImage* out, int id) {
  const int ox = (id % LEVEL_TILED_COLUMNS) * 5, oy = (id / LEVEL_TILED_COLUMNS) * 5;
  // A missing or short sheet leaves the tile at index 0 rather than failing. Tile 3, for instance,
  // needs at least 100 bytes.
  if (sheet == nullptr || sheet->size() < size_t(25 * (t + 1))) return;
  for (int y = 0; y < 5; y++) {
    // The raw tiles are stacked in one column, 25 bytes each: row 1 of tile 2 starts at byte (5 *
    // 2 + 1) * 5 = 55.
    for (int x = 0; x < 5; x++) out->pixels[size_t((oy + y) * out->width + ox + x)] = (*sheet)[size_t((5 * t + y) * 5 + x)];
  }
}

// The result points into the list and lasts only as long as the list is left unchanged; null when
// the id is absent.
const std::vector<uint8_t>* Resource(const std::vector<PackEntry>& resources, int id) {
  for (const PackEntry& e : resources) {
    if (e.id == id) return &e.bytes;
  }
  return nullptr;
}

}  // namespace

bool LevelTiledTileset(const std::vector<PackEntry>& resources, int16_t level, IndexedImage* sheet, std::string* error) {
  const std::vector<uint8_t>* palette = Resource(resources, 1000);
  if (palette == nullptr) {
    *error = "no game palette (resource 1000) to draw the tileset with";
    return false;
  }
  sheet->width = sheet->height = LEVEL_TILED_COLUMNS * 5;
  sheet->pixels.assign(size_t(sheet->width * sheet->height), 0);
  sheet->palette = *palette;
  // Code 0 means no tile, so position 0 stays blank. Each branch below ends in continue once it
  // has dealt with a code; what falls through gets the dotted frame.
  for (int code = 1; code <= 255; code++) {
    if (code <= TILE_WALL_LAST) {
      // Set 0 begins at code 1, as code 0 is taken, so code 1 is its tile 0. Later sets begin on a
      // multiple of TILE_SET_CODES: that code itself is set 1, tile 0.
      const int set = code < TILE_SET_CODES ? 0 : code / TILE_SET_CODES;
      const int t = code < TILE_SET_CODES ? code - 1 : code % TILE_SET_CODES;
      if (t < TILE_SET_DRAWN) {
        CopyTile(Resource(resources, 1200 + 5 * set), t, sheet, code);
        continue;
      }
    } else if (code <= TILE_SCENERY_LAST) {
      CopyTile(Resource(resources, 1275), code - TILE_SCENERY_FIRST, sheet, code);
      continue;
    } else if (code <= TILE_LADDER_RIGHT) {
      CopyTile(Resource(resources, 1280), code - TILE_POLE, sheet, code);
      continue;
    } else if (code >= TILE_FLAMES && code <= TILE_BELT_LEFT) {
      // The tiles are unevenly spaced and need a table: TILE_FLAMES + 2 takes tile 5. The code
      // range must stay within these seven entries.
      const int first[] = {0, 4, 5, 9, 10, 14, 17};
      CopyTile(Resource(resources, 1285), first[code - TILE_FLAMES], sheet, code);
      continue;
    } else if (code >= TILE_PLATFORM_FIRST) {
      // Each pair of codes is one set, counted from the level's own. On level 1 the first two
      // codes take tiles 3 and 4 of set 0, the next two those of set 1.
      const int set = level - 1 + (code - TILE_PLATFORM_FIRST) / 2;
      if (set >= 0 && set < TILE_SETS) {
        CopyTile(Resource(resources, 1200 + 5 * set), 3 + (code - TILE_PLATFORM_FIRST) % 2, sheet, code);
      }
      continue;
    }
    // codes the game does not draw (undrawn walls, hazard 239, fillers): a
    // dotted frame so that the designer sees them
    const int ox = (code % LEVEL_TILED_COLUMNS) * 5, oy = (code / LEVEL_TILED_COLUMNS) * 5;
    const uint8_t ink = code == TILE_HAZARD_FIRST ? LEVEL_TILED_HAZARD_INK : LEVEL_TILED_SOLID_INK;
    // Pixels 0, 2 and 4 of each side are inked.
    for (int i = 0; i < 5; i += 2) {
      sheet->pixels[size_t(oy * sheet->width + ox + i)] = ink;
      sheet->pixels[size_t((oy + 4) * sheet->width + ox + i)] = ink;
      sheet->pixels[size_t((oy + i) * sheet->width + ox)] = ink;
      sheet->pixels[size_t((oy + i) * sheet->width + ox + 4)] = ink;
    }
  }
  return true;
}

bool LevelTiledWrite(const LevelModel& model, const std::string& tilesetImage, std::string* tmx, std::string* error) {
  LevelProblem problem;
  // Checked before anything is built; *tmx is assigned only at the very end, so a failure leaves
  // it as it was.
  if (!LevelCheck(model, &problem)) {
    *error = LevelProblemText(model, problem);
    return false;
  }
  const int w = model.width * ROOM_COLUMNS, h = model.height * ROOM_ROWS;
  const int side = LEVEL_TILED_COLUMNS * 5;
  std::string s;
  s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  // The next free object id is known only after the objects are written, so a placeholder holds
  // its place.
  s += "<map version=\"1.8\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"" + Num(w) + "\" height=\"" +
       Num(h) + "\" tilewidth=\"5\" tileheight=\"5\" infinite=\"0\" nextlayerid=\"3\" nextobjectid=\"@NEXT@\">\n";
  s += " <properties>\n" + std::string(Prop("level", model.level)).substr(1) + " </properties>\n";
  s += " <tileset firstgid=\"1\" name=\"quib-level-" + Num(model.level) +
       "\" tilewidth=\"5\" tileheight=\"5\" tilecount=\"" + Num(LEVEL_TILED_COLUMNS * LEVEL_TILED_COLUMNS) +
       "\" columns=\"" + Num(LEVEL_TILED_COLUMNS) + "\">\n";
  s += "  <image source=\"" + tilesetImage + "\" width=\"" + Num(side) + "\" height=\"" + Num(side) + "\"/>\n";
  s += " </tileset>\n";
  s += " <layer id=\"1\" name=\"cells\" width=\"" + Num(w) + "\" height=\"" + Num(h) + "\">\n";
  s += "  <data encoding=\"csv\">\n";
  for (int y = 0; y < h; y++) {
    for (int x = 0; x < w; x++) {
      // Map rows run across all rooms side by side, so each cell first finds its room, then its
      // place inside that room.
      const LevelRoom& room = model.rooms[size_t((y / ROOM_ROWS) * model.width + x / ROOM_COLUMNS)];
      const int code = room.map[(y % ROOM_ROWS) * ROOM_COLUMNS + x % ROOM_COLUMNS];
      s += Num(code == 0 ? 0 : code + 1);
      // Line ends carry a comma too; only the last number of the map goes without.
      if (x + 1 < w || y + 1 < h) s += ",";
    }
    s += "\n";
  }
  s += "</data>\n </layer>\n";
  s += " <objectgroup id=\"2\" name=\"objects\">\n";
  int id = 1;
  // Appends to s and advances id, so the order of calls sets the ids.
  auto object = [&](const std::string& name, const char* type, int x, int y, int ow, int oh, const std::string& props) {
    s += "  <object id=\"" + Num(id++) + "\" name=\"" + name + "\" type=\"" + type + "\" x=\"" + Num(x) + "\" y=\"" +
         Num(y) + "\" width=\"" + Num(ow) + "\" height=\"" + Num(oh) + "\">\n   <properties>\n" + props +
         "   </properties>\n  </object>\n";
  };
  for (int k = 0; k < int(model.rooms.size()); k++) {
    const LevelRoom& room = model.rooms[size_t(k)];
    if (!room.present) continue;
    const int c = k % model.width, r = k / model.width;
    const int ox = c * ROOM_COLUMNS * 5, oy = r * ROOM_ROWS * 5;
    const RoomRecord& rec = room.record;
    object("room " + Num(c) + "," + Num(r), "room", ox, oy, ROOM_COLUMNS * 5, ROOM_ROWS * 5,
           Prop("background", rec.background) + Prop("dark", rec.dark) + Prop("exit", rec.exit) +
               Prop("secret", rec.secret) + Prop("visited", rec.visited));
    // Record positions are in cells, and row ROOM_FIRST_CELL_ROW is the room's top edge: a y two
    // rows below it lands 10 pixels down.
    auto place = [&](int x, int y, int* px, int* py) {
      *px = ox + 5 * x;
      *py = oy + 5 * (y - ROOM_FIRST_CELL_ROW);
    };
    for (int i = 0; i < ROOM_ITEM_SLOTS; i++) {
      const ItemRecord& it = rec.items[i];
      // Empty slots are skipped, and the slot property keeps the index of the ones that remain.
      if (AllZero(&it, sizeof it)) continue;
      int px, py, iw, ih;
      place(it.x, it.y, &px, &py);
      ItemSize(it.type, &iw, &ih);
      object("item", "item", px, py, iw, ih,
             Prop("message", it.message) + Prop("present", it.present) + Prop("slot", i) + Prop("type", it.type));
    }
    for (int i = 0; i < ROOM_DOOR_SLOTS; i++) {
      const DoorRecord& d = rec.doors[i];
      if (AllZero(&d, sizeof d)) continue;
      int px, py, dw, dh;
      place(d.x, d.y, &px, &py);
      DoorSize(d.type, &dw, &dh);
      const char* kind = d.type <= DOOR_LAST ? "door" : d.type == DOOR_GATE ? "gate" : "switch";
      object(kind, kind, px, py, dw, dh,
             Prop("closed", d.closed) + Prop("link", d.link) + Prop("slot", i) + Prop("type", d.type));
    }
    for (int i = 0; i < ROOM_ENEMY_SLOTS; i++) {
      const EnemyRecord& e = rec.enemies[i];
      if (AllZero(&e, sizeof e)) continue;
      int px, py;
      place(e.x, e.y, &px, &py);
      object("enemy", "enemy", px, py, 15, 15,
             Prop("direction", e.direction) + Prop("kind", e.kind) + Prop("slot", i) + Prop("spare", e.spare));
    }
  }
  s += " </objectgroup>\n</map>\n";
  // The header precedes all object text, so the first match is the placeholder. By now id is one
  // past the last id given out.
  const size_t at = s.find("@NEXT@");
  s.replace(at, 6, Num(id));
  *tmx = s;
  return true;
}
