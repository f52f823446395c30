// The full-screen background pictures of the main screen, the help screen
// and the level map, loaded from the asset folder when they are made.
#pragma once

#include <string>

#include "runtime/Instance.h"
#include "shell/Backdrop.h"

namespace hog {

// A background of one picture file.
class Screen_BG : public Instance {
 public:
  // flushCache: release the renderer's cached textures before loading.
  Screen_BG(std::string file, bool flushCache);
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

class MainScreen_BG : public Screen_BG {
 public:
  static constexpr std::string_view kKind = "MainScreen_BG";
  MainScreen_BG() : Screen_BG("Main_Screen_BG.jpg", true) {}
};

class HelpScreen_BG : public Screen_BG {
 public:
  static constexpr std::string_view kKind = "HelpScreen_BG";
  HelpScreen_BG() : Screen_BG("Help_Screen_BG.jpg", false) {}
};

class LevelMap_BG : public Screen_BG {
 public:
  static constexpr std::string_view kKind = "LevelMap_BG";
  LevelMap_BG() : Screen_BG("Level_Map_BG.jpg", false) {}
};

// The level map's background: the clear or the fail picture, chosen by how
// the level room ended.
class Level_Map_BG : public Screen_BG {
 public:
  static constexpr std::string_view kKind = "Level_Map_BG";
  Level_Map_BG();
  void onCreate() override;
};

}  // namespace hog
