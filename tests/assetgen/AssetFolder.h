// The asset folder as the game loads it (the build's own, made by assetgen
// and the hand-made rooms): its sprites and rooms, read once for a suite.
#pragma once

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "Canvas.h"
#include "runtime/Rooms.h"
#include "runtime/Sprites.h"

namespace assetgen::test {

inline const std::string kAssets = GAME_ASSET_DIR;

inline bool decodePng(const std::string& path, hog::Pixels& out) {
  assetgen::Rgba8 raw;
  if (!assetgen::readPng(path, raw)) return false;
  out.w = raw.w, out.h = raw.h;
  out.rgba = std::move(raw.data);
  return true;
}

class AssetFolder : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    sprites_ = new hog::Sprites;
    ASSERT_TRUE(sprites_->load(kAssets, decodePng));
    rooms_ = new hog::RoomLibrary;
    std::string error;
    ASSERT_TRUE(rooms_->load(kAssets + "/rooms", &error)) << error;
  }
  static void TearDownTestSuite() {
    delete sprites_;
    delete rooms_;
  }
  const hog::SpriteInfo& sprite(const std::string& name) {
    const hog::SpriteInfo* s = sprites_->find(name);
    EXPECT_NE(s, nullptr) << name;
    static const hog::SpriteInfo none;
    return s ? *s : none;
  }
  // The opacity (0..255) of a pixel of a frame; 0 outside it.
  static int alpha(const hog::SpriteInfo& s, int frame, int x, int y) {
    static std::map<std::string, hog::Pixels> sheets;
    hog::Pixels& sheet = sheets[s.sheet];
    if (sheet.w == 0) decodePng(kAssets + "/sprites/" + s.sheet, sheet);
    if (x < 0 || y < 0 || x >= s.w || y >= s.h || sheet.w == 0) return 0;
    return sheet.alphaAt(s.sx + frame * s.w + x, s.sy + y);
  }
  // Whether a pixel of a frame is opaque, whatever the sprite's collision shape.
  static bool opaque(const hog::SpriteInfo& s, int frame, int x, int y) { return alpha(s, frame, x, y) > 32; }
  static inline hog::Sprites* sprites_ = nullptr;
  static inline hog::RoomLibrary* rooms_ = nullptr;
};

}  // namespace assetgen::test
