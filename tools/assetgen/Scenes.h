// The ten scene rooms: for room R the scene picture Level_<R>_BG.jpg with its
// decoys painted in, the sheet scene<R>.png with the forty hidden objects,
// the two ambient decorations and the forty find-list pictures, and the room
// definition rooms/Level_<R>.json.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace assetgen {

// The play band: every hidden object lies wholly inside it.
constexpr int kBandTop = 104, kBandBottom = 529, kBandLeft = 8, kBandRight = 952;

// Builds scene room r (1..10) into dir; adds its sprites to index.
bool buildScene(int room, const std::string& dir, nlohmann::json& index);

}  // namespace assetgen
