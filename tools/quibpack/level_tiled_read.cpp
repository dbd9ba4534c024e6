// A Tiled map (.tmx, read with expat, or .tmj) back to a level model: the
// tile layer's gids are cell codes + firstgid, the room rectangles give the
// present rooms and their records, the other objects their record slots.
// Everything read is checked: sizes, ranges, and the model as a whole.
#include <expat.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

#include "tools/quibpack/quibpack.h"

namespace {

// x and y are pixels on the map, 5 to a cell in both directions. props holds just the properties
// whose value read as a number; the others are dropped, and Field then reports them as missing.
struct TiledObject {
  std::string type, name;
  double x = 0, y = 0;
  std::map<std::string, long> props;
};

// The common result of both readers, which ToModel then checks. -1 stands for a number the file
// did not give, so the readers need not judge what is missing.
struct TiledMap {
  long width = -1, height = -1, firstgid = -1;
  std::map<std::string, long> props;
  std::vector<long> data;
  bool haveData = false;
  std::vector<TiledObject> objects;
  std::string error;
};

// The whole string must be a number, apart from white space around it: "12 " gives 12, while
// "12px" and "true" are refused.
bool ParseInt(const std::string& text, long* value) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str()) return false;
  while (*end == ' ' || *end == '\n' || *end == '\r' || *end == '\t') end++;
  if (*end != 0) return false;
  *value = v;
  return true;
}

bool CsvData(const std::string& text, std::vector<long>* out) {
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ',' || std::isspace(uint8_t(text[i])))) i++;
    if (i >= text.size()) break;
    char* end = nullptr;
    // strtoul and not strtol, because the top bits of a gid are flip flags: 2147483649, tile 1
    // with the highest bit set, is a normal value and would not fit a signed long of 32 bits.
    const unsigned long v = std::strtoul(text.c_str() + i, &end, 10);
    if (end == text.c_str() + i) return false;
    out->push_back(long(v));
    i = size_t(end - text.c_str());
  }
  return true;
}

// Decodes the text, then joins the bytes into 32-bit little-endian gids: "AQAAAA==" yields the
// bytes 1, 0, 0, 0 and so gid 1. A byte count that is no multiple of 4 is refused, as it would
// leave part of a gid.
bool Base64Data(const std::string& text, std::vector<long>* out) {
  std::vector<uint8_t> bytes;
  uint32_t acc = 0;
  int bits = 0;
  for (char ch : text) {
    int v;
    if (ch >= 'A' && ch <= 'Z') v = ch - 'A';
    else if (ch >= 'a' && ch <= 'z') v = ch - 'a' + 26;
    else if (ch >= '0' && ch <= '9') v = ch - '0' + 52;
    else if (ch == '+') v = 62;
    else if (ch == '/') v = 63;
    else if (ch == '=' || std::isspace(uint8_t(ch))) continue;
    else return false;
    // acc gains 6 bits per character, and a byte is taken as soon as 8 are there. Bits already
    // used stay above it and are cut off by the cast to uint8_t.
    acc = (acc << 6) | uint32_t(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes.push_back(uint8_t(acc >> bits));
    }
  }
  if (bytes.size() % 4 != 0) return false;
  for (size_t i = 0; i < bytes.size(); i += 4) {
    out->push_back(long(uint32_t(bytes[i]) | uint32_t(bytes[i + 1]) << 8 | uint32_t(bytes[i + 2]) << 16 |
                        uint32_t(bytes[i + 3]) << 24));
  }
  return true;
}

// ---------------------------------------------------------------------------
// .tmx

struct XmlState {
  TiledMap* map;
  // Names of the open elements, innermost last. XmlStart pushes a name after handling the element,
  // so while it runs the top is still the parent.
  std::vector<std::string> stack;
  std::string text, encoding, compression;
  TiledObject object;
  bool inObject = false;
  int layers = 0;
};

// Expat passes attributes as name, value, name, value and a closing null, hence the step of 2.
const char* Attr(const char** atts, const char* name) {
  for (int i = 0; atts[i] != nullptr; i += 2) {
    if (std::strcmp(atts[i], name) == 0) return atts[i + 1];
  }
  return nullptr;
}

