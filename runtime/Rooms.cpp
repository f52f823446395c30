#include "runtime/Rooms.h"

#include <fstream>

#include <nlohmann/json.hpp>

namespace hog {

namespace {

bool readJson(const std::string& path, nlohmann::json& out, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    if (error) *error = "cannot open " + path;
    return false;
  }
  out = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
  if (out.is_discarded()) {
    if (error) *error = "malformed JSON in " + path;
    return false;
  }
  return true;
}

template <class T>
std::optional<T> optionalField(const nlohmann::json& j, const char* key) {
  const auto it = j.find(key);
  if (it == j.end() || it->is_null()) return std::nullopt;
  return it->get<T>();
}

bool parseRoom(const nlohmann::json& j, RoomDef& room, std::string* error) {
  try {
    room.name = j.at("name").get<std::string>();
    room.width = j.value("width", static_cast<double>(kPortWidth));
    room.height = j.value("height", static_cast<double>(kPortHeight));
    if (const auto c = j.find("colour"); c != j.end() && c->is_array() && c->size() == 3)
      room.colour = Color{(*c)[0].get<std::uint8_t>(), (*c)[1].get<std::uint8_t>(), (*c)[2].get<std::uint8_t>()};
    for (const auto& e : j.value("instances", nlohmann::json::array())) {
      InstanceDef def;
      def.kind = e.at("kind").get<std::string>();
      def.x = e.value("x", 0.0);
      def.y = e.value("y", 0.0);
      def.sprite = optionalField<std::string>(e, "sprite");
      def.depth = optionalField<int>(e, "depth");
      def.visible = optionalField<bool>(e, "visible");
      def.xscale = optionalField<double>(e, "xscale");
      def.yscale = optionalField<double>(e, "yscale");
      def.image_speed = optionalField<double>(e, "image_speed");
      def.image_index = optionalField<double>(e, "image_index");
      room.instances.push_back(std::move(def));
    }
  } catch (const nlohmann::json::exception& e) {
    if (error) *error = "room " + room.name + ": " + e.what();
    return false;
  }
  return true;
}

}  // namespace

bool RoomLibrary::load(const std::string& dir, std::string* error) {
  rooms_.clear();
  nlohmann::json order;
  if (!readJson(dir + "/order.json", order, error)) return false;
  if (!order.is_array() || order.empty()) {
    if (error) *error = "order.json must list the rooms";
    return false;
  }
  for (const auto& name : order) {
    if (!name.is_string()) {
      if (error) *error = "order.json holds a name that is not a text";
      return false;
    }
    nlohmann::json j;
    if (!readJson(dir + "/" + name.get<std::string>() + ".json", j, error)) return false;
    RoomDef room;
    if (!parseRoom(j, room, error)) return false;
    rooms_.push_back(std::move(room));
  }
  return true;
}

void RoomLibrary::add(RoomDef room) { rooms_.push_back(std::move(room)); }

const RoomDef* RoomLibrary::find(const std::string& name) const {
  for (const RoomDef& r : rooms_)
    if (r.name == name) return &r;
  return nullptr;
}

const RoomDef* RoomLibrary::at(int index) const {
  return index >= 0 && index < size() ? &rooms_[index] : nullptr;
}

int RoomLibrary::indexOf(const std::string& name) const {
  for (int i = 0; i < size(); ++i)
    if (rooms_[i].name == name) return i;
  return -1;
}

}  // namespace hog
