/*
 * Turns room files into RoomDefs and keeps them in play order. RoomLibrary::load reads order.json,
 * then hands the text of each room it names to parseRoom, which parses the JSON and lets a
 * RoomReader check and copy it field by field. The first bad field stops everything: its message
 * is stored in the reader, false travels back up through each caller, and the message is copied
 * out if the caller gave a place for it. Lookups afterwards are linear searches over the loaded
 * list.
 */
#include "runtime/Rooms.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>

#include <nlohmann/json.hpp>

namespace hog {

namespace {

using json = nlohmann::json;

// Leaves out untouched when the file cannot be opened, and otherwise replaces all it held, so one
// string can serve for several files.
bool readFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// What a message shows of a value: its JSON, cut short.
std::string shown(const json& value) {
  // Up to 40 characters are shown whole; a value of 50 becomes its first 37 and three dots, 40
  // again.
  std::string text = value.dump();
  return text.size() > 40 ? text.substr(0, 37) + "..." : text;
}

// Reads the fields of one room file, refusing the first one that is of the
// wrong type, null or out of range, with the file and the field named. Fields
// the game does not know are ignored.
class RoomReader {
 public:
  // Only a reference to known is kept, so the reader must not outlive the caller's function.
  RoomReader(std::string file, const KnownKind& known) : file_(std::move(file)), known_(known) {}
  const std::string& error() const { return error_; }

  // Expects a fresh RoomDef: instances are appended to those already there, and a missing colour
  // leaves the old one. After a failure the room is partly filled and should be discarded.
  bool read(const json& j, RoomDef& room) {
    if (!j.is_object()) return fail("the room", "is " + shown(j) + ", not an object");
    std::optional<std::string> name;
    if (!text(j, "name", "name", name)) return false;
    if (!name) return fail("name", "is missing");
    room.name = *name;
    std::optional<double> width, height;
    if (!number(j, "width", "width", width) || !number(j, "height", "height", height)) return false;
    // The test for a value comes first because indexing a const JSON object with a key it lacks is
    // undefined.
    if (width && *width <= 0) return fail("width", "is " + shown(j["width"]) + ", not above 0");
    if (height && *height <= 0) return fail("height", "is " + shown(j["height"]) + ", not above 0");
    room.width = width.value_or(kPortWidth);
    room.height = height.value_or(kPortHeight);
    if (const auto c = j.find("colour"); c != j.end()) {
      if (!c->is_array() || c->size() != 3) return fail("colour", "is " + shown(*c) + ", not three components");
      std::uint8_t rgb[3];
      for (int i = 0; i < 3; ++i)
        if (!whole((*c)[i], "colour[" + std::to_string(i) + "]", 0, 255, rgb[i])) return false;
      room.colour = {rgb[0], rgb[1], rgb[2]};
    }
    std::optional<std::string> music, ambience;
    if (!text(j, "music", "music", music) || !text(j, "ambience", "ambience", ambience)) return false;
    room.music = music.value_or("");
    room.ambience = ambience.value_or("");
    const auto list = j.find("instances");
    if (list == j.end()) return fail("instances", "is missing");
    if (!list->is_array()) return fail("instances", "is " + shown(*list) + ", not a list");
    for (std::size_t i = 0; i < list->size(); ++i) {
      InstanceDef def;
      if (!instance((*list)[i], "instances[" + std::to_string(i) + "]", def)) return false;
      room.instances.push_back(std::move(def));
    }
    return true;
  }

 private:
  bool instance(const json& e, const std::string& at, InstanceDef& def) {
    if (!e.is_object()) return fail(at, "is " + shown(e) + ", not an object");
    std::optional<std::string> kind;
    if (!text(e, "kind", at + ".kind", kind)) return false;
    if (!kind) return fail(at + ".kind", "is missing");
    // An empty known_ accepts every kind, which lets a room be parsed without the game's registry.
    if (known_ && !known_(*kind)) return fail(at + ".kind", "is \"" + *kind + "\", no object of the game");
    def.kind = *kind;
    std::optional<double> x, y;
    if (!number(e, "x", at + ".x", x) || !number(e, "y", at + ".y", y)) return false;
    def.x = x.value_or(0);
    def.y = y.value_or(0);
    if (const auto d = e.find("depth"); d != e.end()) {
      int depth = 0;
      if (!whole(*d, at + ".depth", std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), depth))
        return false;
      def.depth = depth;
    }
    if (const auto v = e.find("visible"); v != e.end()) {
      if (!v->is_boolean()) return fail(at + ".visible", "is " + shown(*v) + ", not true or false");
      def.visible = v->get<bool>();
    }
    // Stops at the first failure, so the message names that field. Fields left out stay unset
    // rather than getting a default, which keeps "not given" distinct from a given 0 or 1.
    return text(e, "sprite", at + ".sprite", def.sprite) && number(e, "xscale", at + ".xscale", def.xscale) &&
           number(e, "yscale", at + ".yscale", def.yscale) &&
           number(e, "image_speed", at + ".image_speed", def.image_speed) &&
           number(e, "image_index", at + ".image_index", def.image_index);
  }