long AttrInt(const char** atts, const char* name, long fallback) {
  const char* v = Attr(atts, name);
  long out;
  return v != nullptr && ParseInt(v, &out) ? out : fallback;
}

void XMLCALL XmlStart(void* user, const char* name, const char** atts) {
  XmlState* s = static_cast<XmlState*>(user);
  const std::string parent = s->stack.empty() ? "" : s->stack.back();
  const std::string n = name;
  if (n == "map") {
    s->map->width = AttrInt(atts, "width", -1);
    s->map->height = AttrInt(atts, "height", -1);
  } else if (n == "tileset" && s->map->firstgid < 0) {
    // Later tilesets are passed over once firstgid is set.
    s->map->firstgid = AttrInt(atts, "firstgid", -1);
  } else if (n == "layer") {
    s->layers++;
  } else if (n == "data") {
    const char* e = Attr(atts, "encoding");
    const char* c = Attr(atts, "compression");
    s->encoding = e != nullptr ? e : "";
    s->compression = c != nullptr ? c : "";
    s->text.clear();
  } else if (n == "object") {
    s->object = TiledObject();
    s->inObject = true;
    const char* t = Attr(atts, "type");
    if (t == nullptr) t = Attr(atts, "class");
    const char* nm = Attr(atts, "name");
    s->object.type = t != nullptr ? t : "";
    s->object.name = nm != nullptr ? nm : "";
    const char* x = Attr(atts, "x");
    const char* y = Attr(atts, "y");
    s->object.x = x != nullptr ? std::atof(x) : 0;
    s->object.y = y != nullptr ? std::atof(y) : 0;
  } else if (n == "property") {
    const char* pn = Attr(atts, "name");
    const char* pv = Attr(atts, "value");
    long v;
    if (pn != nullptr && pv != nullptr && ParseInt(pv, &v)) {
      // The owner decides where a property goes. Inside an object it is the object's; otherwise
      // the second name from the top must be "map", as with the stack map, properties. For a
      // property of a layer that name is "layer", and it is ignored.
      if (s->inObject) {
        s->object.props[pn] = v;
      } else if (s->stack.size() >= 2 && s->stack[s->stack.size() - 2] == "map") {
        s->map->props[pn] = v;
      }
    }
  }
  s->stack.push_back(n);
}

void XMLCALL XmlEnd(void* user, const char* name) {
  XmlState* s = static_cast<XmlState*>(user);
  const std::string n = name;
  // The data is decoded at the closing tag, when XmlText has gathered all of it, and just for the
  // first layer. An expat handler returns nothing, so failures are left in map->error for ReadTmx
  // to find.
  if (n == "data" && s->layers == 1 && !s->map->haveData) {
    // Tested before the encoding, because compressed data is also marked "base64" and would be
    // decoded into meaningless numbers.
    if (!s->compression.empty()) {
      s->map->error = "tile layer data is compressed (" + s->compression + "): save it as CSV or uncompressed Base64";
    } else if (s->encoding == "csv") {
      if (!CsvData(s->text, &s->map->data)) s->map->error = "tile layer data is not CSV";
    } else if (s->encoding == "base64") {
      if (!Base64Data(s->text, &s->map->data)) s->map->error = "tile layer data is not Base64";
    } else {
      s->map->error = "tile layer data in XML tiles: save it as CSV";
    }
    s->map->haveData = true;
  } else if (n == "object") {
    s->map->objects.push_back(s->object);
    s->inObject = false;
  }
  if (!s->stack.empty()) s->stack.pop_back();
}

void XMLCALL XmlText(void* user, const char* text, int length) {
  XmlState* s = static_cast<XmlState*>(user);
  // Expat may deliver one text in several pieces, so they are appended. Text elsewhere, such as
  // the indentation between elements, is dropped.
  if (!s->stack.empty() && s->stack.back() == "data") s->text.append(text, size_t(length));
}

