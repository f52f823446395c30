// A bare engine for testing the frame model: test object kinds, rooms made in
// code, and the engine's null services.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/Game.h"
#include "runtime/NullServices.h"

namespace hog::test {

struct EmptyState : GameState {
  int restarts = 0;
  void toJson(nlohmann::ordered_json&) const override {}
};

// The engine with test kinds. Rooms are added before start().
struct Engine {
  Registry registry;
  RoomLibrary rooms;
  Sprites sprites;
  std::unique_ptr<Game> game;

  Game& start(Services services = {}) {
    game = std::make_unique<Game>(services, registry, rooms, sprites,
                                  [] { return std::make_unique<EmptyState>(); });
    game->start();
    return *game;
  }
  void frames(int n, const InputState& in = {}) {
    for (int i = 0; i < n; ++i) game->frame(in);
  }
};

inline RoomDef room(const std::string& name, std::vector<std::string> kinds) {
  RoomDef r;
  r.name = name;
  for (auto& k : kinds) r.instances.push_back(InstanceDef{k, 0, 0, {}, {}, {}, {}, {}, {}, {}});
  return r;
}

}  // namespace hog::test
