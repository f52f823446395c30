// The full-screen background pictures of the main screen, the help screen
// and the level map, loaded from the asset folder when they are made
// (shell/LevelMapBackground.h chooses the level map's by the level's end).
#pragma once

#include <string>

#include "AssetNames.h"
#include "runtime/Instance.h"
#include "shell/Backdrop.h"

namespace hog {

// A background of one picture file.
class ScreenBackground : public Instance {
 public:
  // flushCache: release the renderer's cached textures before loading.
  ScreenBackground(std::string file, bool flushCache);
  void onCreate() override;
  void onDraw() override;
  void onRoomEnd() override;

  const std::string& file() const { return file_; }  // the picture it shows
  bool shown() const { return backdrop_.loaded(); }  // false when the file is missing

 protected:
  std::string file_;

 private:
  bool flushCache_;
  Backdrop backdrop_;
};

class MainScreenBackground : public ScreenBackground {
 public:
  static constexpr std::string_view kKind = "MainScreen_BG";
  MainScreenBackground() : ScreenBackground(pictures::Main_Screen_BG, true) {}
};

class HelpScreenBackground : public ScreenBackground {
 public:
  static constexpr std::string_view kKind = "HelpScreen_BG";
  HelpScreenBackground() : ScreenBackground(pictures::Help_Screen_BG, false) {}
};

// The level map's plain picture, whatever way the level room ended.
class PlainLevelMapBackground : public ScreenBackground {
 public:
  static constexpr std::string_view kKind = "LevelMap_BG";
  PlainLevelMapBackground() : ScreenBackground(pictures::Level_Map_BG, false) {}
};

}  // namespace hog
