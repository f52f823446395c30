// A run-time picture of the asset folder, loaded by a background object at
// create (only if the file exists), drawn at the room's origin and freed at
// room end.
#pragma once

#include <string>

#include "runtime/Services.h"

namespace hog {

class Backdrop {
 public:
  void load(Draw& draw, const std::string& file);  // nothing when the file does not exist
  void draw(Draw& draw) const;                     // at (0, 0), only when loaded
  void free(Draw& draw);
  bool loaded() const { return handle_ >= 0; }

 private:
  int handle_ = -1;
};

}  // namespace hog
