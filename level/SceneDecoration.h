// An ambient animated decoration of a scene room; its picture comes with the room.
#pragma once

#include "runtime/Instance.h"

namespace hog {

class Scene_Decor : public Instance {
 public:
  static constexpr std::string_view kKind = "Scene_Decor";
  Scene_Decor() { depth = 150; }
};

}  // namespace hog
