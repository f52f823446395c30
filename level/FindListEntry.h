// Find-list entry N (Code_L1_1_1 .. Code_L1_1_40): shows hidden object N as
// drawn in the current scene room, enables it 5 frames after it is made and
// turns into a crossed-out mark once the object is found.
#pragma once

#include <optional>
#include <string>

#include "SpriteNames.h"
#include "runtime/Instance.h"

namespace hog {

class FindListEntry : public Instance {
 public:
  static std::string kindOf(int n) { return "Code_L1_1_" + std::to_string(n); }
  // The entry picture of object n in a scene room; none outside the ten rooms.
  static std::optional<std::string> pictureFor(const std::string& room, int n);

  explicit FindListEntry(int n);
  void onCreate() override;
  void onAlarm(int n) override;
  void onStep() override;

  int number() const { return n_; }

  int L_Dead = 0;  // the found flag (L<N>_Dead): hidden object N was found

 private:
  int n_;
};

// A find-list entry whose object was found.
class CrossedEntry : public Instance {
 public:
  static constexpr std::string_view kKind = "Code_Cross";
  CrossedEntry() {
    sprite = sprites::spr_cross;
    depth = -10;
  }
};

}  // namespace hog
