// SPDX-License-Identifier: GPL-3.0-or-later
// A Tiled map (.tmx, read with expat, or .tmj) back to a level model: the
// tile layer's gids are cell codes + firstgid, the room rectangles give the
// present rooms and their records, the other objects their record slots.
// Everything read is checked: sizes, ranges, and the model as a whole.
#include <expat.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

#include "game/levelsource/levelsource.h"

namespace {

// One map object as both readers deliver it: pixel position, integer properties by name and the
// place in the file to report. Whether type and props make sense is left to ReadRoom and
// ReadObject.
struct TiledObject {
  std::string type, name;
  double x = 0, y = 0;
  std::map<std::string, long> props;
  LevelPlace at;
};

// What ReadTmx and ReadTmj both fill in and ToModel consumes. A size or firstgid of -1 means it
// was not found. The data holds raw gids, flip bits included, since ReadCells does the masking.
struct TiledMap {
  long width = -1, height = -1, firstgid = -1;
  std::map<std::string, long> props;
  std::vector<long> data;
  bool haveData = false;
  std::vector<TiledObject> objects;
  LevelPlace mapAt, dataAt, levelAt;  // the map, its tile layer's data, its level property
  std::string error;
  LevelPlace errorAt;
};

// Returns false so that a reader can record the error and leave in one statement. A later call
// replaces the earlier message and place.
bool MapFail(TiledMap* map, const LevelPlace& at, const std::string& what) {
  map->error = what;
  map->errorAt = at;
  return false;
}

// The whole text must be one decimal number, with trailing blanks allowed: "12 " gives 12, while
// "12.5" and "" fail. On failure *value is not written. A number too large for long is clamped by
// strtol, not refused here, so range checks stay with the callers.
bool ParseInt(const std::string& text, long* value) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str()) return false;
  while (*end == ' ' || *end == '\n' || *end == '\r' || *end == '\t') end++;
  if (*end != 0) return false;
  *value = v;
  return true;
}

// Commas and white space are skipped in runs, so line breaks and a trailing comma are harmless:
// "1,2,\n3" gives 1, 2, 3. Text that is no number fails, but values already read stay in *out.
bool CsvData(const std::string& text, std::vector<long>* out) {
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ',' || std::isspace(uint8_t(text[i])))) i++;
    if (i >= text.size()) break;
    char* end = nullptr;
    // Unsigned because a gid can carry flip flags in its top bits; a signed parse would clamp such
    // a value where long has 32 bits.
    const unsigned long v = std::strtoul(text.c_str() + i, &end, 10);
    if (end == text.c_str() + i) return false;
    out->push_back(long(v));
    i = size_t(end - text.c_str());
  }
  return true;
}

// Decodes to bytes, then joins them four at a time, low byte first, into gids. "AQAAAA==" gives
// the bytes 1, 0, 0, 0 and so the gid 1. Padding and white space are skipped, and any other
// character outside the alphabet fails.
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
    // Six bits enter at the bottom, and a byte leaves once eight are waiting. Bits already used
    // drift out of the top of acc, which is harmless as the cast to uint8_t keeps just the wanted
    // eight. Bits left over at the end are padding and are dropped.
    acc = (acc << 6) | uint32_t(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes.push_back(uint8_t(acc >> bits));
    }
  }
  // A gid takes four bytes, so a remainder means a damaged layer; the check also keeps the loop
  // below from reading past the end.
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
  // Carried through expat's callbacks as user data. The stack holds the names of the open
  // elements, outermost first; text, encoding and compression belong to the latest data element,
  // and object is the one being collected until its end tag.
  XML_Parser parser;
  TiledMap* map;
  std::vector<std::string> stack;
  std::string text, encoding, compression;
  TiledObject object;
  bool inObject = false;
  int layers = 0;
};

// Expat hands attributes over as name, value, name, value and a closing null, hence the step of
// two. The returned pointer belongs to expat and must be copied before the callback returns.
const char* Attr(const char** atts, const char* name) {
  for (int i = 0; atts[i] != nullptr; i += 2) {
    if (std::strcmp(atts[i], name) == 0) return atts[i + 1];
  }
  return nullptr;
}

