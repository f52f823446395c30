// The headers the game and its tests name the assets by (SpriteNames.h,
// AssetNames.h): one constant per name, in a namespace of its kind, so that
// a name renamed or dropped here fails the build where it is used.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace assetgen {

// The names of one kind: namespace hog::<space>, a constant per name, the
// name's text as its value. A name's constant is the name without its file
// extension, with an underscore after it where that is a C++ keyword
// (fonts::default_); kAll lists them all.
struct NameList {
  std::string space;
  std::vector<std::string> names;
};

// Writes the header, headed by `about`; rewritten only when it changes, so
// that the game is not rebuilt for new assets under the same names. False,
// with a message, for a name that makes no C++ name.
bool writeNames(const std::string& file, const std::string& about, const std::vector<NameList>& lists);

}  // namespace assetgen