  bool fail(const std::string& field, const std::string& problem) {
    error_ = file_ + ": " + field + " " + problem;
    return false;
  }

  // Each of these reads member `key` of `j` when it is there; `field` names it in a message.
  bool text(const json& j, const char* key, const std::string& field, std::optional<std::string>& out) {
    const auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_string()) return fail(field, "is " + shown(*it) + ", not a text");
    out = it->get<std::string>();
    return true;
  }
  bool number(const json& j, const char* key, const std::string& field, std::optional<double>& out) {
    const auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_number() || !std::isfinite(it->get<double>()))
      return fail(field, "is " + shown(*it) + ", not a finite number");
    out = it->get<double>();
    return true;
  }
  template <class T>
  bool whole(const json& v, const std::string& field, long long lo, long long hi, T& out) {
    const double d = v.is_number() ? v.get<double>() : NAN;
    const bool inRange =
        v.is_number_unsigned()  ? v.get<unsigned long long>() <= static_cast<unsigned long long>(hi) &&
                                     static_cast<long long>(v.get<unsigned long long>()) >= lo
        : v.is_number_integer() ? v.get<long long>() >= lo && v.get<long long>() <= hi
                                : d == std::trunc(d) && d >= lo && d <= hi;
    if (!v.is_number() || !inRange)
      return fail(field, "is " + shown(v) + ", not a whole number from " + std::to_string(lo) + " to " +
                             std::to_string(hi));
    out = static_cast<T>(v.is_number_float() ? d : v.get<long long>());
    return true;
  }

  std::string file_, error_;
  const KnownKind& known_;
};

}  // namespace

bool parseRoom(const std::string& text, const std::string& file, RoomDef& room, std::string* error,
               const KnownKind& known) {
  // Without exceptions, malformed text gives a discarded value, tested next.
  const json j = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded()) {
    if (error) *error = "malformed JSON in " + file;
    return false;
  }
  RoomReader reader(file, known);
  if (reader.read(j, room)) return true;
  if (error) *error = reader.error();
  return false;
}

bool RoomLibrary::load(const std::string& dir, std::string* error, const KnownKind& known) {
  // The old rooms go before anything is read, so a failed load leaves only the rooms read before
  // the bad one.
  rooms_.clear();
  std::string text;
  if (!readFile(dir + "/order.json", text)) {
    if (error) *error = "cannot open " + dir + "/order.json";
    return false;
  }
  const json order = json::parse(text, nullptr, /*allow_exceptions=*/false);
  // Malformed JSON ends here as well, since a discarded value is no array.
  if (!order.is_array() || order.empty()) {
    if (error) *error = "order.json must list the rooms";
    return false;
  }
  for (const auto& name : order) {
    if (!name.is_string()) {
      if (error) *error = "order.json holds a name that is not a text";
      return false;
    }
    const std::string file = dir + "/" + name.get<std::string>() + ".json";
    if (!readFile(file, text)) {
      if (error) *error = "cannot open " + file;
      return false;
    }
    RoomDef room;
    if (!parseRoom(text, file, room, error, known)) return false;
    rooms_.push_back(std::move(room));
  }
  return true;
}

void RoomLibrary::add(RoomDef room) { rooms_.push_back(std::move(room)); }

// Matches the name inside the room's file, not the file name listed in order.json; of duplicates
// the first wins, as in indexOf. The pointer goes stale once add() or load() changes the list.
const RoomDef* RoomLibrary::find(const std::string& name) const {
  for (const RoomDef& r : rooms_)
    if (r.name == name) return &r;
  return nullptr;
}

// Any index outside the list gives null, so at(0) on an empty library does too.
const RoomDef* RoomLibrary::at(int index) const {
  return index >= 0 && index < size() ? &rooms_[index] : nullptr;
}

int RoomLibrary::indexOf(const std::string& name) const {
  for (int i = 0; i < size(); ++i)
    if (rooms_[i].name == name) return i;
  return -1;
}

}  // namespace hog
