// Pictures for looking at the generated assets: a contact sheet of the
// interface sprites and a scene room composed as the game shows it.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "Canvas.h"

namespace assetgen {

// The frame `frame` of a sprite of the asset folder; empty when missing.
Image spriteFrame(const std::string& assetDir, const nlohmann::json& entry, int frame);
// Every sprite but the scene rooms' own, each frame on a checkerboard.
bool contactSheet(const std::string& assetDir, const std::string& file);
// Scene room `room`: its picture with every instance's sprite drawn on it.
bool composite(const std::string& assetDir, int room, const std::string& file);

}  // namespace assetgen
