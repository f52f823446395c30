// The hostile and ordinary pictures kept in the fuzz corpus of web pictures
// (fuzz/corpus/web_picture/), for tests of any folder.
#pragma once

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace hog::test {

inline std::string corpusPicture(const std::string& name) {
  std::ifstream in(std::string(HOG_SOURCE_DIR) + "/fuzz/corpus/web_picture/" + name, std::ios::binary);
  if (!in) throw std::runtime_error("no corpus picture " + name);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace hog::test