bool ReadTmx(const std::string& text, TiledMap* map) {
  XML_Parser parser = XML_ParserCreate("UTF-8");
  if (parser == nullptr) {
    map->error = "no memory for the XML parser";
    return false;
  }
  XmlState state;
  state.map = map;
  XML_SetUserData(parser, &state);
  XML_SetElementHandler(parser, XmlStart, XmlEnd);
  XML_SetCharacterDataHandler(parser, XmlText);
  const bool ok = XML_Parse(parser, text.data(), int(text.size()), 1) != XML_STATUS_ERROR;
  if (!ok) {
    // Line number and error code are asked of the parser, so this has to come before
    // XML_ParserFree.
    map->error = "line " + std::to_string(XML_GetCurrentLineNumber(parser)) + ": " +
                 XML_ErrorString(XML_GetErrorCode(parser));
  }
  XML_ParserFree(parser);
  // Parsing can succeed although a handler has noted an error, so both are asked.
  return ok && map->error.empty();
}

// ---------------------------------------------------------------------------
// .tmj: a small JSON reader, enough for what Tiled writes

struct JsonMember;

// One struct for all kinds of value; kind tells which field counts. BOOL keeps 1 or 0 in number,
// so a reader must test kind before it takes number for a real number.
struct Json {
  enum Kind { NUL, BOOL, NUMBER, STRING, ARRAY, OBJECT } kind = NUL;
  double number = 0;
  std::string text;
  std::vector<Json> items;
  std::vector<JsonMember> members;

  const Json* Get(const std::string& key) const;
};

// An object's member; a struct of its own, complete after Json (a std::pair
// of Json inside Json does not build with clang and libstdc++).
struct JsonMember {
  std::string key;
  Json value;
};

// A linear search in which the first match wins. On anything but an object members is empty and
// the answer is null, so calls on values of an unexpected kind need no test before.
const Json* Json::Get(const std::string& key) const {
  for (const auto& m : members) {
    if (m.key == key) return &m.value;
  }
  return nullptr;
}

// Recursive descent over s, with i as the shared read position. On success Value and String leave
// i just past what they took; after a failure it stays where reading stopped, which ReadTmj
// prints. s is a reference, so the text must outlive the reader.
struct JsonReader {
  const std::string& s;
  size_t i = 0;
  int depth = 0;

  void Space() {
    while (i < s.size() && std::isspace(uint8_t(s[i]))) i++;
  }
  bool String(std::string* out) {
    if (i >= s.size() || s[i] != '"') return false;
    i++;
    while (i < s.size() && s[i] != '"') {
      if (s[i] == '\\') {
        if (++i >= s.size()) return false;
        const char e = s[i];
        if (e == 'u') {
          if (i + 4 >= s.size()) return false;
          const long code = std::strtol(s.substr(i + 1, 4).c_str(), nullptr, 16);
          out->push_back(code < 128 ? char(code) : '?');
          i += 4;
        } else {
          out->push_back(e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e == 'b' ? '\b' : e == 'f' ? '\f' : e);
        }
      } else {
        out->push_back(s[i]);
      }
      i++;
    }
    if (i >= s.size()) return false;
    i++;
    return true;
  }
  bool Value(Json* v) {
    // Limits nesting to 64 levels, so that a deeply nested file cannot exhaust the stack. The
    // early returns do not lower depth again, which has no effect because a failure ends the whole
    // read.
    if (++depth > 64) return false;
    Space();
    if (i >= s.size()) return false;
    bool ok = true;
    const char c = s[i];
    if (c == '{') {
      v->kind = Json::OBJECT;
      i++;
      Space();
      // The empty object is handled first, as the loop below demands a member. A comma must be
      // followed by another one: {"a":1,} fails, because String finds '}' in place of a quote.
      // Arrays work the same way.
      if (i < s.size() && s[i] == '}') {
        i++;
      } else {
        for (;;) {
          Space();
          std::string key;
          Json member;
          if (!String(&key)) return false;
          Space();
          if (i >= s.size() || s[i] != ':') return false;
          i++;
          if (!Value(&member)) return false;
          v->members.push_back({key, std::move(member)});
          Space();
          if (i < s.size() && s[i] == ',') {
            i++;
            continue;
          }
          if (i < s.size() && s[i] == '}') {
            i++;
            break;
          }
          return false;
        }
      }
    } else if (c == '[') {
      v->kind = Json::ARRAY;
      i++;
      Space();
      if (i < s.size() && s[i] == ']') {
        i++;
      } else {
        for (;;) {
          Json item;
          if (!Value(&item)) return false;
          v->items.push_back(std::move(item));
          Space();
          if (i < s.size() && s[i] == ',') {
            i++;
            continue;
          }
          if (i < s.size() && s[i] == ']') {
            i++;
            break;
          }
          return false;
        }
      }
    } else if (c == '"') {
      v->kind = Json::STRING;
      ok = String(&v->text);
    } else if (s.compare(i, 4, "true") == 0 || s.compare(i, 5, "false") == 0) {
      v->kind = Json::BOOL;
      v->number = s[i] == 't' ? 1 : 0;
      i += s[i] == 't' ? 4 : 5;
    } else if (s.compare(i, 4, "null") == 0) {
      i += 4;
    } else {
      char* end = nullptr;
      v->kind = Json::NUMBER;
      v->number = std::strtod(s.c_str() + i, &end);
      // Whatever starts no other kind of value ends up here, so a stray character is caught by
      // strtod taking nothing.
      if (end == s.c_str() + i) return false;
      i = size_t(end - s.c_str());
    }
    depth--;
    return ok;
  }
};

