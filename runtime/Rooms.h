// Room definitions: JSON files under <assets>/rooms/, one a room, and
// rooms/order.json with the room order (the first is the start-up room).
//
//   { "name": "Main_Screen", "width": 960, "height": 640, "colour": [0, 0, 0], "music": "Music_Menu",
//     "instances": [ { "kind": "Code_Play_Button", "x": 480, "y": 300,
//                      "sprite": "...", "depth": 0, "xscale": 1, "yscale": 1,
//                      "visible": true } ] }
//
// Instances are created in the order listed; the optional fields are set
// before the instance's create runs. "music" names the room's tune and
// "ambience" the loop of the room's own sounds played under it (sounds of
// the asset folder; none when left out).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Types.h"

namespace hog {

struct InstanceDef {
  std::string kind;
  double x = 0, y = 0;
  std::optional<std::string> sprite;
  std::optional<int> depth;
  std::optional<bool> visible;
  std::optional<double> xscale, yscale, image_speed, image_index;
};

struct RoomDef {
  std::string name;
  double width = kPortWidth, height = kPortHeight;
  Color colour = kBlack;
  std::string music, ambience;
  std::vector<InstanceDef> instances;
};

// Whether an object kind exists (the game's registry).
using KnownKind = std::function<bool(std::string_view kind)>;

// Reads one room file's text (`file` names it in a message). False, with a
// message naming the file and the field, for malformed JSON, a field of the
// wrong type or null, a value out of its range (a colour component outside
// 0..255, a depth that is no whole int, a size not above 0), no "instances"
// list, or (with `known`) an instance of a kind the game does not have.
bool parseRoom(const std::string& text, const std::string& file, RoomDef& room, std::string* error = nullptr,
               const KnownKind& known = nullptr);

class RoomLibrary {
 public:
  // Reads order.json and every room it names from a folder; false (with a
  // message in error) when the order or a room is missing or malformed.
  bool load(const std::string& dir, std::string* error = nullptr, const KnownKind& known = nullptr);
  void add(RoomDef room);  // appends to the room order (tests)
  const RoomDef* find(const std::string& name) const;
  const RoomDef* at(int index) const;
  int indexOf(const std::string& name) const;
  int size() const { return static_cast<int>(rooms_.size()); }

 private:
  std::vector<RoomDef> rooms_;
};

}  // namespace hog