// A missing attribute and one that is no integer both give the fallback.
long AttrInt(const char** atts, const char* name, long fallback) {
  const char* v = Attr(atts, name);
  long out;
  return v != nullptr && ParseInt(v, &out) ? out : fallback;
}

// Expat counts lines from 1 but columns from 0, so the column gets one added. Inside a callback
// this is the start of the current tag.
LevelPlace XmlHere(const XmlState* s) {
  return LevelPlace{int(XML_GetCurrentLineNumber(s->parser)), int(XML_GetCurrentColumnNumber(s->parser)) + 1};
}

void XMLCALL XmlStart(void* user, const char* name, const char** atts) {
  XmlState* s = static_cast<XmlState*>(user);
  const std::string n = name;
  // The element's own name goes on the stack at the end of this function, so during these tests
  // the top of the stack is the parent.
  if (n == "map") {
    s->map->mapAt = XmlHere(s);
    s->map->width = AttrInt(atts, "width", -1);
    s->map->height = AttrInt(atts, "height", -1);
  } else if (n == "tileset" && s->map->firstgid < 0) {
    s->map->firstgid = AttrInt(atts, "firstgid", -1);
  } else if (n == "layer") {
    s->layers++;
  } else if (n == "data") {
    // Just the first layer's first data element counts; the same test in XmlEnd decides whether
    // its text is decoded.
    if (s->layers == 1 && !s->map->haveData) s->map->dataAt = XmlHere(s);
    const char* e = Attr(atts, "encoding");
    const char* c = Attr(atts, "compression");
    s->encoding = e != nullptr ? e : "";
    s->compression = c != nullptr ? c : "";
    s->text.clear();
  } else if (n == "object") {
    // Starts from a fresh object so that no property of the previous one carries over.
    s->object = TiledObject();
    s->object.at = XmlHere(s);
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
    // A value that is no integer is left out without an error here. If the model needs that
    // property, Field later reports it as missing.
    if (pn != nullptr && pv != nullptr && ParseInt(pv, &v)) {
      if (s->inObject) {
        s->object.props[pn] = v;
      } else if (s->stack.size() >= 2 && s->stack[s->stack.size() - 2] == "map") {
        s->map->props[pn] = v;
        if (std::strcmp(pn, "level") == 0) s->map->levelAt = XmlHere(s);
      }
    }
  }
  s->stack.push_back(n);
}

void XMLCALL XmlEnd(void* user, const char* name) {
  XmlState* s = static_cast<XmlState*>(user);
  const std::string n = name;
  // Decoding waits for the end tag because the text is complete only then. A callback cannot
  // return failure, so errors go into the map through MapFail and ReadTmx looks for them after the
  // parse.
  if (n == "data" && s->layers == 1 && !s->map->haveData) {
    TiledMap* map = s->map;
    if (!s->compression.empty()) {
      MapFail(map, map->dataAt, "tile layer data is compressed (" + s->compression + "): save it as CSV or uncompressed Base64");
    } else if (s->encoding == "csv") {
      if (!CsvData(s->text, &map->data)) MapFail(map, map->dataAt, "tile layer data is not CSV");
    } else if (s->encoding == "base64") {
      if (!Base64Data(s->text, &map->data)) MapFail(map, map->dataAt, "tile layer data is not Base64");
    } else {
      MapFail(map, map->dataAt, "tile layer data in XML tiles: save it as CSV");
    }
    // Set after a failed decode too, so that a further data element neither adds cells nor
    // replaces the error.
    map->haveData = true;
  } else if (n == "object") {
    s->map->objects.push_back(s->object);
    s->inObject = false;
  }
  if (!s->stack.empty()) s->stack.pop_back();
}

