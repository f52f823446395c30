// An ambient animated decoration of a scene room; its picture comes with the room.
#pragma once

#include "runtime/Instance.h"

namespace hog {

class SceneDecoration : public Instance {
 public:
  static constexpr std::string_view kKind = "Scene_Decor";
  SceneDecoration() { depth = 150; }
};

}  // namespace hog