long JsonInt(const Json* v, long fallback) {
  return v != nullptr && v->kind == Json::NUMBER ? std::lround(v->number) : fallback;
}

void JsonProps(const Json* props, std::map<std::string, long>* out) {
  if (props == nullptr || props->kind != Json::ARRAY) return;
  for (const Json& p : props->items) {
    const Json* name = p.Get("name");
    const Json* value = p.Get("value");
    if (name != nullptr && name->kind == Json::STRING && value != nullptr && value->kind == Json::NUMBER) {
      (*out)[name->text] = std::lround(value->number);
    }
  }
}

bool ReadTmj(const std::string& text, TiledMap* map) {
  Json root;
  JsonReader reader{text};
  if (!reader.Value(&root) || root.kind != Json::OBJECT) {
    map->error = "not a Tiled JSON map (at byte " + std::to_string(reader.i) + ")";
    return false;
  }
  map->width = JsonInt(root.Get("width"), -1);
  map->height = JsonInt(root.Get("height"), -1);
  JsonProps(root.Get("properties"), &map->props);
  const Json* tilesets = root.Get("tilesets");
  if (tilesets != nullptr && tilesets->kind == Json::ARRAY && !tilesets->items.empty()) {
    map->firstgid = JsonInt(tilesets->items[0].Get("firstgid"), -1);
  }
  const Json* layers = root.Get("layers");
  if (layers == nullptr || layers->kind != Json::ARRAY) {
    map->error = "no layers";
    return false;
  }
  for (const Json& layer : layers->items) {
    const Json* type = layer.Get("type");
    if (type == nullptr || type->kind != Json::STRING) continue;
    if (type->text == "tilelayer" && !map->haveData) {
      const Json* data = layer.Get("data");
      const Json* compression = layer.Get("compression");
      if (compression != nullptr && compression->kind == Json::STRING && !compression->text.empty()) {
        map->error = "tile layer data is compressed (" + compression->text + ")";
        return false;
      }
      if (data != nullptr && data->kind == Json::ARRAY) {
        // An entry that is no number becomes -1. The mask in ToModel makes that 536870911, which
        // with firstgid 1 is far above any cell code, so it is refused there.
        for (const Json& d : data->items) map->data.push_back(JsonInt(&d, -1));
      } else if (data != nullptr && data->kind == Json::STRING) {
        if (!Base64Data(data->text, &map->data)) {
          map->error = "tile layer data is not Base64";
          return false;
        }
      }
      // Set even when the layer had no usable data, in which case ToModel reports 0 cells.
      map->haveData = true;
    } else if (type->text == "objectgroup") {
      const Json* objects = layer.Get("objects");
      if (objects == nullptr || objects->kind != Json::ARRAY) continue;
      for (const Json& o : objects->items) {
        TiledObject obj;
        const Json* t = o.Get("type");
        if (t == nullptr || t->kind != Json::STRING || t->text.empty()) t = o.Get("class");
        const Json* n = o.Get("name");
        obj.type = t != nullptr && t->kind == Json::STRING ? t->text : "";
        obj.name = n != nullptr && n->kind == Json::STRING ? n->text : "";
        const Json* x = o.Get("x");
        const Json* y = o.Get("y");
        obj.x = x != nullptr && x->kind == Json::NUMBER ? x->number : 0;
        obj.y = y != nullptr && y->kind == Json::NUMBER ? y->number : 0;
        JsonProps(o.Get("properties"), &obj.props);
        map->objects.push_back(obj);
      }
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// map -> model

bool Field(const TiledObject& o, const char* name, long lo, long hi, long* value, std::string* error) {
  // Looks up one property and checks its range, so that the caller can cast the value to a byte or
  // use it as a slot index. Errors give the object's type and pixel position, by which it can be
  // found in the map.
  const auto it = o.props.find(name);
  if (it == o.props.end()) {
    *error = o.type + " at " + std::to_string(long(o.x)) + "," + std::to_string(long(o.y)) + ": no property " + name;
    return false;
  }
  if (it->second < lo || it->second > hi) {
    *error = o.type + " at " + std::to_string(long(o.x)) + "," + std::to_string(long(o.y)) + ": " + name + " " +
             std::to_string(it->second) + ", expected " + std::to_string(lo) + ".." + std::to_string(hi);
    return false;
  }
  *value = it->second;
  return true;
}

// The order matters: the level property fixes the grid size, that size allows the cell count to be
// checked, and then cells, rooms and objects are filled in turn. LevelCheck comes last and gets
// the finished model.
bool ToModel(const TiledMap& map, LevelModel* model, std::string* error) {
  const auto lv = map.props.find("level");
  if (lv == map.props.end() || !LevelCreate(int16_t(lv->second), model)) {
    *error = "the map has no level property 1..5";
    return false;
  }
  const long w = model->width * ROOM_COLUMNS, h = model->height * ROOM_ROWS;
  if (map.width != w || map.height != h) {
    *error = "the map is " + std::to_string(map.width) + " x " + std::to_string(map.height) + " cells, level " +
             std::to_string(model->level) + " is " + std::to_string(w) + " x " + std::to_string(h);
    return false;
  }
  if (!map.haveData || long(map.data.size()) != w * h) {
    *error = "the tile layer holds " + std::to_string(map.data.size()) + " cells, expected " + std::to_string(w * h);
    return false;
  }
  const long first = map.firstgid < 1 ? 1 : map.firstgid;
  for (long i = 0; i < w * h; i++) {
    const long gid = map.data[size_t(i)] & 0x1FFFFFFFL;  // flip bits do not matter to a cell code
    // gid 0 is Tiled's empty cell and stands for code 0. With firstgid 1, gid 62 is code 61. A
    // nonzero gid that comes out as code 0 is refused, so an empty cell is the single form of code
    // 0.
    const long code = gid == 0 ? 0 : gid - first;
    if (code < 0 || code > 255 || (gid != 0 && code == 0)) {
      *error = "cell " + std::to_string(i % w) + "," + std::to_string(i / w) + ": tile " + std::to_string(gid) +
               " is no cell code";
      return false;
    }
    // Splits a map position into a room and a cell in that room: x 40, y 30 gives room 1,1 (40 /
    // 32 and 30 / 26) and cell 8,4, stored at 4 * 32 + 8 = 136.
    const long x = i % w, y = i / w;
    model->rooms[size_t((y / ROOM_ROWS) * model->width + x / ROOM_COLUMNS)]
        .map[(y % ROOM_ROWS) * ROOM_COLUMNS + x % ROOM_COLUMNS] = uint8_t(code);
  }
  // rooms first, so that objects find their room's record
  for (const TiledObject& o : map.objects) {
    if (o.type != "room") continue;
    // Five pixels per cell make a room 160 by 130 pixels, so a rectangle at 320,130 is room 2,1.
    const long c = std::lround(o.x) / (ROOM_COLUMNS * 5), r = std::lround(o.y) / (ROOM_ROWS * 5);
    if (c < 0 || c >= model->width || r < 0 || r >= model->height) {
      *error = "room rectangle at " + std::to_string(long(o.x)) + "," + std::to_string(long(o.y)) + " is off the level";
      return false;
    }
    LevelRoom& room = model->rooms[size_t(r * model->width + c)];
    long background, dark, exit, secret, visited;
    // All five properties are required. 0..255 is what the byte fields hold, so the casts below
    // cannot wrap.
    if (!Field(o, "background", 0, 255, &background, error) || !Field(o, "dark", 0, 255, &dark, error) ||
        !Field(o, "exit", 0, 255, &exit, error) || !Field(o, "secret", 0, 255, &secret, error) ||
        !Field(o, "visited", 0, 255, &visited, error)) {
      return false;
    }
    room.present = true;
    room.record.background = uint8_t(background);
    room.record.dark = uint8_t(dark);
    room.record.exit = uint8_t(exit);
    room.record.secret = uint8_t(secret);
    room.record.visited = uint8_t(visited);
  }
  for (const TiledObject& o : map.objects) {
    if (o.type == "room" || o.type.empty()) continue;
    const long px = std::lround(o.x), py = std::lround(o.y);
    const long c = px / (ROOM_COLUMNS * 5), r = py / (ROOM_ROWS * 5);
    const std::string where = o.type + " at " + std::to_string(px) + "," + std::to_string(py);
    // The pixels and not c and r are tested for a negative value: -3 / 160 is 0 in integer
    // division and would look like room column 0.
    if (px < 0 || py < 0 || c >= model->width || r >= model->height) {
      *error = where + " is off the level";
      return false;
    }
    LevelRoom& room = model->rooms[size_t(r * model->width + c)];
    if (!room.present) {
      *error = where + " lies in room " + std::to_string(c) + "," + std::to_string(r) + ", which has no room rectangle";
      return false;
    }
    // The remainder inside the room, in cells: pixel 365 lies 45 into room column 2 and gives x 9;
    // pixel 150 lies 20 into room row 1 and gives 4, to which ROOM_FIRST_CELL_ROW is added because
    // records count rows from there.
    const uint8_t x = uint8_t((px % (ROOM_COLUMNS * 5)) / 5);
    const uint8_t y = uint8_t((py % (ROOM_ROWS * 5)) / 5 + ROOM_FIRST_CELL_ROW);
    long slot, a, b, t, e;
    if (o.type == "item") {
      if (!Field(o, "slot", 0, ROOM_ITEM_SLOTS - 1, &slot, error) || !Field(o, "type", 0, 255, &t, error) ||
          !Field(o, "present", 0, 255, &a, error) || !Field(o, "message", 0, 255, &b, error)) {
        return false;
      }
      room.record.items[slot] = ItemRecord{uint8_t(t), uint8_t(a), x, y, uint8_t(b)};
    } else if (o.type == "door" || o.type == "gate" || o.type == "switch") {
      if (!Field(o, "slot", 0, ROOM_DOOR_SLOTS - 1, &slot, error) || !Field(o, "type", 0, 255, &t, error) ||
          !Field(o, "closed", 0, 255, &a, error) || !Field(o, "link", 0, 255, &b, error)) {
        return false;
      }
      room.record.doors[slot] = DoorRecord{uint8_t(t), uint8_t(a), x, y, uint8_t(b)};
    } else if (o.type == "enemy") {
      if (!Field(o, "slot", 0, ROOM_ENEMY_SLOTS - 1, &slot, error) || !Field(o, "kind", 0, 255, &t, error) ||
          !Field(o, "direction", 0, 255, &a, error) || !Field(o, "spare", 0, 255, &e, error)) {
        return false;
      }
      room.record.enemies[slot] = EnemyRecord{uint8_t(t), uint8_t(a), x, y, uint8_t(e)};
    } else {
      *error = where + ": unknown object type (room, item, door, gate, switch or enemy)";
      return false;
    }
  }
  LevelProblem problem;
  if (!LevelCheck(*model, &problem)) {
    *error = LevelProblemText(*model, problem);
    return false;
  }
  return true;
}

}  // namespace

// The first character that is no white space picks the reader: '{' means JSON, and anything else,
// also an empty text, goes to expat. The model is filled in place, so after a failure it may be
// partly written; its content counts only when true is returned.
bool LevelTiledRead(const std::string& text, const std::string& file, LevelModel* model, std::string* error) {
  TiledMap map;
  size_t first = 0;
  while (first < text.size() && std::isspace(uint8_t(text[first]))) first++;
  const bool json = first < text.size() && text[first] == '{';
  if (!(json ? ReadTmj(text, &map) : ReadTmx(text, &map))) {
    *error = file + ": " + map.error;
    return false;
  }
  if (!ToModel(map, model, error)) {
    *error = file + ": " + *error;
    return false;
  }
  return true;
}