// Expat may deliver one run of text in several calls, so the pieces are appended; XmlStart empties
// the buffer at the start of a data element.
void XMLCALL XmlText(void* user, const char* text, int length) {
  XmlState* s = static_cast<XmlState*>(user);
  if (!s->stack.empty() && s->stack.back() == "data") s->text.append(text, size_t(length));
}

// Parses the whole text in one call. It succeeds when the XML is well formed and no callback left
// an error in the map.
bool ReadTmx(const std::string& text, TiledMap* map) {
  XML_Parser parser = XML_ParserCreate("UTF-8");
  if (parser == nullptr) return MapFail(map, LevelPlace{1, 1}, "no memory for the XML parser");
  XmlState state;
  state.parser = parser;
  state.map = map;
  XML_SetUserData(parser, &state);
  XML_SetElementHandler(parser, XmlStart, XmlEnd);
  XML_SetCharacterDataHandler(parser, XmlText);
  const bool ok = XML_Parse(parser, text.data(), int(text.size()), 1) != XML_STATUS_ERROR;
  // Must come before XML_ParserFree, as both the place and the error code are asked of the parser.
  // A syntax error replaces any layer error recorded earlier.
  if (!ok) MapFail(map, XmlHere(&state), XML_ErrorString(XML_GetErrorCode(parser)));
  XML_ParserFree(parser);
  return ok && map->error.empty();
}

// ---------------------------------------------------------------------------
// .tmj: a small JSON reader, enough for what Tiled writes

struct JsonMember;

// One parsed value; kind tells which of the other fields hold something. Booleans use number as 1
// or 0, and a default Json is null.
struct Json {
  enum Kind { NUL, BOOL, NUMBER, STRING, ARRAY, OBJECT } kind = NUL;
  size_t at = 0;  // offset of its first character in the text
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

// Gives the first member of that name, or null. A value that is no object has no members, so
// callers may ask without testing the kind first. The pointer reaches into the tree and lasts as
// long as the tree is unchanged.
const Json* Json::Get(const std::string& key) const {
  for (const auto& m : members) {
    if (m.key == key) return &m.value;
  }
  return nullptr;
}

// A recursive descent reader over text it does not own, so the text must outlive it. i is the next
// unread character; after a failure it stays where reading stopped, which ReadTmj uses as the
// error place.
struct JsonReader {
  const std::string& s;
  size_t i = 0;
  int depth = 0;

  void Space() {
    while (i < s.size() && std::isspace(uint8_t(s[i]))) i++;
  }
  // Expects i on the opening quote and leaves it just past the closing one. Unterminated text
  // fails. Bytes outside escapes are copied as they are, so UTF-8 passes through.
  bool String(std::string* out) {
    if (i >= s.size() || s[i] != '"') return false;
    i++;
    while (i < s.size() && s[i] != '"') {
      if (s[i] == '\\') {
        if (++i >= s.size()) return false;
        const char e = s[i];
        if (e == 'u') {
          // i stands on the u, so the four digits are i + 1 to i + 4 and the last of them must
          // exist. Codes of 128 and up become a question mark. Adding 4 lands on the last digit,
          // and the shared i++ below steps past it.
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
    // Bounds the recursion so that deeply nested input fails instead of exhausting the stack; the
    // 65th level is refused. The early failure returns leave depth raised, which does no harm
    // because a failure ends the whole read.
    if (++depth > 64) return false;
    Space();
    if (i >= s.size()) return false;
    v->at = i;
    bool ok = true;
    const char c = s[i];
    if (c == '{') {
      v->kind = Json::OBJECT;
      i++;
      Space();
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
          // Recursion reads the member's value and leaves i just behind it, where a comma or
          // closing brace must follow. A comma must be followed by another key, so a trailing
          // comma fails.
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
      // Anything not recognised above is tried as a number; if strtod consumes nothing, the value
      // is invalid. Without that test i would not move.
      v->number = std::strtod(s.c_str() + i, &end);
      if (end == s.c_str() + i) return false;
      i = size_t(end - s.c_str());
    }
    depth--;
    return ok;
  }
};

// Rounds to the nearest integer, so 2.6 gives 3. A missing value or one of another kind gives the
// fallback.
long JsonInt(const Json* v, long fallback) {
  return v != nullptr && v->kind == Json::NUMBER ? std::lround(v->number) : fallback;
}

// The line and column of an offset into the text.
LevelPlace PlaceAt(const std::string& text, size_t offset) {
  LevelPlace at{1, 1};
  for (size_t i = 0; i < offset && i < text.size(); i++) {
    if (text[i] == '\n') {
      at.line++;
      at.column = 1;
    } else {
      at.column++;
    }
  }
  return at;
}

// Takes properties from an array of name and value objects. Those without a numeric value are
// passed over, booleans included. places may be null when the caller has no use for the positions.
void JsonProps(const std::string& text, const Json* props, std::map<std::string, long>* out,
               std::map<std::string, LevelPlace>* places) {
  if (props == nullptr || props->kind != Json::ARRAY) return;
  for (const Json& p : props->items) {
    const Json* name = p.Get("name");
    const Json* value = p.Get("value");
    if (name != nullptr && name->kind == Json::STRING && value != nullptr && value->kind == Json::NUMBER) {
      (*out)[name->text] = std::lround(value->number);
      if (places != nullptr) (*places)[name->text] = PlaceAt(text, p.at);
    }
  }
}

// Returns true for a layer it has no use for; false is kept for tile data that cannot be read,
// with the error already in the map.
bool ReadTmjLayer(const std::string& text, const Json& layer, TiledMap* map) {
  const Json* type = layer.Get("type");
  if (type == nullptr || type->kind != Json::STRING) return true;
  if (type->text == "tilelayer" && !map->haveData) {
    const Json* data = layer.Get("data");
    const Json* compression = layer.Get("compression");
    map->dataAt = PlaceAt(text, data != nullptr ? data->at : layer.at);
    if (compression != nullptr && compression->kind == Json::STRING && !compression->text.empty()) {
      return MapFail(map, map->dataAt, "tile layer data is compressed (" + compression->text + ")");
    }
    if (data != nullptr && data->kind == Json::ARRAY) {
      // An entry that is no number becomes -1 to keep the cell count right. Masked in ReadCells it
      // turns into 536870911, far outside the cell codes for an ordinary firstgid, and is refused
      // there.
      for (const Json& d : data->items) map->data.push_back(JsonInt(&d, -1));
    } else if (data != nullptr && data->kind == Json::STRING && !Base64Data(data->text, &map->data)) {
      return MapFail(map, map->dataAt, "tile layer data is not Base64");
    }
    map->haveData = true;
  } else if (type->text == "objectgroup") {
    const Json* objects = layer.Get("objects");
    if (objects == nullptr || objects->kind != Json::ARRAY) return true;
    for (const Json& o : objects->items) {
      TiledObject obj;
      const Json* t = o.Get("type");
      // An absent or empty type falls back to class, so either key can name the object's type.
      if (t == nullptr || t->kind != Json::STRING || t->text.empty()) t = o.Get("class");
      const Json* n = o.Get("name");
      obj.type = t != nullptr && t->kind == Json::STRING ? t->text : "";
      obj.name = n != nullptr && n->kind == Json::STRING ? n->text : "";
      const Json* x = o.Get("x");
      const Json* y = o.Get("y");
      obj.x = x != nullptr && x->kind == Json::NUMBER ? x->number : 0;
      obj.y = y != nullptr && y->kind == Json::NUMBER ? y->number : 0;
      obj.at = PlaceAt(text, o.at);
      JsonProps(text, o.Get("properties"), &obj.props, nullptr);
      map->objects.push_back(obj);
    }
  }
  return true;
}

// Builds the whole tree first and then picks the needed parts from it. Missing sizes stay -1 and
// are reported by ReadCells, not here.
bool ReadTmj(const std::string& text, TiledMap* map) {
  Json root;
  JsonReader reader{text};
  if (!reader.Value(&root) || root.kind != Json::OBJECT) {
    return MapFail(map, PlaceAt(text, reader.i), "not a Tiled JSON map");
  }
  map->mapAt = PlaceAt(text, root.at);
  map->width = JsonInt(root.Get("width"), -1);
  map->height = JsonInt(root.Get("height"), -1);
  std::map<std::string, LevelPlace> propPlaces;
  JsonProps(text, root.Get("properties"), &map->props, &propPlaces);
  if (propPlaces.count("level")) map->levelAt = propPlaces["level"];
  const Json* tilesets = root.Get("tilesets");
  if (tilesets != nullptr && tilesets->kind == Json::ARRAY && !tilesets->items.empty()) {
    map->firstgid = JsonInt(tilesets->items[0].Get("firstgid"), -1);
  }
  const Json* layers = root.Get("layers");
  if (layers == nullptr || layers->kind != Json::ARRAY) return MapFail(map, map->mapAt, "no layers");
  for (const Json& layer : layers->items) {
    if (!ReadTmjLayer(text, layer, map)) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// map -> model

struct Reading {
  // The state shared by the conversion steps. LevelTiledRead fills it with a brace list, so the
  // order of the fields matters. error is the caller's string, to which the file and place are
  // added at the end.
  const TiledMap& map;
  LevelModel* model;
  LevelPlaces* places;
  LevelPlace errorAt;
  std::string* error;

  bool Fail(const LevelPlace& at, const std::string& what) {
    errorAt = at;
    *error = what;
    return false;
  }
};

std::string Where(const TiledObject& o) {
  return o.type + " at " + std::to_string(long(o.x)) + "," + std::to_string(long(o.y));
}

// The range check comes before callers narrow the value to a byte: 300 would otherwise be stored
// as 44. On failure *value is left unset, so callers must stop.
bool Field(Reading* r, const TiledObject& o, const char* name, long lo, long hi, long* value) {
  const auto it = o.props.find(name);
  if (it == o.props.end()) return r->Fail(o.at, Where(o) + ": no property " + name);
  if (it->second < lo || it->second > hi) {
    return r->Fail(o.at, Where(o) + ": " + name + " " + std::to_string(it->second) + ", expected " +
                             std::to_string(lo) + ".." + std::to_string(hi));
  }
  *value = it->second;
  return true;
}

// Needs a model already sized by LevelCreate, because the expected map size comes from the level's
// rooms. The size checks come first, so the loop can index the data freely.
bool ReadCells(Reading* r) {
  const TiledMap& map = r->map;
  LevelModel* model = r->model;
  const long w = model->width * ROOM_COLUMNS, h = model->height * ROOM_ROWS;
  if (map.width != w || map.height != h) {
    return r->Fail(map.mapAt, "the map is " + std::to_string(map.width) + " x " + std::to_string(map.height) +
                                  " cells, level " + std::to_string(model->level) + " is " + std::to_string(w) +
                                  " x " + std::to_string(h));
  }
  if (!map.haveData || long(map.data.size()) != w * h) {
    return r->Fail(map.haveData ? map.dataAt : map.mapAt, "the tile layer holds " + std::to_string(map.data.size()) +
                                                              " cells, expected " + std::to_string(w * h));
  }
  // A missing or impossible firstgid is read as 1.
  const long first = map.firstgid < 1 ? 1 : map.firstgid;
  for (long i = 0; i < w * h; i++) {
    const long gid = map.data[size_t(i)] & 0x1FFFFFFFL;  // flip bits do not matter to a cell code
    // An empty cell is gid 0 and gives code 0. With firstgid 1, gid 6 gives code 5, while gid 1
    // would also give code 0 and is refused, so code 0 has one spelling.
    const long code = gid == 0 ? 0 : gid - first;
    if (code < 0 || code > 255 || (gid != 0 && code == 0)) {
      return r->Fail(map.dataAt, "cell " + std::to_string(i % w) + "," + std::to_string(i / w) + ": tile " +
                                     std::to_string(gid) + " is no cell code");
    }
    // The layer runs row by row over the whole level, while a room stores its own cells row by
    // row. Dividing by the room size finds the room, and the remainder finds the cell within it.
    const long x = i % w, y = i / w;
    model->rooms[size_t((y / ROOM_ROWS) * model->width + x / ROOM_COLUMNS)]
        .map[(y % ROOM_ROWS) * ROOM_COLUMNS + x % ROOM_COLUMNS] = uint8_t(code);
  }
  return true;
}

// The rectangle's position alone picks the room, at 5 pixels to a cell. All five properties are
// read before any is stored, so a failure leaves the room's record untouched.
bool ReadRoom(Reading* r, const TiledObject& o) {
  LevelModel* model = r->model;
  const long c = std::lround(o.x) / (ROOM_COLUMNS * 5), row = std::lround(o.y) / (ROOM_ROWS * 5);
  if (c < 0 || c >= model->width || row < 0 || row >= model->height) {
    return r->Fail(o.at, "room rectangle at " + std::to_string(long(o.x)) + "," + std::to_string(long(o.y)) +
                             " is off the level");
  }
  const size_t k = size_t(row * model->width + c);
  LevelRoom& room = model->rooms[k];
  long background, dark, exit, secret, visited;
  if (!Field(r, o, "background", 0, 255, &background) || !Field(r, o, "dark", 0, 255, &dark) ||
      !Field(r, o, "exit", 0, 255, &exit) || !Field(r, o, "secret", 0, 255, &secret) ||
      !Field(r, o, "visited", 0, 255, &visited)) {
    return false;
  }
  room.present = true;
  room.record.background = uint8_t(background);
  room.record.dark = uint8_t(dark);
  room.record.exit = uint8_t(exit);
  room.record.secret = uint8_t(secret);
  room.record.visited = uint8_t(visited);
  LevelRoomPlaces& at = r->places->rooms[k];
  at.section = o.at;
  // One rectangle carries all the record's fields, so a problem in any of them points at that
  // object.
  for (LevelPlace& field : at.fields) field = o.at;
  return true;
}

// Pixels become a room and a cell within it. The object's type selects the kind of record, and the
// slot property selects which one is overwritten.
bool ReadObject(Reading* r, const TiledObject& o) {
  LevelModel* model = r->model;
  const long px = std::lround(o.x), py = std::lround(o.y);
  const long c = px / (ROOM_COLUMNS * 5), row = py / (ROOM_ROWS * 5);
  // The sign is tested on the pixels, since division rounds toward zero and a slightly negative
  // position would land in column or row 0.
  if (px < 0 || py < 0 || c >= model->width || row >= model->height) return r->Fail(o.at, Where(o) + " is off the level");
  const size_t k = size_t(row * model->width + c);
  LevelRoom& room = model->rooms[k];
  if (!room.present) {
    return r->Fail(o.at, Where(o) + " lies in room " + std::to_string(c) + "," + std::to_string(row) +
                             ", which has no room rectangle");
  }
  LevelRoomPlaces& at = r->places->rooms[k];
  // The remainder within the room divided by 5 gives the cell, so 17 pixels in is cell 3. Rows are
  // stored with ROOM_FIRST_CELL_ROW added.
  const uint8_t x = uint8_t((px % (ROOM_COLUMNS * 5)) / 5);
  const uint8_t y = uint8_t((py % (ROOM_ROWS * 5)) / 5 + ROOM_FIRST_CELL_ROW);
  long slot, a, b, t, e;
  if (o.type == "item") {
    // The slot range keeps the index inside the record's array. The property called type is the
    // byte stored in the record, separate from the object's own type tested above.
    if (!Field(r, o, "slot", 0, ROOM_ITEM_SLOTS - 1, &slot) || !Field(r, o, "type", 0, 255, &t) ||
        !Field(r, o, "present", 0, 255, &a) || !Field(r, o, "message", 0, 255, &b)) {
      return false;
    }
    room.record.items[slot] = ItemRecord{uint8_t(t), uint8_t(a), x, y, uint8_t(b)};
    at.items[slot] = o.at;
  } else if (o.type == "door" || o.type == "gate" || o.type == "switch") {
    if (!Field(r, o, "slot", 0, ROOM_DOOR_SLOTS - 1, &slot) || !Field(r, o, "type", 0, 255, &t) ||
        !Field(r, o, "closed", 0, 255, &a) || !Field(r, o, "link", 0, 255, &b)) {
      return false;
    }
    room.record.doors[slot] = DoorRecord{uint8_t(t), uint8_t(a), x, y, uint8_t(b)};
    at.doors[slot] = o.at;
  } else if (o.type == "enemy") {
    if (!Field(r, o, "slot", 0, ROOM_ENEMY_SLOTS - 1, &slot) || !Field(r, o, "kind", 0, 255, &t) ||
        !Field(r, o, "direction", 0, 255, &a) || !Field(r, o, "spare", 0, 255, &e)) {
      return false;
    }
    room.record.enemies[slot] = EnemyRecord{uint8_t(t), uint8_t(a), x, y, uint8_t(e)};
    at.enemies[slot] = o.at;
  } else {
    return r->Fail(o.at, Where(o) + ": unknown object type (room, item, door, gate, switch or enemy)");
  }
  return true;
}

// LevelCreate comes first because it sizes the rooms that the later steps index, and places gets
// one entry for each of them. LevelCheck comes last, as it judges the filled model as a whole.
bool ToModel(Reading* r) {
  const TiledMap& map = r->map;
  const auto lv = map.props.find("level");
  if (lv == map.props.end() || !LevelCreate(int16_t(lv->second), r->model)) {
    return r->Fail(lv == map.props.end() ? map.mapAt : map.levelAt, "the map has no level property 1..5");
  }
  r->places->level = map.levelAt.line != 0 ? map.levelAt : map.mapAt;
  r->places->cells = map.dataAt;
  r->places->rooms.assign(r->model->rooms.size(), LevelRoomPlaces());
  if (!ReadCells(r)) return false;
  // rooms first, so that objects find their room's record
  for (const TiledObject& o : map.objects) {
    if (o.type == "room" && !ReadRoom(r, o)) return false;
  }
  for (const TiledObject& o : map.objects) {
    // Objects without a type are skipped, while an unknown type is an error.
    if (o.type != "room" && !o.type.empty() && !ReadObject(r, o)) return false;
  }
  LevelProblem problem;
  if (!LevelCheck(*r->model, &problem)) {
    return r->Fail(LevelProblemPlace(*r->places, problem), LevelProblemText(*r->model, problem));
  }
  return true;
}

std::string PlaceText(const std::string& file, const LevelPlace& at) {
  return file + ":" + std::to_string(at.line != 0 ? at.line : 1) + ":" + std::to_string(at.line != 0 ? at.column : 1) +
         ": ";
}

}  // namespace

// On failure *model is left empty, *error holds the place and the reason, and *places is not
// touched. places may be null.
bool LevelTiledRead(const std::string& text, const std::string& file, LevelModel* model, std::string* error,
                    LevelPlaces* places) {
  TiledMap map;
  size_t first = 0;
  while (first < text.size() && std::isspace(uint8_t(text[first]))) first++;
  // The first character that is not white space decides the format, not the file name. Empty text
  // goes to expat, which reports it as an error.
  const bool json = first < text.size() && text[first] == '{';
  *model = LevelModel();
  if (!(json ? ReadTmj(text, &map) : ReadTmx(text, &map))) {
    *error = PlaceText(file, map.errorAt) + map.error;
    return false;
  }
  // Places are collected in a local and copied out after success, so the caller never sees a
  // partial set.
  LevelPlaces read;
  Reading reading{map, model, &read, LevelPlace{}, error};
  if (!ToModel(&reading)) {
    *error = PlaceText(file, reading.errorAt) + *error;
    *model = LevelModel();
    return false;
  }
  if (places != nullptr) *places = read;
  return true;
}
